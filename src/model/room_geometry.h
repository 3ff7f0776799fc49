// The dimensions of the room and its windows: the only values carried from stage to stage.
#ifndef ACPOWER_MODEL_ROOM_GEOMETRY_H_
#define ACPOWER_MODEL_ROOM_GEOMETRY_H_

namespace acpower {

// The glazing stage sets the window fields, the walls stage the room fields; each is set
// once. A field whose read failed holds 0.
struct RoomGeometry {
  int window_count = 0;
  float window_height = 0;   // metres
  float window_width = 0;    // metres
  float room_length = 0;     // metres
  float room_width = 0;      // metres
  float floor_area = 0;      // square metres: room_width * room_length, rounded to float
  float ceiling_height = 0;  // metres
};

// The glazed area of all windows, in square metres: (width * height) * count, in double
// precision and never rounded to float. The glazing and walls stages both compute it this way.
inline double glazing_area(const RoomGeometry& geometry) {
  return double{geometry.window_width} * geometry.window_height * geometry.window_count;
}

}  // namespace acpower

#endif  // ACPOWER_MODEL_ROOM_GEOMETRY_H_

/*
 * Runs the walls stage on typed answers and checks both the text it writes and the room fields it
 * leaves behind. Windows are set beforehand, since the stage only reads them. Each input gives
 * length, width, ceiling height, flux and house answer, in that order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "stages/stages.h"
#include "test_support.h"

namespace acpower {
namespace {

using testing::run_stage;
using testing::text_after;

// The stage keeps its texts private to its own source, so these copies must change together with
// them, byte for byte.
const std::string SOLID_HOUSE_QUESTION = "\nЯвляется ли дом капитальным? (y/n): ";
const std::string WALL_GAIN = "\nТЕПЛОПОСТУПЛЕНИЕ ОТ СТЕН: ";

RoomGeometry with_windows(int count, float height, float width) {
  RoomGeometry geometry;
  geometry.window_count = count;
  geometry.window_height = height;
  geometry.window_width = width;
  return geometry;
}

TEST(WallsStage, WritesTheWallGainForTheHouseAnswer) {
  struct Case {
    RoomGeometry windows;
    const char* input;
    std::string after_question;
  };
  const RoomGeometry two_windows = with_windows(2, 1.5f, 1.2f);  // 3.6 square metres
  // With 3.6 square metres of glass, the base gain is (5 * 2 + 4) * 2.7 * 9 + 2 * 20 * 9 = 700.2
  // and the exposed wall 4 * 2.7 - 3.6 = 7.2. Solid adds 19 * 1.2 * 7.2 = 164.16, light 19 / 1.2 *
  // 7.2 = 114. Capital Y or N matches neither answer, so no gain is written.
  const Case cases[] = {
      {two_windows, "5\n4\n2.7\n19\ny\n", WALL_GAIN + "864.36"},
      {two_windows, "5\n4\n2.7\n19\nn\n", WALL_GAIN + "814.2"},
      {two_windows, "5\n4\n2.7\n19\nY\n", ""},
      {two_windows, "5\n4\n2.7\n19\nN\n", ""},
      {two_windows, "5\n4\n2.7\n36.5\ny\n", WALL_GAIN + "1015.56"},  // the flux is a float
      // No windows: the whole wall along the width is exposed.
      {with_windows(0, 1.5f, 1.2f), "5\n4\n2.7\n19\ny\n", WALL_GAIN + "946.44"},
      {with_windows(0, 1.5f, 1.2f), "5\n4\n2.7\n19\nn\n", WALL_GAIN + "871.2"},
      // More glass than wall: the exposed area is negative and lowers the gain.
      {with_windows(10, 2, 2), "5\n4\n2.7\n19\ny\n", WALL_GAIN + "34.44"},
      {with_windows(10, 2, 2), "5\n4\n2.7\n19\nn\n", WALL_GAIN + "237.867"},
      {with_windows(100, 2, 2), "5\n4\n2.7\n19\ny\n", WALL_GAIN + "-8173.56"},
  };
  for (const Case& c : cases) {
    // The stage writes into the geometry it is given, so each case works on its own copy.
    RoomGeometry geometry = c.windows;
    const std::string output = run_stage(run_walls_stage, c.input, geometry);
    EXPECT_EQ(c.after_question, text_after(output, SOLID_HOUSE_QUESTION)) << c.input;
  }
}

TEST(WallsStage, WritesAndKeepsTheFloorArea) {
  struct Case {
    const char* input;
    float floor_area;
    const char* shown;
  };
  // A negative length is accepted and gives a negative area. The last area is kept as the nearest
  // float but shown to six significant digits.
  const Case cases[] = {
      {"5\n4\n2.7\n19\ny\n", 20, "20"},
      {"2.5 3 2.7 19 y", 7.5f, "7.5"},
      {"-2 3 2.7 19 y", -6, "-6"},
      {"123.4 567.8 3 19 y", 70066.515625f, "70066.5"},
  };
  for (const Case& c : cases) {
    RoomGeometry geometry = with_windows(2, 1.5f, 1.2f);
    const std::string output = run_stage(run_walls_stage, c.input, geometry);
    EXPECT_EQ(c.floor_area, geometry.floor_area) << c.input;
    // The area stands right after its label; the ceiling prompt follows after an empty line.
    EXPECT_THAT(output, ::testing::HasSubstr(std::string("\nПлощадь помещения (кв.м.) = ") +
                                             c.shown + "\n\nВведите высоту потолка (в метрах): "))
        << c.input;
  }
}

TEST(WallsStage, KeepsTheRoomForTheLaterStages) {
  RoomGeometry geometry = with_windows(2, 1.5f, 1.2f);
  run_stage(run_walls_stage, "5\n4\n2.7\n19\ny\n", geometry);
  EXPECT_EQ(5.0f, geometry.room_length);
  EXPECT_EQ(4.0f, geometry.room_width);
  EXPECT_EQ(2.7f, geometry.ceiling_height);
  EXPECT_EQ(2, geometry.window_count);  // the windows are left as they were
}

}  // namespace
}  // namespace acpower

// The walls stage: the room's size and floor area, and the heat gain through the walls for
// a solid (permanent) house or a light one.
#include <array>
#include <string_view>

#include "model/stored_float.h"
#include "stages/choice.h"
#include "stages/stages.h"

namespace acpower {

namespace {

constexpr std::string_view LENGTH_PROMPT = "\n\nВведите длину помещения (в метрах): ";
constexpr std::string_view WIDTH_PROMPT = "\nВведите ширину помещения (в метрах): ";
constexpr std::string_view FLOOR_AREA_LABEL = "\nПлощадь помещения (кв.м.) = ";
constexpr std::string_view CEILING_HEIGHT_PROMPT = "\n\nВведите высоту потолка (в метрах): ";
constexpr std::string_view WALLS_HEADING = "\nСчитаем теплопоступление от стен.";
// The user types the flux in brackets, in W per square metre, never the line number.
constexpr std::array<std::string_view, 9> WALL_MENU = {
    "\nВыбирите ориентацию стен помещения:",        "\n1) Северная ориентация (19 Вт/кв.м)",
    "\n2) Северо-западная ориентация (30 Вт/кв.м)", "\n3) Северо-восточная ориентация (34 Вт/кв.м)",
    "\n4) Южная ориентация (36 Вт/кв.м)",           "\n5) Юго-западная ориентация (47 Вт/кв.м)",
    "\n6) Юго-восточная ориентация (40 Вт/кв.м)",   "\n7) Западная ориентация (43 Вт/кв.м)",
    "\n8) Восточная ориентация (40 Вт/кв.м)",
};
constexpr std::string_view WALL_VALUE_PROMPT =
    "\nВведите величину, УКАЗАННУЮ В СКОБКАХ, которая соответсвует Вашему \nтипу ориентации "
    "стены: ";
constexpr std::string_view SOLID_HOUSE_QUESTION = "\nЯвляется ли дом капитальным? (y/n): ";
constexpr std::string_view WALL_GAIN_LABEL = "\nТЕПЛОПОСТУПЛЕНИЕ ОТ СТЕН: ";

// A solid house multiplies the flux through the exposed wall by this factor, a light one
// divides it.
constexpr double SOLID_HOUSE_FACTOR = 1.2;
// The gain in W per square metre that every wall and the floor and ceiling add.
constexpr double BASE_FLUX = 9;

}  // namespace

void run_walls_stage(Dialogue& dialogue, RoomGeometry& geometry) {
  dialogue.write_text(LENGTH_PROMPT);
  dialogue.read_float(geometry.room_length);
  dialogue.write_text(WIDTH_PROMPT);
  dialogue.read_float(geometry.room_width);
  geometry.floor_area = to_stored_float(double{geometry.room_width} * geometry.room_length);
  dialogue.write_text(FLOOR_AREA_LABEL);
  dialogue.write_value(geometry.floor_area);

  dialogue.write_text(CEILING_HEIGHT_PROMPT);
  dialogue.read_float(geometry.ceiling_height);
  dialogue.write_text(WALLS_HEADING);
  write_texts(dialogue, WALL_MENU);
  dialogue.end_line();
  dialogue.write_text(WALL_VALUE_PROMPT);
  float wall_value = 0;
  dialogue.read_float(wall_value);

  // Two lengths and one width of wall (not the whole perimeter), and the floor and ceiling.
  const double wall_base_gain = (double{geometry.room_length} * 2 + geometry.room_width) *
                                    geometry.ceiling_height * BASE_FLUX +
                                2 * double{geometry.floor_area} * BASE_FLUX;
  // The wall along the room's width, less its windows.
  const double exposed_wall_area =
      double{geometry.room_width} * geometry.ceiling_height - glazing_area(geometry);
  const double wall_gain_solid =
      wall_value * SOLID_HOUSE_FACTOR * exposed_wall_area + wall_base_gain;
  const double wall_gain_non_solid =
      exposed_wall_area * (wall_value / SOLID_HOUSE_FACTOR) + wall_base_gain;

  dialogue.write_text(SOLID_HOUSE_QUESTION);
  follow_answer(
      dialogue, 'n',
      [&] {
        dialogue.write_text(WALL_GAIN_LABEL);
        dialogue.write_value(wall_gain_non_solid);
      },
      'y',
      [&] {
        dialogue.write_text(WALL_GAIN_LABEL);
        dialogue.write_value(wall_gain_solid);
      });
}

}  // namespace acpower

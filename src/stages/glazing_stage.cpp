// The glazing stage: the windows of the room and the solar heat gain through them, for
// unshaded windows or for windows shaded by trees or dense blinds.
#include <array>
#include <string_view>

#include "model/stored_float.h"
#include "stages/choice.h"
#include "stages/stages.h"

namespace acpower {

namespace {

constexpr std::string_view WINDOW_COUNT_PROMPT = "\n\nСчитаем Q1.\nВведите количетсво окон: ";
constexpr std::string_view WINDOW_HEIGHT_PROMPT = "\nВведите высоту окна (в метрах): ";
constexpr std::string_view WINDOW_WIDTH_PROMPT = "\nВведите ширину окна (в метрах): ";
// The user types the flux in brackets, in W per square metre, never the line number.
constexpr std::array<std::string_view, 10> GLAZING_MENU = {
    "\nВыбирите ориентацию остекления помещения:",
    "\n1) Северная ориентация (81 Вт/кв.м)",
    "\n2) Северо-западная ориентация (302 Вт/кв.м)",
    "\n3) Северо-восточная ориентация (337 Вт/кв.м)",
    "\n4) Южная ориентация (198 Вт/кв.м)",
    "\n5) Юго-западная ориентация (302 Вт/кв.м)",
    "\n6) Юго-восточная ориентация (244 Вт/кв.м)",
    "\n7) Западная ориентация (395 Вт/кв.м)",
    "\n8) Восточная ориентация (337 Вт/кв.м)",
    "\n9) Горизонтальное остекление (576 Вт/кв.м)",
};
constexpr std::string_view GLAZING_VALUE_PROMPT =
    "\nВведите величину, УКАЗАННУЮ В СКОБКАХ, которая соответсвует Вашему \nтипу остекления: ";
constexpr std::string_view SHADING_QUESTION =
    "\nЗатенены ли окна деревьями или имеются ли на них плотные жалюзи? (y/n): ";
constexpr std::string_view SOLAR_GAIN_LABEL =
    "\nТЕПЛОПОСТУПЛЕНИЕ ОТ СОЛНЕЧНОЙ РАДИАЦИИ ЧЕРЕЗ ОСТЕКЛЕНИЕ: ";

// Shading by trees or blinds divides the solar gain by this factor.
constexpr double SHADING_FACTOR = 1.4;

}  // namespace

void run_glazing_stage(Dialogue& dialogue, RoomGeometry& geometry) {
  dialogue.write_text(WINDOW_COUNT_PROMPT);
  dialogue.read_int(geometry.window_count);
  dialogue.write_text(WINDOW_HEIGHT_PROMPT);
  dialogue.read_float(geometry.window_height);
  dialogue.write_text(WINDOW_WIDTH_PROMPT);
  dialogue.read_float(geometry.window_width);
  write_texts(dialogue, GLAZING_MENU);
  dialogue.end_line();
  dialogue.write_text(GLAZING_VALUE_PROMPT);
  int glazing_value = 0;
  dialogue.read_int(glazing_value);

  const double area = glazing_area(geometry);
  const float solar_gain_unshaded = to_stored_float(glazing_value * area);
  const double solar_gain_shaded = area * (glazing_value / SHADING_FACTOR);

  dialogue.write_text(SHADING_QUESTION);
  follow_answer(
      dialogue, 'n',
      [&] {
        dialogue.write_text(SOLAR_GAIN_LABEL);
        dialogue.write_value(solar_gain_unshaded);
      },
      'y',
      [&] {
        dialogue.write_text(SOLAR_GAIN_LABEL);
        dialogue.write_value(solar_gain_shaded);
      });
}

}  // namespace acpower

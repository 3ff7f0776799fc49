// The Q1 summary: the heat gain from artificial lighting, then Q1 from the four gains of the
// group as the user types them back. Lighting replaces the glazing gain when it is larger.
#include <string_view>

#include "model/stored_float.h"
#include "stages/stages.h"

namespace acpower {

namespace {

constexpr std::string_view LIGHTING_RULE =
    "\n\nСчитаем теплопоступления от исскуственного освещения. \nЕсли теплопоступление от "
    "искуственного освещения МЕНЬШЕ чем теплопоступления от остекления, то мы его не "
    "учитываем. \nЕсли БОЛЬШЕ, то вместо теплопоступлений от остекления принимаем в расчет "
    "теплопоступление от освещения.";
constexpr std::string_view LIGHTING_GAIN_LABEL =
    "\n\nТЕПЛОПОСТУПЛЕНИЕ ОТ ИСКУСТВЕННОГО ОСВЕЩЕНИЯ = ";
constexpr std::string_view TYPE_BACK_REQUEST =
    "\nЧтобы посчитать Q1, введите пожалуйста величины, посчитанные ранее:";
constexpr std::string_view GLAZING_GAIN_PROMPT =
    "\nТеплопоступление от солнечной радиации через остекление: ";
constexpr std::string_view WALL_GAIN_PROMPT = "\nТеплопоступление от стен: ";
constexpr std::string_view AIR_CAPACITY_PROMPT = "\nТеплоемкость воздуха в помещении: ";
constexpr std::string_view LIGHTING_GAIN_PROMPT = "\nТеплопоступление от искуственного освещения: ";
constexpr std::string_view Q1_LABEL = "\n _________________  Q1 = ";

// The lighting gain in W per square metre of floor.
constexpr double LIGHTING_FLUX = 28;

}  // namespace

void run_q1_summary_stage(Dialogue& dialogue, RoomGeometry& geometry) {
  dialogue.write_text(LIGHTING_RULE);
  const float lighting_gain = to_stored_float(double{geometry.floor_area} * LIGHTING_FLUX);
  dialogue.write_text(LIGHTING_GAIN_LABEL);
  dialogue.write_value(lighting_gain);
  dialogue.end_line();

  dialogue.write_text(TYPE_BACK_REQUEST);
  float entered_glazing_gain = 0;
  float entered_wall_gain = 0;
  float entered_air_capacity = 0;
  float entered_lighting_gain = 0;
  dialogue.write_text(GLAZING_GAIN_PROMPT);
  dialogue.read_float(entered_glazing_gain);
  dialogue.write_text(WALL_GAIN_PROMPT);
  dialogue.read_float(entered_wall_gain);
  dialogue.write_text(AIR_CAPACITY_PROMPT);
  dialogue.read_float(entered_air_capacity);
  dialogue.write_text(LIGHTING_GAIN_PROMPT);
  dialogue.read_float(entered_lighting_gain);

  // Only a lighting gain strictly larger than the glazing gain takes its place.
  const float q1 = entered_lighting_gain > entered_glazing_gain
                       ? to_stored_float(double{entered_air_capacity} + entered_wall_gain +
                                         entered_lighting_gain)
                       : to_stored_float(double{entered_glazing_gain} + entered_wall_gain +
                                         entered_air_capacity);
  dialogue.write_text(Q1_LABEL);
  dialogue.write_value(q1);
  dialogue.write_text(RULER_LONG);
}

}  // namespace acpower

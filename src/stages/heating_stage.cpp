// The heating stage: Q5, the heat from the room's heating, counted only when the air
// conditioner is to run during the heating season.
#include <string_view>

#include "model/stored_float.h"
#include "stages/choice.h"
#include "stages/stages.h"

namespace acpower {

namespace {

constexpr std::string_view HEADING = "\nСчитаем Q5 (теплопоступления от отопления)";
constexpr std::string_view HEATING_SEASON_QUESTION =
    "\nСобираетесь ли вы пользоваться кондиционером во время отопительного \nсезона? (y/n) ";
constexpr std::string_view Q5_LABEL =
    "\n _________________ Q5 (теплопоступление от отопления (Вт))= ";

// The heating's gain in W per square metre of floor.
constexpr double HEATING_FLUX = 100;

}  // namespace

void run_heating_stage(Dialogue& dialogue, RoomGeometry& geometry) {
  dialogue.write_text(HEADING);
  dialogue.write_text(HEATING_SEASON_QUESTION);
  follow_answer(
      dialogue, 'y',
      [&] {
        const float q5 = to_stored_float(double{geometry.floor_area} * HEATING_FLUX);
        dialogue.write_text(Q5_LABEL);
        dialogue.write_value(q5);
        dialogue.write_text(RULER_SHORT);
      },
      'n',
      [&] {
        dialogue.write_text(Q5_LABEL);
        dialogue.write_value(0);
        dialogue.write_text(RULER_SHORT);
      });
}

}  // namespace acpower

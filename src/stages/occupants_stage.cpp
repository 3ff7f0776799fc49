// The occupants stage: Q2, the heat given off by the people in the room, from the heat one
// person gives off in the room's kind of activity.
#include <array>
#include <cstdint>
#include <string_view>

#include "stages/stages.h"

namespace acpower {

namespace {

constexpr std::string_view HEADING = "\n\nСчитаем Q2 (теплопоступелния от людей в помещении).";
// The user types the heat per person in brackets, in W, never the line number.
constexpr std::array<std::string_view, 9> ACTIVITY_MENU = {
    "\nВыбирите род занятий, предназанченный для Вашего помещения:",
    "\n1) Отдых в сидячем положении (120 Вт)",
    "\n2) Легкая работа сидя (130 Вт)",
    "\n3) Умеренно активная работа в офисе (140 Вт)",
    "\n4) Легкая работа стоя (160 Вт)",
    "\n5) Легкая работа на производстве (240 Вт)",
    "\n6) Медленные танцы (260 Вт)",
    "\n7) Работа средней тяжести на производстве (290 Вт)",
    "\n8) Тяжелая работа (440 Вт/кв.м)",
};
constexpr std::string_view ACTIVITY_PROMPT =
    "\nВведите величину, УКАЗАННУЮ В СКОБКАХ, которая соответсвует Вашему \nтипу работы в "
    "помещении: ";
constexpr std::string_view PEOPLE_PROMPT =
    "\nВведите количество человек, находящихся в помещении: ";
constexpr std::string_view Q2_LABEL = "\n _________________  Q2 = ";

}  // namespace

void run_occupants_stage(Dialogue& dialogue, RoomGeometry& /*geometry*/) {
  dialogue.write_text(HEADING);
  write_texts(dialogue, ACTIVITY_MENU);
  dialogue.end_line();
  int activity_value = 0;
  int people_count = 0;
  dialogue.write_text(ACTIVITY_PROMPT);
  dialogue.read_int(activity_value);
  dialogue.write_text(PEOPLE_PROMPT);
  dialogue.read_int(people_count);

  // The product of two 32-bit ints always fits in 64 bits: Q2 is exact for any typed values.
  const std::int64_t q2 = std::int64_t{people_count} * activity_value;
  dialogue.write_text(Q2_LABEL);
  dialogue.write_value(q2);
  dialogue.write_text(RULER_LONG);
}

}  // namespace acpower

// The final total: Q1 to Q5 typed back, their sum as the power the air conditioner needs, the
// closing line and a last wait for one character.
#include <string_view>

#include "model/stored_float.h"
#include "stages/stages.h"

namespace acpower {

namespace {

constexpr std::string_view HEADING =
    "\n\nОкончательный расчет. \nВведите все значения Q, расчитанные ранее.";
constexpr std::string_view Q1_PROMPT = "\nQ1: ";
constexpr std::string_view Q2_PROMPT = "\nQ2: ";
constexpr std::string_view Q3_PROMPT = "\nQ3: ";
constexpr std::string_view Q4_PROMPT = "\nQ4: ";
constexpr std::string_view Q5_PROMPT = "\nQ5: ";
// The web page finds the total by this sentence, to name the unit to buy (web/unit_to_buy.js,
// TOTAL, tested against the recorded sessions): a change to it is a change there.
constexpr std::string_view TOTAL_LABEL =
    "\n\n   Итого. Необходимая мощность кондиционера для вашего помещения (Вт) = ";
// The first line end closes the result line; seven empty lines stand before the closing line.
constexpr std::string_view CLOSING =
    "\n\n\n\n\n\n\n\nРасчет мощности кондиционера завершен. Для выхода введите любой символ и "
    "нажмите Enter: ";

}  // namespace

void run_final_total_stage(Dialogue& dialogue, RoomGeometry& /*geometry*/) {
  dialogue.write_text(HEADING);
  float entered_q1;
  float entered_q2;
  float entered_q3;
  float entered_q4;
  float entered_q5;
  dialogue.write_text(Q1_PROMPT);
  dialogue.read_float(entered_q1);
  dialogue.write_text(Q2_PROMPT);
  dialogue.read_float(entered_q2);
  dialogue.write_text(Q3_PROMPT);
  dialogue.read_float(entered_q3);
  dialogue.write_text(Q4_PROMPT);
  dialogue.read_float(entered_q4);
  dialogue.write_text(Q5_PROMPT);
  dialogue.read_float(entered_q5);

  const float required_power =
      to_stored_float(double{entered_q2} + entered_q1 + entered_q3 + entered_q4 + entered_q5);
  dialogue.write_text(TOTAL_LABEL);
  dialogue.write_value(required_power);

  dialogue.write_text(CLOSING);
  dialogue.read_answer();  // the final wait: any character ends the run
}

}  // namespace acpower

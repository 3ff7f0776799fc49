// The kitchen stage: the stove's heat gain, less under an exhaust hood, and Q4, the heat
// from household kitchen appliances: the stove, a first appliance and up to five more.
#include <array>
#include <string_view>

#include "stages/choice.h"
#include "stages/extra_items.h"
#include "stages/stages.h"

namespace acpower {

namespace {

constexpr std::string_view HEADING = "\n\nСчитаем Q4 (теплопоступления от бытовой техники).";
constexpr std::array<std::string_view, 4> STOVE_MENU = {
    "\nВыбирите плиту, установленную в вашем помещении: ",
    "\n - Электроплита (900 - 1500 Вт/кв.м верхней поверхности)",
    "\n - Газовая плита (1800 - 3000 Вт/кв.м верхней поверхности)",
    "\n - Если плита в помещении не установлена, введите 0",
};
constexpr std::string_view STOVE_PROMPT =
    "\nВведите величину, указанную в скобках, которая соответсвует бытовой технике в "
    "\nпомещении (в зависимости от мощности): ";
constexpr std::string_view HOOD_QUESTION = "\nЕсть ли вытяжной зонт? (y/n): ";
constexpr std::string_view HOODED_STOVE_LABEL =
    "\nТеплопоступление от плиты при наличии вытяжного зонта: ";
constexpr std::string_view STOVE_LABEL = "\nТеплопоступление от плиты: ";
constexpr std::array<std::string_view, 4> KITCHEN_NOTE = {
    "\nВАЖНО !!!",
    "\nПри расчете теплопоступлений от бытовой кухонной техники необходимо учитывать, \nчто "
    "все приборы сразу никогда не включаются.",
    "\nПоэтому берется наивысшая для данной кухни комбинация.",
    "\nНапример, две из четырех конфорок на плите и электрочайник.",
};
// The user types the power in brackets, in W; the line numbers are only part of the texts.
constexpr std::array<std::string_view, 8> APPLIANCE_MENU = {
    "\nВыбирите бытовую технику, установленную в Вашем помещении:",
    "\n1) Кофеварка с греющей поверхностью (300 Вт)",
    "\n3) Кофемашина, электрочайник (900 - 1500 Вт)",
    "\n3) Фритюрница (2750 - 4050 Вт)",
    "\n4) Тостер (1100 - 1250 Вт)",
    "\n5) Вафельница (850 Вт)",
    "\n6) Гриль (13500 Вт/кв.м верхней поверхности)",
    "\n7) Если бытовая техника в помещнении не установлена, введите 0",
};
constexpr std::string_view FIRST_APPLIANCE_PROMPT =
    "\nВведите величину, УКАЗАННУЮ В СКОБКАХ, которая соответсвует бытовой технике в "
    "\nпомещении: ";
constexpr std::string_view Q4_LABEL = "\n _________________  Q4 = ";

// The menu written again for further items leaves out its last line, "enter 0".
constexpr ExtraItemsSpec<double> KITCHEN_EXTRA_ITEMS = {
    .more_question =
        "\nХотите выбрать еще оборудование?\nЕсли ДА, то введите количество бытовой техники в "
        "помещении (от 1 до 5).\nЕсли НЕТ, то введите 'n' (без кавычек): ",
    .menu_lines = std::span(APPLIANCE_MENU).first<7>(),
    .menu_end_line = true,
    .repeat_prompt =
        "\nВведите величину, УКАЗАННУЮ В СКОБКАХ, которая соответсвует бытовой технике в "
        "помещении: ",
    .ordinal_labels = {"\nПервое оборудование: ", "\nВторое оборудование: ",
                       "\nТретее оборудование: ", "\nЧетвертое оборудование: ",
                       "\nПятоее оборудование: "},
};

// An exhaust hood takes away part of the stove's heat: the shown gain is divided by this.
constexpr double HOOD_FACTOR = 1.4;

}  // namespace

void run_kitchen_stage(Dialogue& dialogue, RoomGeometry& /*geometry*/) {
  dialogue.write_text(HEADING);
  write_texts(dialogue, STOVE_MENU);
  dialogue.write_text(STOVE_PROMPT);
  double stove_value = 0;
  dialogue.read_double(stove_value);

  dialogue.write_text(HOOD_QUESTION);
  follow_answer(
      dialogue, 'y',
      [&] {
        const double hooded_stove_gain = stove_value / HOOD_FACTOR;
        dialogue.write_text(HOODED_STOVE_LABEL);
        dialogue.write_value(hooded_stove_gain);
        dialogue.end_line();
      },
      'n',
      [&] {
        dialogue.write_text(STOVE_LABEL);
        dialogue.write_value(stove_value);
        dialogue.end_line();
      });

  write_texts(dialogue, KITCHEN_NOTE);
  write_texts(dialogue, APPLIANCE_MENU);
  dialogue.end_line();
  dialogue.write_text(FIRST_APPLIANCE_PROMPT);
  double first_appliance_value = 0;
  dialogue.read_double(first_appliance_value);

  const auto extra_appliance_values = collect_extra_items(dialogue, KITCHEN_EXTRA_ITEMS);
  if (!extra_appliance_values) return;
  // The stove counts as typed: the hood only changes the gain shown above.
  double q4 = first_appliance_value + stove_value;
  for (const double value : extra_appliance_values->view()) q4 += value;
  dialogue.write_text(Q4_LABEL);
  dialogue.write_value(q4);
  dialogue.write_text(RULER_LONG);
}

}  // namespace acpower

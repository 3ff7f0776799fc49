// The office equipment stage: Q3, the heat given off by office and home electronics, the
// sum of a first item and up to five more chosen from the same menu.
#include <array>
#include <cstdint>
#include <string_view>

#include "stages/extra_items.h"
#include "stages/stages.h"

namespace acpower {

namespace {

constexpr std::string_view HEADING = "\n\nСчитаем Q3 (теплопоступления от офисного оборудования).";
// The user types the power in brackets, in W; the line numbers are only part of the texts.
constexpr std::array<std::string_view, 10> EQUIPMENT_MENU = {
    "\nВыбирите оборудование, установленное в Вашем помещении:",
    "\n1) Настольный компьютер - ПК (350 Вт)",
    "\n3) Ноутбук (50 Вт)",
    "\n2) Лазерный принтер (400 Вт)",
    "\n3) Копировальный аппарат (500 - 600 Вт)",
    "\n4) Телевизор-трубка (100 Вт)",
    "\n4) Телевизор-ЖК 20 дюймов (50 Вт)",
    "\n4) Телевизор-ЖК 10 дюймов (12 Вт)",
    "\n5) Домашний кинотеатр (300 Вт)",
    "\n6) Если офисное оборудование в помещнении не установлено, введите 0",
};
constexpr std::string_view FIRST_EQUIPMENT_PROMPT =
    "\nВведите величину, УКАЗАННУЮ В СКОБКАХ, которая соответсвует наличию офисного "
    "\nоборудования в помещении: ";
constexpr std::string_view Q3_LABEL = "\n _________________  Q3 = ";

// The menu written again for further items leaves out its last line, "enter 0".
constexpr ExtraItemsSpec<int> OFFICE_EXTRA_ITEMS = {
    .more_question =
        "\nХотите выбрать еще оборудование?\nЕсли ДА, то введите количество оборудования в "
        "помещении (от 1 до 5).\nЕсли НЕТ, то введите 'n' (без кавычек): ",
    .menu_lines = std::span(EQUIPMENT_MENU).first<9>(),
    .menu_end_line = false,
    .repeat_prompt =
        "\nВведите величину, УКАЗАННУЮ В СКОБКАХ, которая соответсвует наличию офисного\n "
        "оборудования в помещении: ",
    .ordinal_labels = {"\nПервое оборудование: ", "\nВторое оборудование: ",
                       "\nТретее оборудование: ", "\nЧетвертое оборудование: ",
                       "\nПятое оборудование: "},
};

}  // namespace

void run_office_equipment_stage(Dialogue& dialogue, RoomGeometry& /*geometry*/) {
  dialogue.write_text(HEADING);
  write_texts(dialogue, EQUIPMENT_MENU);
  dialogue.end_line();
  dialogue.write_text(FIRST_EQUIPMENT_PROMPT);
  int first_equipment_value = 0;
  dialogue.read_int(first_equipment_value);

  const auto extra_equipment_values = collect_extra_items(dialogue, OFFICE_EXTRA_ITEMS);
  if (!extra_equipment_values) return;
  // Six 32-bit values always sum exactly in 64 bits.
  std::int64_t q3 = first_equipment_value;
  for (const int value : extra_equipment_values->view()) q3 += value;
  dialogue.write_text(Q3_LABEL);
  dialogue.write_value(q3);
  dialogue.write_text(RULER_LONG);
}

}  // namespace acpower

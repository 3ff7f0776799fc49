// The air stage: the room's volume and the heat capacity of the air left free by furniture,
// for residential or office premises or for a shop, café or restaurant.
#include <string_view>

#include "model/stored_float.h"
#include "stages/choice.h"
#include "stages/stages.h"

namespace acpower {

namespace {

constexpr std::string_view VOLUME_LABEL =
    "\n\nСчитаем теплоемкость находящегося в помещении воздуха. \nОбъем вашего помещения (куб. "
    "м.) = ";
constexpr std::string_view FURNITURE_PROMPT =
    "\nКакой примерный объем в помещении занимает мебель и бытовые приборы (куб. м): ";
constexpr std::string_view PREMISES_QUESTION =
    "\nВыбирите вариант, который вам подходит. Введите цифру 1 или 2, в зависимости от "
    "выбранного варианта:\n1) Жилое или офисное помещение \n2) Магазин, кафе, ресторан ";
constexpr std::string_view AIR_CAPACITY_LABEL = "\nТЕПЛОЕМКОСТЬ ВОЗДУХА В ПОМЕЩЕНИИ (Вт): ";

// The heat capacity of one cubic metre of free air, in W, by kind of premises.
constexpr double RESIDENTIAL_CAPACITY = 6;
constexpr double COMMERCIAL_CAPACITY = 19;

}  // namespace

void run_air_stage(Dialogue& dialogue, RoomGeometry& geometry) {
  const float room_volume =
      to_stored_float(double{geometry.room_width} * geometry.room_length * geometry.ceiling_height);
  dialogue.write_text(VOLUME_LABEL);
  dialogue.write_value(room_volume);
  dialogue.end_line();
  // The volume is typed on the line below the question.
  dialogue.write_text(FURNITURE_PROMPT);
  dialogue.end_line();
  int furniture_volume = 0;
  dialogue.read_int(furniture_volume);

  const double free_air_volume = double{room_volume} - furniture_volume;
  const float air_capacity_residential = to_stored_float(RESIDENTIAL_CAPACITY * free_air_volume);
  const float air_capacity_commercial = to_stored_float(free_air_volume * COMMERCIAL_CAPACITY);

  dialogue.write_text(PREMISES_QUESTION);
  dialogue.end_line();
  follow_answer(
      dialogue, '1',
      [&] {
        dialogue.write_text(AIR_CAPACITY_LABEL);
        dialogue.write_value(air_capacity_residential);
      },
      '2',
      [&] {
        dialogue.write_text(AIR_CAPACITY_LABEL);
        dialogue.write_value(air_capacity_commercial);
      });
}

}  // namespace acpower

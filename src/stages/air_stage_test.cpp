/*
 * Runs the whole air stage on typed input and compares the text it writes, once for the part after
 * the premises question and once for everything. Each test gives the stage a room of 5 by 4 by 2.7
 * metres, so the furniture volume and the one-character answer alone decide the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "stages/stages.h"
#include "test_support.h"

namespace acpower {
namespace {

using testing::run_stage;
using testing::text_after;

// Ends with the line end that the stage writes separately after its question, so what follows it
// is purely the answer's result.
const std::string PREMISES_QUESTION =
    "\nВыбирите вариант, который вам подходит. Введите цифру 1 или 2, в зависимости от "
    "выбранного варианта:\n1) Жилое или офисное помещение \n2) Магазин, кафе, ресторан \n";
const std::string AIR_CAPACITY = "\nТЕПЛОЕМКОСТЬ ВОЗДУХА В ПОМЕЩЕНИИ (Вт): ";

RoomGeometry room(float length, float width, float height) {
  RoomGeometry geometry;
  geometry.room_length = length;
  geometry.room_width = width;
  geometry.ceiling_height = height;
  geometry.floor_area = 999;  // the volume is computed from the dimensions, not the area
  return geometry;
}

TEST(AirStage, WritesTheAirCapacityForThePremises) {
  struct Case {
    const char* input;
    std::string after_question;
  };
  // The volume is 54, since 5 * 4 * 2.7f rounds to exactly that as a float. With 10 of furniture,
  // 44 are free: 44 * 6 = 264 and 44 * 19 = 836. With 60, -6 * 6 = -36, as the stage does not
  // clamp at zero. An empty expectation means that the answer matched neither choice.
  const Case cases[] = {
      {"10\n1\n", AIR_CAPACITY + "264"},  // residential or office: 6 W per cubic metre
      {"10\n2\n", AIR_CAPACITY + "836"},  // shop, café, restaurant: 19
      {"60\n1\n", AIR_CAPACITY + "-36"},  // more furniture than room
      {"0\n1\n", AIR_CAPACITY + "324"},
      {"0\n2\n", AIR_CAPACITY + "1026"},
      {"10\n3\n", ""},
      {"10\nn\n", ""},
      {"10.5\n1\n", ""},  // the point after 10 answers the question
  };
  for (const Case& c : cases) {
    RoomGeometry geometry = room(5, 4, 2.7f);
    const std::string output = run_stage(run_air_stage, c.input, geometry);
    EXPECT_EQ(c.after_question, text_after(output, PREMISES_QUESTION)) << c.input;
  }
}

TEST(AirStage, WritesTheVolumeOnItsOwnLineAndAsksBelowIt) {
  RoomGeometry geometry = room(5, 4, 2.7f);
  const std::string output = run_stage(run_air_stage, "10\n1\n", geometry);
  EXPECT_EQ(
      "\n\nСчитаем теплоемкость находящегося в помещении воздуха. \nОбъем вашего помещения (куб. "
      "м.) = 54\n\nКакой примерный объем в помещении занимает мебель и бытовые приборы (куб. "
      "м): \n" +
          PREMISES_QUESTION + AIR_CAPACITY + "264",
      output);
}

}  // namespace
}  // namespace acpower

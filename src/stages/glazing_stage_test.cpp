#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "stages/stages.h"
#include "test_support.h"

namespace acpower {
namespace {

using testing::run_stage;
using testing::text_after;

const std::string SHADING_QUESTION =
    "\nЗатенены ли окна деревьями или имеются ли на них плотные жалюзи? (y/n): ";
const std::string SOLAR_GAIN = "\nТЕПЛОПОСТУПЛЕНИЕ ОТ СОЛНЕЧНОЙ РАДИАЦИИ ЧЕРЕЗ ОСТЕКЛЕНИЕ: ";

TEST(GlazingStage, WritesTheSolarGainForTheShadingAnswer) {
  struct Case {
    const char* input;
    std::string after_question;
  };
  const Case cases[] = {
      {"2\n1.5\n1.2\n198\nn\n", SOLAR_GAIN + "712.8"},    // unshaded: rounded to float
      {"2\n1.5\n1.2\n198\ny\n", SOLAR_GAIN + "509.143"},  // shaded: divided by 1.4, a double
      {"2\n1.5\n1.2\n198\nY\n", ""},                      // only lower-case y and n are answers
      {"2\n1.5\n1.2\n198\nN\n", ""},
      {"2\n1.5\n1.2\n198\nд\n", ""},
      {"2\n1.5\n1.2\n4\nn\n", SOLAR_GAIN + "14.4"},  // a menu line number is taken as the flux
      {"2\n1.5\n1.2\n1000\nn\n", SOLAR_GAIN + "3600"},
      {"0\n1.5\n1.2\n198\nn\n", SOLAR_GAIN + "0"},
      {"2\n1.5\n1.2\n0\ny\n", SOLAR_GAIN + "0"},
      // The fraction of 81.5 stays for the shading question, which takes the point.
      {"2\n1.5\n1.2\n81.5\nn\n", ""},
      {"2 1.5 1.2 198 n", SOLAR_GAIN + "712.8"},  // all on one line
  };
  for (const Case& c : cases) {
    RoomGeometry geometry;
    const std::string output = run_stage(run_glazing_stage, c.input, geometry);
    EXPECT_EQ(c.after_question, text_after(output, SHADING_QUESTION)) << c.input;
  }
}

TEST(GlazingStage, KeepsTheWindowsForTheLaterStages) {
  RoomGeometry geometry;
  run_stage(run_glazing_stage, "3\n1.5\n1.2\n198\nn\n", geometry);
  EXPECT_EQ(3, geometry.window_count);
  EXPECT_EQ(1.5f, geometry.window_height);
  EXPECT_EQ(1.2f, geometry.window_width);
  EXPECT_EQ(0.0f, geometry.room_length);  // the room is the walls stage's
}

TEST(GlazingStage, EndsTheMenuWithOneLineEnd) {
  RoomGeometry geometry;
  const std::string output = run_stage(run_glazing_stage, "2 1.5 1.2 198 n", geometry);
  EXPECT_THAT(output, ::testing::HasSubstr(
                          "(576 Вт/кв.м)\n\nВведите величину, УКАЗАННУЮ В СКОБКАХ, которая "
                          "соответсвует Вашему \nтипу остекления: \nЗатенены"));
}

}  // namespace
}  // namespace acpower

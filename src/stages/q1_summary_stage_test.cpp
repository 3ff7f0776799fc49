/*
 * Checks the two results of the Q1 summary, which do not feed each other: the lighting gain is
 * computed from the floor area, while Q1 uses only the four values typed afterwards. The first
 * test therefore varies the input and the second the floor area.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "stages/stages.h"
#include "test_support.h"

namespace acpower {
namespace {

using testing::run_stage;
using testing::text_after;

const std::string LIGHTING_GAIN = "\n\nТЕПЛОПОСТУПЛЕНИЕ ОТ ИСКУСТВЕННОГО ОСВЕЩЕНИЯ = ";
const std::string LAST_PROMPT = "\nТеплопоступление от искуственного освещения: ";
const std::string Q1 = "\n _________________  Q1 = ";
const std::string RULER = "  _________________";

TEST(Q1SummaryStage, TakesTheLargerOfLightingAndGlazing) {
  struct Case {
    const char* input;  // glazing, walls, air, lighting
    const char* q1;
  };
  // Walls and air always count, plus one of the other two: 301 beats 300, giving 100 + 200 + 301 =
  // 601. With 560 against 712.8 the glazing stays: 712.8 + 864.36 + 264 = 1841.16.
  const Case cases[] = {
      {"300 200 100 300", "600"},  // a tie keeps the glazing gain
      {"300 200 100 301", "601"},  // larger lighting replaces it
      {"300 200 100 299", "600"},
      {"5000 200 100 -1", "5300"},  // smaller lighting is ignored, however small
      {"712.8 864.36 264 560", "1841.16"},
      {"0.1 0.2 0 0", "0.3"},  // summed in double, rounded to float once
      {"3e38 3e38 0 0", "inf"},
      {"300 200 100", "600"},  // the input ends: the lighting value is 0
  };
  for (const Case& c : cases) {
    RoomGeometry geometry;
    // This area only sets the displayed lighting gain; Q1 does not depend on it.
    geometry.floor_area = 20;
    const std::string output = run_stage(run_q1_summary_stage, c.input, geometry);
    EXPECT_EQ(Q1 + c.q1 + RULER, text_after(output, LAST_PROMPT)) << c.input;
  }
}

TEST(Q1SummaryStage, WritesTheLightingGainOfTheFloorArea) {
  struct Case {
    float floor_area;
    const char* shown;
  };
  // The area is multiplied by 28, so 7.5 gives 210; a negative area is not rejected.
  const Case cases[] = {{20, "560"}, {0, "0"}, {7.5f, "210"}, {-6, "-168"}, {1e6f, "2.8e+07"}};
  for (const Case& c : cases) {
    RoomGeometry geometry;
    geometry.floor_area = c.floor_area;
    // The four values only answer the prompts; the text checked is written before the first is
    // read.
    const std::string output = run_stage(run_q1_summary_stage, "1 2 3 4", geometry);
    EXPECT_THAT(output, ::testing::HasSubstr(
                            LIGHTING_GAIN + c.shown +
                            "\n\nЧтобы посчитать Q1, введите пожалуйста величины, посчитанные "
                            "ранее:\nТеплопоступление от солнечной радиации через остекление: "))
        << c.shown;
  }
}

}  // namespace
}  // namespace acpower

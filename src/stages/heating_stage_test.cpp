/*
 * Compares the heating stage's whole output for a given floor area and answer, so an unwanted Q5
 * line fails the test as surely as a wrong one.
 */
#include <gtest/gtest.h>

#include <string>

#include "stages/stages.h"
#include "test_support.h"

namespace acpower {
namespace {

using testing::run_stage;

TEST(HeatingStage, CountsTheFloorOnlyInTheHeatingSeason) {
  struct Case {
    float floor_area;
    const char* input;
    std::string result;
  };
  const std::string Q5 = "\n _________________ Q5 (теплопоступление от отопления (Вт))= ";
  const std::string RULER = "  _____________";
  // With 'y' the area is multiplied by 100, so 7.5 gives 750 and a negative area gives a negative
  // Q5. An upper-case, Cyrillic or missing answer leaves the output ending at the question.
  const Case cases[] = {
      {7.5f, "y", Q5 + "750" + RULER},
      {3.25f, "y", Q5 + "325" + RULER},
      {20, "n", Q5 + "0" + RULER},
      {-6, "y", Q5 + "-600" + RULER},
      {10000, "y", Q5 + "1e+06" + RULER},
      {20, "Y", ""},
      {20, "д", ""},
      {20, "", ""},
  };
  for (const Case& c : cases) {
    RoomGeometry geometry;
    // The stage does not ask for the floor area, so it must be set before the run.
    geometry.floor_area = c.floor_area;
    EXPECT_EQ(
        "\nСчитаем Q5 (теплопоступления от отопления)\nСобираетесь ли вы пользоваться "
        "кондиционером во время отопительного \nсезона? (y/n) " +
            c.result,
        run_stage(run_heating_stage, c.input, geometry))
        << c.input;
  }
}

}  // namespace
}  // namespace acpower

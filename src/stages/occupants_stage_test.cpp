#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "stages/stages.h"
#include "test_support.h"

namespace acpower {
namespace {

using testing::run_stage;
using testing::text_after;

const std::string PEOPLE_PROMPT = "\nВведите количество человек, находящихся в помещении: ";

TEST(OccupantsStage, WritesThePeopleTimesTheHeatOfOne) {
  struct Case {
    const char* input;  // heat of one person, number of people
    const char* q2;
  };
  const Case cases[] = {
      {"140\n3\n", "420"},
      {"120\n0\n", "0"},
      {"3\n2\n", "6"},  // a menu line number is taken as the value
      {"140\n-3\n", "-420"},
      // Beyond the 32-bit range the product is still exact.
      {"2147483647\n2147483647\n", "4611686014132420609"},
      {"-2147483648\n-2147483648\n", "4611686018427387904"},
      {"-2147483648\n2147483647\n", "-4611686016279904256"},
      {"140\n2.5\n", "280"},
      {"140\n", "0"},  // the input ends: no people
  };
  for (const Case& c : cases) {
    RoomGeometry geometry;
    const std::string output = run_stage(run_occupants_stage, c.input, geometry);
    EXPECT_EQ(std::string("\n _________________  Q2 = ") + c.q2 + "  _________________",
              text_after(output, PEOPLE_PROMPT))
        << c.input;
  }
}

TEST(OccupantsStage, EndsTheMenuWithOneLineEnd) {
  RoomGeometry geometry;
  const std::string output = run_stage(run_occupants_stage, "140 3", geometry);
  EXPECT_THAT(output, ::testing::HasSubstr(
                          "\n8) Тяжелая работа (440 Вт/кв.м)\n\nВведите величину, УКАЗАННУЮ В "
                          "СКОБКАХ, которая соответсвует Вашему \nтипу работы в помещении: "
                          "\nВведите количество"));
}

}  // namespace
}  // namespace acpower

#include "app/run_calculation.h"

#include <clocale>
#include <cstdlib>
#include <new>
#include <string_view>

#include "console/platform.h"
#include "model/room_geometry.h"
#include "stages/stages.h"

namespace acpower {

namespace {

constexpr std::string_view INTRODUCTION =
    "Точный расчет мощности кондиционера производится по пяти параметрам:"
    "\n1) Q1 - теплопоступления от остекления, стен, освещения и теплоемкости воздуха;"
    "\n2) Q2 - теплопоступления от людей в помещении;"
    "\n3) Q3 - теплопоступления от офисного оборудования;"
    "\n4) Q4 - теплопоступелния от бытовой техники;"
    "\n5) Q5 - теплопоступления от отопления;";

// What the program says, where errors go, when it cannot run at all or its output could not be
// written whole, and its exit status then.
constexpr std::string_view NO_MEMORY = "acpower: not enough memory to start\n";
constexpr std::string_view OUTPUT_FAILED = "acpower: the output could not be written\n";
constexpr int FAILED = 1;

void report(StandardConsole& console, std::string_view failure) {
  const ByteSink errors = console.errors();
  errors.write(errors.context, failure.data(), failure.size());
}

}  // namespace

int run_calculation() {
  StandardConsole console;
  // The traditional setting for the program's Russian texts. Whether it exists changes
  // nothing: texts are converted for the console and numbers never follow the locale.
  std::setlocale(LC_ALL, "Russian");
  // The dialogue's buffers (72 KB) are allocated, so a page the session never touches is never
  // made resident; in a stack frame, stack clash protection would touch every page of them.
  void* const place = std::malloc(sizeof(Dialogue));
  if (place == nullptr) {
    // With no memory for a dialogue the run never begins, and it would be wrong to let the
    // exit status say that it ended well.
    report(console, NO_MEMORY);
    return FAILED;
  }
  auto* const dialogue =
      new (place) Dialogue(console.input(), console.output(), console.text_encoder());
  run_calculation(*dialogue);
  // A reader that left early (`acpower < answers | head`) took what it wanted; an output that
  // failed (a full disk) holds a result cut short, which a script must not take as whole.
  const bool output_failed = dialogue->output_failed();
  dialogue->~Dialogue();
  std::free(place);
  if (output_failed) {
    report(console, OUTPUT_FAILED);
    return FAILED;
  }
  return 0;
}

void run_calculation(Dialogue& dialogue) {
  RoomGeometry geometry;
  dialogue.write_text(INTRODUCTION);
  run_glazing_stage(dialogue, geometry);
  run_walls_stage(dialogue, geometry);
  run_air_stage(dialogue, geometry);
  run_q1_summary_stage(dialogue, geometry);
  run_occupants_stage(dialogue, geometry);
  run_office_equipment_stage(dialogue, geometry);
  run_kitchen_stage(dialogue, geometry);
  run_heating_stage(dialogue, geometry);
  run_final_total_stage(dialogue, geometry);
  dialogue.flush();
}

}  // namespace acpower

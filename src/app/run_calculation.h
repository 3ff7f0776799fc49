// The whole run of the calculator: the introduction, then every stage once, in order.
#ifndef ACPOWER_APP_RUN_CALCULATION_H_
#define ACPOWER_APP_RUN_CALCULATION_H_

#include "console/dialogue.h"

namespace acpower {

// Runs the calculator on the process's console and returns the exit status: 0 for every run
// whose output was written (or whose reader left early), 1 when there is no memory for a run to
// begin or the output could not be written (each said on the standard error).
int run_calculation();

// Writes the introduction and runs every stage on `dialogue`, with a fresh room.
void run_calculation(Dialogue& dialogue);

}  // namespace acpower

#endif  // ACPOWER_APP_RUN_CALCULATION_H_

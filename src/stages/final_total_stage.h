// The last stage: the user types back Q1 to Q5 and sees the power the air conditioner needs.
#ifndef ACPOWER_STAGES_FINAL_TOTAL_STAGE_H_
#define ACPOWER_STAGES_FINAL_TOTAL_STAGE_H_

#include "console/dialogue.h"
#include "model/room_geometry.h"

namespace acpower {

// Reads the five heat gains, writes their sum, the closing line, and waits for one answer.
void run_final_total_stage(Dialogue& dialogue, RoomGeometry& geometry);

}  // namespace acpower

#endif  // ACPOWER_STAGES_FINAL_TOTAL_STAGE_H_

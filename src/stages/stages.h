// The stages of the dialogue, in the order a run goes through them. Each is given the one
// dialogue and the one room of the run, writes its texts and results, and returns when its
// last step is done, whatever was typed. Results are only shown: where a later stage needs
// one, the user types it in again. Only the room's dimensions pass from stage to stage.
#ifndef ACPOWER_STAGES_STAGES_H_
#define ACPOWER_STAGES_STAGES_H_

#include "console/dialogue.h"
#include "model/room_geometry.h"

namespace acpower {

// The windows and the solar heat gain through the glazing. Sets the window fields.
void run_glazing_stage(Dialogue& dialogue, RoomGeometry& geometry);
// The room's size, its floor area and the heat gain through the walls. Sets the room fields.
void run_walls_stage(Dialogue& dialogue, RoomGeometry& geometry);
// The room's volume and the heat capacity of its air.
void run_air_stage(Dialogue& dialogue, RoomGeometry& geometry);
// The lighting gain, then Q1 from the four gains the user types back.
void run_q1_summary_stage(Dialogue& dialogue, RoomGeometry& geometry);
// Q2, the heat from the people in the room.
void run_occupants_stage(Dialogue& dialogue, RoomGeometry& geometry);
// Q3, the heat from office equipment.
void run_office_equipment_stage(Dialogue& dialogue, RoomGeometry& geometry);
// The stove's heat gain, and Q4, the heat from kitchen appliances.
void run_kitchen_stage(Dialogue& dialogue, RoomGeometry& geometry);
// Q5, the heat from heating, when the air conditioner runs in the heating season.
void run_heating_stage(Dialogue& dialogue, RoomGeometry& geometry);
// Q1 to Q5 typed back, the power the air conditioner needs, the closing line and a last
// answer that ends the run.
void run_final_total_stage(Dialogue& dialogue, RoomGeometry& geometry);

}  // namespace acpower

#endif  // ACPOWER_STAGES_STAGES_H_

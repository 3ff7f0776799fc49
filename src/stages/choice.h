// A question answered with one of two characters, such as 'y' or 'n': the one place where a
// stage reads such an answer and goes the way it names.
#ifndef ACPOWER_STAGES_CHOICE_H_
#define ACPOWER_STAGES_CHOICE_H_

#include "console/dialogue.h"

namespace acpower {

// Reads the answer and does what goes with it: `when_first` for the character `first`,
// `when_second` for `second`, each compared exactly ('Y' is not 'y'). Any other answer does
// nothing: no result is shown, nothing is asked again, and the stage goes on.
template <class First, class Second>
void follow_answer(Dialogue& dialogue, char first, First&& when_first, char second,
                   Second&& when_second) {
  const char answer = dialogue.read_answer();
  if (answer == first) {
    when_first();
  } else if (answer == second) {
    when_second();
  }
}

}  // namespace acpower

#endif  // ACPOWER_STAGES_CHOICE_H_

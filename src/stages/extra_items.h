// Entry of further menu items, shared by the office equipment and kitchen stages: after the
// first item, the user may add up to five more, each typed as a value from the stage's menu.
#ifndef ACPOWER_STAGES_EXTRA_ITEMS_H_
#define ACPOWER_STAGES_EXTRA_ITEMS_H_

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "console/dialogue.h"

namespace acpower {

inline constexpr std::size_t MAX_EXTRA_ITEMS = 5;

// The texts of one stage's extra item entry. `Value` is the type of every value read: int
// values are read with read_int, double values with read_double.
template <class Value>
struct ExtraItemsSpec {
  // Whether more items are wanted: a count from 1 to 5, or 'n'.
  std::string_view more_question;
  // The menu written again once a count is chosen, without its "enter 0" line.
  std::span<const std::string_view> menu_lines;
  // Whether a line end follows the last of menu_lines.
  bool menu_end_line;
  std::string_view repeat_prompt;
  // Written before each value when two or more are entered; a single value has no label.
  std::array<std::string_view, MAX_EXTRA_ITEMS> ordinal_labels;
};

// The values entered, in entry order: none after the answer 'n', else one to five.
template <class Value>
struct ExtraValues {
  std::array<Value, MAX_EXTRA_ITEMS> values{};
  std::size_t count = 0;

  std::span<const Value> view() const { return {values.data(), count}; }
};

// Asks whether more items are wanted and reads the answer. For '1' to '5' writes the menu
// again and the repeat prompt and reads that many values; for 'n' reads nothing and gives no
// values. Any other answer gives no result (std::nullopt): the stage then shows no total.
// Every read is made even after the input has failed; a failed read gives the value 0.
template <class Value>
std::optional<ExtraValues<Value>> collect_extra_items(Dialogue& dialogue,
                                                      const ExtraItemsSpec<Value>& items);

}  // namespace acpower

#endif  // ACPOWER_STAGES_EXTRA_ITEMS_H_

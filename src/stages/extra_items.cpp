/*
 * Turns a one-character answer into a count, then reads that many values into a fixed array, with
 * one template body serving int and double. The result keeps two cases apart: an empty set of
 * values, which a stage can still total, and no result at all.
 */
#include "stages/extra_items.h"

namespace acpower {

namespace {

void read_value(Dialogue& dialogue, int& value) { dialogue.read_int(value); }
void read_value(Dialogue& dialogue, double& value) { dialogue.read_double(value); }

// The number of extra items an answer asks for: 0 for 'n', none for an unrecognised answer.
std::optional<std::size_t> extra_count(char answer) {
  // The upper bound '5' must stay within MAX_EXTRA_ITEMS, because the count indexes both the
  // labels and the values without a further check.
  if (answer == 'n') return 0;
  if (answer >= '1' && answer <= '5') return static_cast<std::size_t>(answer - '0');
  return std::nullopt;
}

}  // namespace

template <class Value>
std::optional<ExtraValues<Value>> collect_extra_items(Dialogue& dialogue,
                                                      const ExtraItemsSpec<Value>& items) {
  dialogue.write_text(items.more_question);
  const std::optional<std::size_t> count = extra_count(dialogue.read_answer());
  if (!count) return std::nullopt;

  ExtraValues<Value> extra;
  if (*count == 0) return extra;
  write_texts(dialogue, items.menu_lines);
  if (items.menu_end_line) dialogue.end_line();
  dialogue.write_text(items.repeat_prompt);
  // The result's own count is the loop index, so it ends equal to the number asked for and view()
  // covers exactly the slots read.
  for (extra.count = 0; extra.count < *count; ++extra.count) {
    if (*count > 1) dialogue.write_text(items.ordinal_labels[extra.count]);
    read_value(dialogue, extra.values[extra.count]);
  }
  return extra;
}

// The template's body is visible only here, so other files link against these two instantiations.
// Another value type needs its own line here and a read_value overload.
template std::optional<ExtraValues<int>> collect_extra_items(Dialogue&, const ExtraItemsSpec<int>&);
template std::optional<ExtraValues<double>> collect_extra_items(Dialogue&,
                                                                const ExtraItemsSpec<double>&);

}  // namespace acpower

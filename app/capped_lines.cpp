/*
 * Passes lines to the writer up to the cap while counting every Add, and Finish reports how many
 * were dropped.
 */
#include "app/capped_lines.h"

namespace rastrel {

void CappedLines::Add(std::string_view line) {
  if (count_++ < cap_) writer_(line);
}

void CappedLines::Finish() {
  if (count_ <= cap_) return;
  writer_(prefix_ + std::to_string(count_ - cap_) + " more " + what_ + " (not listed)");
}

}  // namespace rastrel

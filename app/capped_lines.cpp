#include "app/capped_lines.h"

namespace rastrel {

void CappedLines::Add(std::string_view line) {
  if (count_++ < cap_) writer_(line);
}

void CappedLines::Finish() {
  if (count_ <= cap_) return;
  writer_("rastrel: " + std::to_string(count_ - cap_) + " more " + what_ + " (not listed)");
}

std::string PathLine(std::string_view path, std::string_view reason) {
  std::string line = "rastrel: ";
  line += path;
  line += ": ";
  line += reason;
  return line;
}

}  // namespace rastrel

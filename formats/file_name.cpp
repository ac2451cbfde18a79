/*
 * Splits paths on '/' only. FileNameOf takes the last component, and LowerExtension reads the
 * extension from that component alone, so a dot in a folder name is never taken for one.
 */
#include "formats/file_name.h"

#include "platform/ascii.h"

namespace rastrel {

std::string_view FileNameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string LowerExtension(std::string_view path) {
  const std::string_view name = FileNameOf(path);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
  return ToAsciiLower(name.substr(dot + 1));
}

}  // namespace rastrel

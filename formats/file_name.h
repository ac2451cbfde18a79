// What a path's last component says about the file: its name and its extension.
#pragma once

#include <string>
#include <string_view>

namespace rastrel {

// The part after the last '/', the whole path when there is none.
std::string_view FileNameOf(std::string_view path);

// The lower-cased text after the last '.' of the file name; empty when there is none, when
// nothing follows the dot ("archive.") or when the dot begins the name (".profile": a hidden
// file, not an extension).
std::string LowerExtension(std::string_view path);

}  // namespace rastrel

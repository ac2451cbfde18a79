// Reading entries of a ZIP archive with libarchive: one owner for the archive handle.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/unique_handle.h"

struct archive;

namespace rastrel {

void FreeArchive(struct archive* handle);

class ZipReader {
 public:
  // Opens `path`; check opened().
  explicit ZipReader(const std::string& path);

  bool opened() const { return static_cast<bool>(handle_); }

  // Walks the entries once. `visit` gets each regular entry's name and uncompressed size and
  // returns how many of its bytes it wants (0 for none); `take` then receives them. Stops
  // early when `visit` returns a negative number. False when the archive is damaged.
  using Visit = std::function<std::int64_t(const std::string& name, std::int64_t size)>;
  using Take = std::function<void(const std::string& name, std::string bytes)>;
  bool Walk(const Visit& visit, const Take& take);

 private:
  UniqueHandle<struct archive, FreeArchive> handle_;
};

}  // namespace rastrel

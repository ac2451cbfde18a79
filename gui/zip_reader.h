// Reading entries of a ZIP archive with libarchive: one owner for the archive handle.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct archive;

namespace rastrel {

class ZipReader {
 public:
  // Opens `path`; check opened().
  explicit ZipReader(const std::string& path);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;
  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;

  bool opened() const { return handle_ != nullptr; }

  // Walks the entries once. `visit` gets each regular entry's name and uncompressed size and
  // returns how many of its bytes it wants (0 for none); `take` then receives them. Stops
  // early when `visit` returns a negative number. False when the archive is damaged.
  using Visit = std::function<std::int64_t(const std::string& name, std::int64_t size)>;
  using Take = std::function<void(const std::string& name, std::string bytes)>;
  bool Walk(const Visit& visit, const Take& take);

 private:
  struct archive* handle_ = nullptr;
};

}  // namespace rastrel

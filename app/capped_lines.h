// Lines about single files on standard error, held to a number a person can read: a broken
// batch of a million files must not bury the summary. Beyond the cap, the rest are counted
// and one line at the end says how many were left out.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace rastrel {

class CappedLines {
 public:
  using Writer = std::function<void(std::string_view line)>;

  // The closing line begins with `prefix` (the program's name) and names the lines left out
  // by `what`, e.g. "files not converted".
  CappedLines(Writer writer, std::size_t cap, std::string prefix, std::string what)
      : writer_(std::move(writer)), cap_(cap), prefix_(std::move(prefix)), what_(std::move(what)) {}

  void Add(std::string_view line);
  // The closing line, when lines were left out; nothing otherwise.
  void Finish();

  std::size_t count() const { return count_; }

 private:
  Writer writer_;
  std::size_t cap_;
  std::string prefix_;
  std::string what_;
  std::size_t count_ = 0;
};

}  // namespace rastrel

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

  // `what` names the lines left out in the closing line, e.g. "files not converted".
  CappedLines(Writer writer, std::size_t cap, std::string what)
      : writer_(std::move(writer)), cap_(cap), what_(std::move(what)) {}

  void Add(std::string_view line);
  // The closing line, when lines were left out; nothing otherwise.
  void Finish();

  std::size_t count() const { return count_; }

 private:
  Writer writer_;
  std::size_t cap_;
  std::string what_;
  std::size_t count_ = 0;
};

// The prefix of every line of our own about one path: "rastrel: PATH: REASON".
std::string PathLine(std::string_view path, std::string_view reason);

}  // namespace rastrel

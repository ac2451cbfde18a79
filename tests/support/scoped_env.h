// An environment variable set (or removed) for the life of one object, then put back as it
// was, so that a test that changes the environment never leaks it into the next.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <cstring>
#include <optional>
#include <string>

namespace rastrel::fixtures {

class ScopedEnv {
 public:
  // A null value removes the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void Set(const char* value) {
    if (value != nullptr) {
      ::setenv(name_.c_str(), value, 1);
    } else {
      ::unsetenv(name_.c_str());
    }
    // The C library reads TZ only when asked again.
    if (name_ == "TZ") ::tzset();
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace rastrel::fixtures

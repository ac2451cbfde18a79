/*
 * Acts out test faults in a worker process, all gated by the switch variable being exactly "1".
 * FaultForInput picks a fault from the input's file name. Per the header, ActOutFault runs before
 * the file is converted and ActOutFaultAfterWriting once its pages exist under temporary names,
 * which is why the two after-writing faults do nothing in the first call. The limit functions
 * supply shorter time and memory limits under the same switch.
 */
#include "batch/fault_injection.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "platform/filesystem.h"
#include "platform/process_control.h"

namespace rastrel {
namespace {

// Reads a positive decimal number. Missing, empty, non-numeric, trailing text, zero or negative
// all give none; for example "250ms" stops at 'm' and is rejected.
std::optional<std::int64_t> PositiveNumber(const char* variable) {
  const std::optional<std::string> text = EnvironmentValue(variable);
  if (!text || text->empty()) return std::nullopt;
  char* end = nullptr;
  const long long value = std::strtoll(text->c_str(), &end, 10);
  if (end == nullptr || *end != '\0' || value <= 0) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

}  // namespace

bool FaultInjectionEnabled() {
  // Read once and cached in a static, so changing the variable after the first call has no effect.
  static const bool enabled = EnvironmentValue(kFaultsVariable).value_or("") == "1";
  return enabled;
}

InjectedFault FaultForInput(const std::string& path) {
  if (!FaultInjectionEnabled()) return InjectedFault::None;
  // Only the last path component is searched, so a marker in a folder name triggers nothing.
  const std::size_t slash = path.rfind('/');
  const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  // When a name holds several markers, the first one tested in this order wins.
  if (name.find(kFaultAbortAfterWritingMarker) != std::string_view::npos)
    return InjectedFault::AbortAfterWriting;
  if (name.find(kFaultAbortMarker) != std::string_view::npos) return InjectedFault::Abort;
  if (name.find(kFaultHangMarker) != std::string_view::npos) return InjectedFault::Hang;
  if (name.find(kFaultMemoryMarker) != std::string_view::npos) return InjectedFault::ExhaustMemory;
  if (name.find(kFaultSlowMarker) != std::string_view::npos) return InjectedFault::Slow;
  if (name.find(kFaultHoldAfterWritingMarker) != std::string_view::npos)
    return InjectedFault::HoldAfterWriting;
  if (name.find(kFaultLibraryMessageMarker) != std::string_view::npos) return InjectedFault::LibraryMessage;
  return InjectedFault::None;
}

std::optional<std::string> ActOutFault(InjectedFault fault, const std::string& path) {
  switch (fault) {
    case InjectedFault::None:
    case InjectedFault::AbortAfterWriting:
    case InjectedFault::HoldAfterWriting:
      return std::nullopt;
    case InjectedFault::Abort:
      std::abort();
    case InjectedFault::LibraryMessage: {
      // Naming the LIBC_FATAL_STDERR_ value lets a test see whether the worker was given that
      // variable.
      const std::string line = "free(): double free detected in tcache 2 (LIBC_FATAL_STDERR_=" +
                               EnvironmentValue("LIBC_FATAL_STDERR_").value_or("") + ")\n";
      std::fputs(line.c_str(), stderr);
      std::fflush(stderr);
      std::abort();
    }
    case InjectedFault::Hang:
      // Never returns; only a kill, such as the per-file time limit, ends the process.
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    case InjectedFault::Slow:
      // The marker is written before the sleep, so a test that sees it knows the file stays in
      // hand for about four seconds.
      WriteFileAtomically(path + std::string(kInHandSuffix), "");
      std::this_thread::sleep_for(std::chrono::seconds(4));
      return std::nullopt;
    case InjectedFault::ExhaustMemory: {
      // 3 GiB in 16 MiB chunks is at most 192 chunks, all reserved up front so the vector itself
      // does not allocate inside the loop.
      constexpr std::size_t kChunk = std::size_t{16} << 20;
      constexpr std::size_t kCeiling = std::size_t{3} << 30;
      std::vector<std::unique_ptr<char[]>> held;
      held.reserve(kCeiling / kChunk);
      for (std::size_t total = 0; total < kCeiling; total += kChunk) {
        std::unique_ptr<char[]> chunk(new (std::nothrow) char[kChunk]);
        // The nothrow form yields null instead of throwing; the held chunks are freed on return.
        if (!chunk) return "out of memory after " + std::to_string(total >> 20) + " MiB";
        // Address space is what the limit counts; touching every page would only make the
        // test slow. One byte per chunk keeps the allocation real.
        chunk[0] = 1;
        held.push_back(std::move(chunk));
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

void ActOutFaultAfterWriting(InjectedFault fault, const std::string& path) {
  if (fault == InjectedFault::AbortAfterWriting) std::abort();
  if (fault == InjectedFault::HoldAfterWriting) {
    WriteFileAtomically(path + std::string(kWrittenSuffix), "");
    // Long enough for any test to act; bounded, so that a test gone wrong still ends.
    std::this_thread::sleep_for(std::chrono::seconds(20));
  }
}

std::optional<std::int64_t> TestFileTimeLimitMs() {
  if (!FaultInjectionEnabled()) return std::nullopt;
  return PositiveNumber(kTimeLimitVariable);
}

std::optional<std::uint64_t> TestMemoryLimitBytes() {
  if (!FaultInjectionEnabled()) return std::nullopt;
  const std::optional<std::int64_t> megabytes = PositiveNumber(kMemoryLimitVariable);
  if (!megabytes) return std::nullopt;
  // Mebibytes to bytes by a shift: 512 becomes 536870912.
  return static_cast<std::uint64_t>(*megabytes) << 20;
}

}  // namespace rastrel

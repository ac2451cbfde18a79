// Every exit code of the program, in one place: what a calling script can rely on. It sits
// in the lowest area because the signal watch (platform/interrupt.h) ends the process with
// codes of its own; every area above uses the same list.
#pragma once

namespace rastrel {

enum class ExitCode : int {
  Success = 0,      // help, version, or every collected file converted
  Incomplete = 1,   // a batch converted fewer files than it collected, or none
  Invalid = 2,      // a command-line or validation error ("Error: " line)
  CannotStart = 3,  // the work could not start: another copy runs, no window interface, ...
  // 128 + the signal number, as a shell reports a process that a signal ended, so scripts
  // need not tell our orderly end from the signal's own.
  HangUp = 129,       // SIGHUP: the terminal went away; ended at once
  Interrupted = 130,  // SIGINT: the files in hand finished, the rest not converted
  Terminated = 143,   // SIGTERM: ended at once
};

constexpr int ExitCodeValue(ExitCode code) { return static_cast<int>(code); }

inline constexpr ExitCode kExitCodes[] = {ExitCode::Success,     ExitCode::Incomplete, ExitCode::Invalid,
                                          ExitCode::CannotStart, ExitCode::HangUp,     ExitCode::Interrupted,
                                          ExitCode::Terminated};

// What each code tells a calling script, for the manual.
constexpr const char* ExitCodeMeaning(ExitCode code) {
  switch (code) {
    case ExitCode::Success:
      return "success: help, version, or a batch in which every collected file was converted";
    case ExitCode::Incomplete:
      return "a batch that converted fewer files than it was asked to, or collected none";
    case ExitCode::Invalid:
      return "a command-line or validation error (an \"Error: \" line)";
    case ExitCode::CannotStart:
      return "the work could not start: another copy is running, or the window interface is not available";
    case ExitCode::HangUp:
      return "ended at once by SIGHUP (the terminal went away)";
    case ExitCode::Interrupted:
      return "stopped by Ctrl+C (SIGINT): the files in hand were finished, the rest not converted; a second "
             "Ctrl+C ends at once";
    case ExitCode::Terminated:
      return "ended at once by SIGTERM";
  }
  return "";
}

}  // namespace rastrel

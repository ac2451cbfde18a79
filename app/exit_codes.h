// The exit codes under the names the console batch's run still uses; each one is taken
// from the single list in platform/exit_codes.h, so no code is defined twice.
#pragma once

#include "platform/exit_codes.h"

namespace rastrel {

inline constexpr int kExitSuccess = ExitCodeValue(ExitCode::Success);
inline constexpr int kExitIncomplete = ExitCodeValue(ExitCode::Incomplete);
inline constexpr int kExitInvalid = ExitCodeValue(ExitCode::Invalid);
inline constexpr int kExitCannotStart = ExitCodeValue(ExitCode::CannotStart);
inline constexpr int kInterruptedExitCode = ExitCodeValue(ExitCode::Interrupted);

}  // namespace rastrel

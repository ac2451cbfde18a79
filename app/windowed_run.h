// The windowed face: loads the window module beside the executable and hands it the run.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace rastrel {

struct ProcessFacts;

// The files and folders named on a command line without an input option (a file manager's
// "Open With"): every parameter that is not an option nor the value of one, made absolute
// against `workingFolder`.
std::vector<std::string> OpenWithPaths(const std::vector<std::string>& params,
                                       const std::string& workingFolder);

// Exit code 3 with a message when there is no display or the module cannot be loaded;
// otherwise the window runs until closed and the code is 0.
int WindowedRun(const std::vector<std::string>& params, const ProcessFacts& facts, Console& console);

}  // namespace rastrel

// What a console run says about its settings before it starts: the debug lines that echo
// every setting in use, in print order, with the places of the checks that stand between
// them. The echo only prints: whether a check fails is the batch's to say, and a failed
// check ends the lines at its place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/batch_check.h"
#include "settings/setting_table.h"
#include "settings/settings.h"

namespace rastrel {

enum class EchoStepKind {
  Line,   // a debug line: printed in debug mode only
  Check,  // where `check` stands: when it fails, nothing after it is printed
};

struct EchoStep {
  EchoStepKind kind = EchoStepKind::Line;
  std::string text;                      // Line only
  BatchCheck check = BatchCheck::Depth;  // Check only
  bool operator==(const EchoStep&) const = default;
};

// The steps from the input family's settings to the naming settings, in order.
// `inputFamily` is the product's input family ("tiff"), `conversionType` the output type
// ("jpg"). The lines are those of `table`'s rows.
std::vector<EchoStep> SettingsEchoSteps(const Settings& settings, std::string_view inputFamily,
                                        std::string_view conversionType,
                                        SettingTable table = ProductSettingTable());

// The lines printed before the place of `failed`: every line when no check failed (or the
// failed one has no place in the echo).
std::vector<std::string> EchoLinesBefore(const std::vector<EchoStep>& steps,
                                         std::optional<BatchCheck> failed);

}  // namespace rastrel

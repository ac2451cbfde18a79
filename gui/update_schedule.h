// When the window asks whether to look for a newer version.
#pragma once

#include <cstdint>
#include <optional>

namespace rastrel {

// Days between questions for `Update Range` 0..4 (1, 7, 30, 90, 180); none for 5 (never);
// 30 for any other value.
std::optional<int> UpdateIntervalDays(std::int32_t updateRange);

// True when the last question (`Update Date`, local-time seconds) plus the interval lies
// before `now`.
bool UpdateQuestionDue(std::int32_t updateRange, std::int32_t updateDate, std::int32_t now);

}  // namespace rastrel

#include "gui/update_schedule.h"

namespace rastrel {

std::optional<int> UpdateIntervalDays(std::int32_t updateRange) {
  switch (updateRange) {
    case 0:
      return 1;
    case 1:
      return 7;
    case 2:
      return 30;
    case 3:
      return 90;
    case 4:
      return 180;
    case 5:
      return std::nullopt;
    default:
      return 30;
  }
}

bool UpdateQuestionDue(std::int32_t updateRange, std::int32_t updateDate, std::int32_t now) {
  const std::optional<int> days = UpdateIntervalDays(updateRange);
  if (!days) return false;
  // 64 bits: a date near the end of the 32-bit range plus 180 days must not wrap.
  return std::int64_t{updateDate} + std::int64_t{*days} * 86400 < std::int64_t{now};
}

}  // namespace rastrel

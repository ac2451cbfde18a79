/*
 * Queries standard error: whether it is a terminal, its column width (the caller's fallback when
 * unreadable or zero), and writes whose failure is ignored.
 */
#include "platform/terminal.h"

#include "platform/pipe.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace rastrel {

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

int StandardErrorColumns(int fallback) {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return fallback;
  return size.ws_col;
}

void WriteStandardError(std::string_view bytes) { static_cast<void>(WriteAllBytes(STDERR_FILENO, bytes)); }

}  // namespace rastrel

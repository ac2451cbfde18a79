/*
 * Takes the watched signals on a thread of its own through a signalfd while the creating thread
 * keeps them blocked. The constructor blocks the signals, opens the signalfd and a wake pipe, then
 * starts the thread; `active_` is set only when every step succeeded, and any earlier failure
 * restores the saved mask so the signals act as usual. The destructor writes to the pipe to stop
 * the thread, joins it, drains pending signals, then restores the mask.
 */
#include "platform/interrupt.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/temporary_files.h"

namespace rastrel {

namespace {

constexpr int kWatchedSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Exit codes follow the shell's 128 + signal number rule, so a parent sees the same code as for a
// process the signal killed.
static_assert(ExitCodeValue(ExitCode::HangUp) == 128 + SIGHUP);
static_assert(ExitCodeValue(ExitCode::Interrupted) == 128 + SIGINT);
static_assert(ExitCodeValue(ExitCode::Terminated) == 128 + SIGTERM);

// A null new action only reads the current disposition and changes nothing.
bool InheritedAsIgnored(int signal) {
  struct sigaction current {};
  return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// _exit skips destructors and atexit handlers, which other threads may still be using; it runs on
// whichever thread took the signal.
[[noreturn]] void EndNow(int signal) {
  RemoveTrackedTemporaryFilesForExit();
  ::_exit(ExitCodeValue(ExitCodeForSignal(signal)));
}

}  // namespace

ExitCode ExitCodeForSignal(int signal) {
  switch (signal) {
    case SIGHUP:
      return ExitCode::HangUp;
    case SIGINT:
      return ExitCode::Interrupted;
    // SIGTERM and any signal not listed above end as Terminated.
    default:
      return ExitCode::Terminated;
  }
}

InterruptWatch::InterruptWatch(std::function<void()> onFirst) : onFirst_(std::move(onFirst)) {
  sigemptyset(&watched_);
  for (const int signal : kWatchedSignals) {
    if (!InheritedAsIgnored(signal)) sigaddset(&watched_, signal);
  }
  // Signals must be blocked before the signalfd exists, or they would still take their default
  // action; the old mask is kept to restore later.
  if (::pthread_sigmask(SIG_BLOCK, &watched_, &savedMask_) != 0) return;
  signals_.reset(::signalfd(-1, &watched_, SFD_CLOEXEC));
  int wake[2];
  if (!signals_ || ::pipe2(wake, O_CLOEXEC) != 0) {
    ::pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
    signals_.reset();
    return;
  }
  wakeRead_.reset(wake[0]);
  wakeWrite_.reset(wake[1]);
  // When the thread cannot start, `active_` stays false, so the destructor does nothing and the
  // descriptors simply close.
  try {
    thread_ = std::thread([this] { Watch(); });
  } catch (const std::system_error&) {
    // Without a watcher the signals keep their ordinary effect.
    ::pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
    return;
  }
  active_ = true;
}

InterruptWatch::~InterruptWatch() {
  if (!active_) return;
  const char stop = 0;
  // One byte makes the wake pipe readable and ends Watch's poll; the write is retried only when a
  // signal interrupted it.
  while (::write(wakeWrite_.get(), &stop, 1) < 0 && errno == EINTR) {
  }
  // Joined before draining so that the watcher no longer reads the signalfd at the same time.
  thread_.join();
  // A signal that arrived after the watch stopped is still pending; taken here it does
  // not end the process the moment the mask is restored. The batch is over by now.
  ::fcntl(signals_.get(), F_SETFL, O_NONBLOCK);
  signalfd_siginfo info{};
  while (::read(signals_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    // A late SIGINT is dropped, but a late SIGTERM or SIGHUP still ends the process with its code.
    if (info.ssi_signo != SIGINT) EndNow(static_cast<int>(info.ssi_signo));
  }
  ::pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
}

void InterruptWatch::Watch() {
  for (;;) {
    pollfd fds[2] = {{signals_.get(), POLLIN, 0}, {wakeRead_.get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The wake pipe is checked first, so a stop request wins over a signal that arrived together
    // with it.
    if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    signalfd_siginfo info{};
    const ssize_t n = ::read(signals_.get(), &info, sizeof info);
    if (n != static_cast<ssize_t>(sizeof info)) continue;
    const int signal = static_cast<int>(info.ssi_signo);
    // exchange returns the previous value: false on the first SIGINT, so only then does onFirst_
    // run; EndNow never returns, so every other case ends here.
    if (signal != SIGINT || interrupted_.exchange(true)) EndNow(signal);
    if (onFirst_) onFirst_();
  }
}

}  // namespace rastrel

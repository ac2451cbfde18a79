/*
 * Starts child programs with posix_spawn and keeps each one owned by a single ChildProcess. Spawn
 * builds an ordered list of file actions (the passed descriptors, standard input from /dev/null,
 * then the error and output redirections), resets signals, and assembles argv and envp before one
 * spawn call. A ChildProcess holds only the pid. Kill, WaitUntilEnded and Reap act on it, and Reap
 * is the step that clears it. The destructor and move assignment kill and reap any child still
 * owned, so a dropped object never leaves a zombie behind.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/unique_fd.h"

// The parent's environment, passed unchanged when no variables are added, or copied ahead of the
// added entries otherwise.
extern char** environ;

namespace rastrel {
namespace {

// Owners of the spawn attribute and file-action records.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  // Records whether init succeeded, so the destructor never destroys an uninitialised record.
  // Copying is deleted so that no record is destroyed twice.
  bool ok = false;
  SpawnActions() { ok = ::posix_spawn_file_actions_init(&actions) == 0; }
  ~SpawnActions() {
    if (ok) ::posix_spawn_file_actions_destroy(&actions);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

// Same pattern as SpawnActions, for the spawn attributes.
struct SpawnAttributes {
  posix_spawnattr_t attributes;
  bool ok = false;
  SpawnAttributes() { ok = ::posix_spawnattr_init(&attributes) == 0; }
  ~SpawnAttributes() {
    if (ok) ::posix_spawnattr_destroy(&attributes);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

// Turns a waitpid status into a ChildEnd. A status that is neither an exit nor a signal death
// leaves the default: not exited, signal 0.
ChildEnd FromWaitStatus(int status) {
  ChildEnd end;
  if (WIFEXITED(status)) {
    end.exited = true;
    end.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
  }
  return end;
}

}  // namespace

// Falls back to the bare number when strsignal gives no name.
std::string DescribeChildEnd(const ChildEnd& end) {
  if (end.exited) return "exit code " + std::to_string(end.exitCode);
  std::string text = "signal " + std::to_string(end.signal);
  if (const char* name = ::strsignal(end.signal)) text += std::string(" (") + name + ")";
  return text;
}

// A child this object already owns is killed and reaped before the other's pid is taken over. The
// self-check keeps a self-move from killing its own child.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    if (pid_ > 0) {
      Kill();
      Reap();
    }
    pid_ = std::exchange(other.pid_, -1);
  }
  return *this;
}

// Kill then Reap: the kill makes the blocking waitpid inside Reap return promptly.
ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    Kill();
    Reap();
  }
}

std::optional<ChildProcess> ChildProcess::Spawn(const SpawnRequest& request, std::string& error) {
  SpawnActions actions;
  SpawnAttributes attributes;
  if (!actions.ok || !attributes.ok) {
    error = "cannot prepare a process start";
    return std::nullopt;
  }
  // A descriptor already at its target number would keep its close-on-exec flag through
  // dup2; move every source out of the way of all targets first.
  std::vector<UniqueFd> moved;
  for (const auto& [from, to] : request.descriptors) {
    // The copy takes the lowest free number at or above 64. Close-on-exec makes the copy itself
    // vanish in the child, while dup2 there gives the target number a descriptor without that
    // flag.
    UniqueFd copy(::fcntl(from, F_DUPFD_CLOEXEC, 64));
    if (!copy) {
      error = std::string("cannot pass a descriptor: ") + std::strerror(errno);
      return std::nullopt;
    }
    ::posix_spawn_file_actions_adddup2(&actions.actions, copy.get(), to);
    // The copies must stay open until posix_spawn has run; UniqueFd closes them in the parent when
    // Spawn returns.
    moved.push_back(std::move(copy));
  }
  ::posix_spawn_file_actions_addopen(&actions.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (request.errorStream >= 0) {
    UniqueFd copy(::fcntl(request.errorStream, F_DUPFD_CLOEXEC, 64));
    if (!copy) {
      error = std::string("cannot pass a descriptor: ") + std::strerror(errno);
      return std::nullopt;
    }
    ::posix_spawn_file_actions_adddup2(&actions.actions, copy.get(), STDERR_FILENO);
    moved.push_back(std::move(copy));
  }
  // File actions run in order, so this copies the already redirected standard error. With
  // errorStream set, standard output lands on that descriptor too.
  if (request.outputToErrorStream)
    ::posix_spawn_file_actions_adddup2(&actions.actions, STDERR_FILENO, STDOUT_FILENO);

  // The child starts with every signal at its default and none blocked, whatever this
  // process ignores (a broken pipe) or blocks on its threads.
  sigset_t all;
  sigset_t none;
  ::sigfillset(&all);
  ::sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attributes.attributes, &all);
  ::posix_spawnattr_setsigmask(&attributes.attributes, &none);
  ::posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // argv needs non-const char pointers, so the words are copied into strings that outlive the
  // spawn call; argv[0] is the executable path.
  std::vector<std::string> words;
  words.push_back(request.executable);
  words.insert(words.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::vector<std::string> variables = request.environment;
  if (request.errorStream >= 0) {
    // glibc writes "double free or corruption" and its other fatal messages to the
    // controlling terminal unless this is set, whatever the standard error is.
    variables.emplace_back("LIBC_FATAL_STDERR_=1");
  }
  std::vector<char*> envp;
  // With nothing to add, envp stays empty and environ itself is passed.
  if (!variables.empty()) {
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) envp.push_back(*entry);
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
  }

  pid_t pid = -1;
  // posix_spawn, not posix_spawnp: the executable is taken as a path, with no PATH search. It
  // returns an error number rather than setting errno.
  const int result = ::posix_spawn(&pid, request.executable.c_str(), &actions.actions, &attributes.attributes,
                                   argv.data(), envp.empty() ? environ : envp.data());
  if (result != 0) {
    error = "cannot start " + request.executable + ": " + std::strerror(result);
    return std::nullopt;
  }
  return ChildProcess(pid);
}

void ChildProcess::Kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

// WNOWAIT leaves the child a zombie, so a later Reap still collects its status. Any failure other
// than EINTR returns the default ChildEnd. Only ended children are reported, so any si_code other
// than CLD_EXITED carries the ending signal in si_status.
ChildEnd ChildProcess::WaitUntilEnded() {
  ChildEnd end;
  if (pid_ <= 0) return end;
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) return end;
  }
  if (info.si_code == CLD_EXITED) {
    end.exited = true;
    end.exitCode = info.si_status;
  } else {
    end.signal = info.si_status;
  }
  return end;
}

// pid_ is cleared even when waitpid fails. Ownership then ends, and the returned ChildEnd stays at
// its defaults.
ChildEnd ChildProcess::Reap() {
  ChildEnd end;
  if (pid_ <= 0) return end;
  int status = 0;
  pid_t done = -1;
  do {
    done = ::waitpid(pid_, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done == pid_) end = FromWaitStatus(status);
  pid_ = -1;
  return end;
}

}  // namespace rastrel

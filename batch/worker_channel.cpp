#include "batch/worker_channel.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "batch/worker_process.h"
#include "platform/pipe.h"

namespace rastrel {

std::optional<WorkerChannel> WorkerChannel::Start(const WorkerLaunch& launch, const std::string& setupFrame,
                                                  std::string& error) {
  std::optional<Pipe> jobs = MakePipe();
  std::optional<Pipe> messages = MakePipe();
  std::optional<Pipe> errors = MakePipe();
  if (!jobs || !messages || !errors) {
    error = "cannot create the pipes of a worker process";
    return std::nullopt;
  }
  SpawnRequest request;
  request.executable = launch.executable;
  request.arguments = launch.arguments;
  request.descriptors = {{jobs->readEnd.get(), kWorkerJobDescriptor},
                         {messages->writeEnd.get(), kWorkerResultDescriptor}};
  // What the libraries print is the coordinator's to show, with -d only: never the terminal's.
  request.errorStream = errors->writeEnd.get();
  std::optional<ChildProcess> process = ChildProcess::Spawn(request, error);
  if (!process) return std::nullopt;

  WorkerChannel channel;
  channel.process_ = std::move(*process);
  channel.jobs_ = std::move(jobs->writeEnd);
  channel.messages_ = std::move(messages->readEnd);
  channel.errors_ = std::move(errors->readEnd);
  SetNonBlocking(channel.errors_.get());
  // The worker's ends now live in the worker only, so that its death closes them.
  jobs->readEnd.reset();
  messages->writeEnd.reset();
  errors->writeEnd.reset();
  // A worker that dies before it has read the setup shows as an end of its messages.
  channel.Send(setupFrame);
  return channel;
}

bool WorkerChannel::Send(const std::string& frame) { return jobs_ && WriteAllBytes(jobs_.get(), frame); }

bool WorkerChannel::Receive(std::vector<Frame>& frames) {
  std::array<char, 1 << 16> chunk{};
  const ssize_t n = ReadSomeBytes(messages_.get(), chunk);
  if (n > 0) buffer_.Append(std::span<const char>(chunk.data(), static_cast<std::size_t>(n)));
  while (std::optional<Frame> frame = buffer_.Next()) frames.push_back(std::move(*frame));
  return n > 0 && !buffer_.broken();
}

// Enough for any library's message; a worker that prints on and on is cut short.
constexpr std::size_t kMostErrorText = 16 << 10;

void WorkerChannel::ReadErrors() {
  std::array<char, 4096> chunk{};
  while (errors_) {
    const ssize_t n = ReadSomeBytes(errors_.get(), chunk);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      errors_.reset();  // the worker has ended
      return;
    }
    const std::size_t room = kMostErrorText - std::min(kMostErrorText, errorText_.size());
    errorText_.append(chunk.data(), std::min(room, static_cast<std::size_t>(n)));
    if (static_cast<std::size_t>(n) > room) errorTextCut_ = true;
  }
}

std::vector<std::string> WorkerChannel::TakeErrorLines() {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < errorText_.size()) {
    std::size_t end = errorText_.find('\n', start);
    if (end == std::string::npos) end = errorText_.size();
    std::string line = errorText_.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back("worker's standard error: " + line);
    start = end + 1;
  }
  if (std::exchange(errorTextCut_, false)) lines.push_back("worker's standard error: (more left out)");
  errorText_.clear();
  return lines;
}

ChildEnd WorkerChannel::Finish() {
  jobs_.reset();
  messages_.reset();
  errors_.reset();
  return process_.Reap();
}

}  // namespace rastrel

#include "platform/temporary_owner.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/filesystem.h"
#include "platform/unique_dir.h"

namespace rastrel {
namespace {

// Field 22 of /proc/<pid>/stat is the 20th after the command name's closing parenthesis.
constexpr int kStartTimeFieldAfterName = 22 - 3;

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::uint32_t ThisHost() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
  // Containers on one machine may share a host name while each sees its own process ids:
  // a process id is only meaningful together with its namespace.
  std::string identity = name;
  char space[128] = {};
  const ssize_t length = ::readlink("/proc/self/ns/pid", space, sizeof space - 1);
  if (length > 0) identity.append("/").append(space, static_cast<std::size_t>(length));
  return ShortHash(identity);
}

std::uint32_t ThisBoot() {
  const std::optional<std::string> id = ReadWholeFile("/proc/sys/kernel/random/boot_id");
  if (!id) return 0;
  const std::string trimmed = Trimmed(*id);
  return trimmed.empty() ? 0 : ShortHash(trimmed);
}

std::optional<std::uint64_t> StartTimeOf(const std::string& process) {
  const std::optional<std::string> stat = ReadWholeFile("/proc/" + process + "/stat");
  if (!stat) return std::nullopt;
  return StartTimeFromStat(*stat);
}

ProcessSighting LookAtProcess(long processId) {
  // Never 0 or negative: those would name process groups, which nothing can judge.
  if (processId <= 0) return {true, std::nullopt};
  if (::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH) return {false, std::nullopt};
  // It exists (or belongs to someone we may not signal); its start time may still be
  // unreadable, or it may end right now: either way it is not judged gone.
  return {true, StartTimeOf(std::to_string(processId))};
}

// This process as an owner, read once: the name a file is given must not change while the
// process runs, or the process would no longer find its own files.
const TemporaryOwner& ThisProcess() {
  static const TemporaryOwner self = [] {
    TemporaryOwner owner;
    owner.host = ThisHost();
    owner.boot = ThisBoot();
    owner.processId = static_cast<long>(::getpid());
    owner.startTime = StartTimeOf("self").value_or(0);
    return owner;
  }();
  return self;
}

struct AdoptedOwner {
  std::mutex mutex;
  std::optional<TemporaryOwner> owner;
};

AdoptedOwner& Adopted() {
  // Never destroyed: a thread may still write a file while the process ends.
  static AdoptedOwner* adopted = new AdoptedOwner;
  return *adopted;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string FormatTemporaryOwner(const TemporaryOwner& owner) {
  char text[64];
  std::snprintf(text, sizeof text, "%08x.%08x.%ld.%llu", static_cast<unsigned>(owner.host),
                static_cast<unsigned>(owner.boot), owner.processId,
                static_cast<unsigned long long>(owner.startTime));
  return text;
}

std::optional<TemporaryOwner> ParseTemporaryOwner(std::string_view text) {
  std::string_view fields[4];
  std::size_t count = 0;
  for (std::size_t from = 0;;) {
    const std::size_t dot = text.find('.', from);
    if (count == 4) return std::nullopt;
    fields[count++] = text.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from);
    if (dot == std::string_view::npos) break;
    from = dot + 1;
  }
  if (count != 4) return std::nullopt;
  TemporaryOwner owner;
  if (!ParseNumber(fields[0], owner.host, 16) || !ParseNumber(fields[1], owner.boot, 16) ||
      !ParseNumber(fields[2], owner.processId, 10) || !ParseNumber(fields[3], owner.startTime, 10) ||
      owner.processId <= 0) {
    return std::nullopt;
  }
  // Only the one spelling this program writes: no leading zeros, no capitals.
  if (FormatTemporaryOwner(owner) != text) return std::nullopt;
  return owner;
}

std::optional<TemporaryOwner> TemporaryFileOwner(std::string_view fileName) {
  if (!fileName.starts_with(kTemporaryFilePrefix)) return std::nullopt;
  const std::string_view rest = fileName.substr(kTemporaryFilePrefix.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash + 1 == rest.size()) return std::nullopt;
  return ParseTemporaryOwner(rest.substr(0, dash));
}

bool OwnerIsGone(const TemporaryOwner& owner, const OwnerFacts& facts) {
  // Another machine's process ids say nothing here; its own runs clean up after it.
  if (owner.host != facts.host || facts.boot == 0 || owner.boot == 0) return false;
  if (owner.boot != facts.boot) return true;
  if (!facts.look) return false;
  const ProcessSighting sighting = facts.look(owner.processId);
  if (!sighting.exists) return true;
  return owner.startTime != 0 && sighting.startTime && *sighting.startTime != owner.startTime;
}

std::uint32_t ShortHash(std::string_view text) {
  // FNV-1a: stable across builds and machines, which std::hash is not.
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash == 0 ? 1 : hash;
}

std::optional<std::uint64_t> StartTimeFromStat(std::string_view stat) {
  // The command name is in parentheses and may itself hold spaces and parentheses.
  const std::size_t close = stat.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::size_t at = close + 1;
  for (int field = 0;; ++field) {
    while (at < stat.size() && stat[at] == ' ') ++at;
    if (at >= stat.size()) return std::nullopt;
    std::size_t end = stat.find_first_of(" \n", at);
    if (end == std::string_view::npos) end = stat.size();
    if (field == kStartTimeFieldAfterName) {
      std::uint64_t value = 0;
      if (!ParseNumber(stat.substr(at, end - at), value, 10)) return std::nullopt;
      return value;
    }
    at = end;
  }
}

TemporaryOwner CurrentTemporaryOwner() {
  AdoptedOwner& adopted = Adopted();
  std::lock_guard lock(adopted.mutex);
  return adopted.owner.value_or(ThisProcess());
}

std::string CurrentTemporaryOwnerText() { return FormatTemporaryOwner(CurrentTemporaryOwner()); }

bool AdoptTemporaryOwner(std::string_view text) {
  const std::optional<TemporaryOwner> owner = ParseTemporaryOwner(text);
  if (!owner) return false;
  AdoptedOwner& adopted = Adopted();
  std::lock_guard lock(adopted.mutex);
  adopted.owner = *owner;
  return true;
}

OwnerFacts SystemOwnerFacts() {
  const TemporaryOwner& self = ThisProcess();
  return OwnerFacts{self.host, self.boot, LookAtProcess};
}

std::optional<int> RemoveAbandonedTemporaryFiles(const std::string& folder, const OwnerFacts& facts) {
  const UniqueDir dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return std::nullopt;
  // Names first, removals after: a listing is not disturbed by its own removals.
  std::vector<std::pair<std::string, TemporaryOwner>> candidates;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (entry->d_type == DT_DIR) continue;
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kTemporaryFilePrefix)) continue;
    const std::optional<TemporaryOwner> owner = TemporaryFileOwner(name);
    if (owner && owner->host == facts.host) candidates.emplace_back(name, *owner);
  }
  int removed = 0;
  std::vector<std::pair<TemporaryOwner, bool>> judged;
  for (const auto& [name, owner] : candidates) {
    bool gone = false;
    const auto known =
        std::find_if(judged.begin(), judged.end(), [&](const auto& j) { return j.first == owner; });
    if (known != judged.end()) {
      gone = known->second;
    } else {
      gone = OwnerIsGone(owner, facts);
      judged.emplace_back(owner, gone);
    }
    if (gone && ::unlinkat(::dirfd(dir.get()), name.c_str(), 0) == 0) ++removed;
  }
  return removed;
}

void AbandonedTemporarySweep::Visit(const std::string& folder) {
  std::string key = folder.empty() ? "./" : folder;
  if (key.back() != '/') key.push_back('/');
  if (swept_.contains(key)) return;
  // A folder that cannot be listed yet (not created so far) is tried again next time.
  if (RemoveAbandonedTemporaryFiles(key, SystemOwnerFacts())) swept_.insert(std::move(key));
}

}  // namespace rastrel

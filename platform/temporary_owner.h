// The owner written into every temporary file name, so that a later batch can tell the
// debris of a process that is gone (killed outright, or running before the last reboot)
// from a file a live process is still writing, and remove only the former.
//
// The owner is the process that answers for the file: a worker process writes under its
// coordinator's name, because the coordinator moves the file into place and outlives the
// worker. A folder may be shared by several machines, and a process id means something only
// on the machine and boot it was given out on; a process id can also be reused, which the
// start time of the process tells apart.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace rastrel {

struct TemporaryOwner {
  std::uint32_t host = 0;  // short hash of the host name (and of the process-id namespace)
  std::uint32_t boot = 0;  // short hash of the boot id; 0 when unknown
  long processId = 0;
  std::uint64_t startTime = 0;  // clock ticks from boot to the process's start; 0 when unknown

  bool operator==(const TemporaryOwner&) const = default;
};

// "hhhhhhhh.bbbbbbbb.<process id>.<start time>": no '-', so that it ends at the first '-' of
// a temporary file name.
std::string FormatTemporaryOwner(const TemporaryOwner& owner);
std::optional<TemporaryOwner> ParseTemporaryOwner(std::string_view text);
// The owner in a temporary file name (kTemporaryFilePrefix + owner + "-" ...); none for any
// other name, such as another program's file or a temporary file without an owner.
std::optional<TemporaryOwner> TemporaryFileOwner(std::string_view fileName);

// What this system says about a process id.
struct ProcessSighting {
  bool exists = false;
  std::optional<std::uint64_t> startTime;  // none when it cannot be read
};

// What judging an owner needs to know about this system; tests make their own.
struct OwnerFacts {
  std::uint32_t host = 0;
  std::uint32_t boot = 0;  // 0: unknown, and then nothing is judged gone
  std::function<ProcessSighting(long processId)> look;
};

// Whether the owner is certainly gone: it ran on this host, and either before the current
// boot, or its process has ended, or its process id now belongs to a later process. An owner
// on another host is never judged, nor one whose boot or start time is unknown.
bool OwnerIsGone(const TemporaryOwner& owner, const OwnerFacts& facts);

// A 32-bit hash of `text` that is never 0 (0 stands for "unknown").
std::uint32_t ShortHash(std::string_view text);
// Field 22 (the start time) of the text of /proc/<pid>/stat.
std::optional<std::uint64_t> StartTimeFromStat(std::string_view stat);

// The owner this process names its temporary files with: itself, unless it adopted another.
TemporaryOwner CurrentTemporaryOwner();
std::string CurrentTemporaryOwnerText();
// A worker process writes under the owner its coordinator gave it (FormatTemporaryOwner
// text). False, and nothing changes, when the text is not an owner.
bool AdoptTemporaryOwner(std::string_view text);
// This system as it is now.
OwnerFacts SystemOwnerFacts();

// Removes the temporary files in `folder` whose owner is gone (judged with `facts`); returns
// how many. Only names are listed, so that a folder with many files costs one listing.
// None when the folder cannot be listed.
std::optional<int> RemoveAbandonedTemporaryFiles(const std::string& folder, const OwnerFacts& facts);

// Removes abandoned temporary files from each folder once: the first time it is visited.
class AbandonedTemporarySweep {
 public:
  void Visit(const std::string& folder);

 private:
  std::set<std::string> swept_;
};

}  // namespace rastrel

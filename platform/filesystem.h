// File-system access for the rest of the program. Paths are byte strings with '/' as
// the separator; nothing here throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rastrel {

inline constexpr std::int64_t kFileMissing = -1;
inline constexpr std::int64_t kFileIsFolder = -2;

// Size in bytes, or kFileMissing / kFileIsFolder.
std::int64_t FileSize(const std::string& path);
// Why `path` cannot be taken as a file to read: the system's words when it cannot be
// looked up or opened ("No such file or directory", "Permission denied", "File name too
// long"), "is a folder", "is not a regular file", "is empty"; empty when it can.
std::string FileReadProblem(const std::string& path);
// The system's text for an error number, e.g. "No space left on device".
std::string SystemErrorText(int errorNumber);
bool IsFolder(const std::string& path);

enum class PathKind {
  Missing,  // nothing can be seen there
  File,     // anything that is not a folder
  Folder,
};
struct PathLook {
  PathKind kind = PathKind::Missing;
  std::string reason;  // Missing only: the system's words for why ("No such file or directory")
};
// What is at `path`, links followed. A path ending in '/' is a folder or Missing.
PathLook LookAtPath(const std::string& path);

struct DirEntry {
  std::string name;
  bool isFolder = false;  // links are followed
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};
// Every entry except "." and "..", in the order the file system lists them. Empty when
// the folder cannot be read; then `error`, when given, says why.
std::vector<DirEntry> ListFolder(const std::string& folder, std::string* error = nullptr);
// Device and inode of a folder, to recognise one reached twice through links.
std::optional<std::pair<std::uint64_t, std::uint64_t>> FolderIdentity(const std::string& folder);

// One level; true when it exists afterwards. `error`, when given, receives the reason.
bool CreateFolder(const std::string& path, std::string* error = nullptr);

std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes the bytes to a temporary file in the target's folder and renames it over the
// target only after a complete, flushed write; on failure the target is untouched and
// the temporary file is gone.
// `error`, when given, receives the system's reason for a failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// Every temporary file of an atomic write starts with this name, so that a folder walk
// can tell it from an input.
inline constexpr std::string_view kTemporaryFilePrefix = ".~rastrel-";

// The first half of an atomic write, for a writer whose file is moved into place by someone
// else: the complete bytes (flushed to the disk unless `flush` is false) under kTemporaryFilePrefix + owner +
// "-" + tag + "-" + a unique part (owner: platform/temporary_owner.h), in the folder of `path`. Returns the
// temporary path; on failure nothing is left behind.
std::optional<std::string> WriteTemporaryFileBeside(const std::string& path, std::string_view bytes,
                                                    std::string_view tag, std::string* error = nullptr,
                                                    bool flush = true);
// The second half: renames `temp` over `path`; on failure the temporary file is removed.
// Either way a tracked temporary file (platform/temporary_files.h) is forgotten.
bool MoveTemporaryFileInPlace(const std::string& temp, const std::string& path, std::string* error = nullptr);

// Writes out everything cached for the file systems that hold `folders`, each file system
// once: a batch that did not flush each file (`flush` false above) makes all of its outputs
// durable in one step at its end, instead of waiting for the disk once per file.
bool SyncFileSystemsOf(const std::vector<std::string>& folders, std::string* error = nullptr);

enum class MoveOutcome { Moved, Exists, Failed };
// The same, but never over an existing file: when `path` exists (or appears meanwhile) the
// answer is Exists and `temp` stays where it is, for the caller to try another name or
// remove. On Failed the temporary file is removed.
MoveOutcome MoveTemporaryFileBesideExisting(const std::string& temp, const std::string& path,
                                            std::string* error = nullptr);
// True when nothing is left at `path`.
bool RemoveFile(const std::string& path);
// Removes the temporary files that writes with `tag`, under this process's owner, left in
// `folder` (a writer that died before it finished); returns how many. An empty tag removes
// nothing.
int RemoveTemporaryFilesTagged(const std::string& folder, std::string_view tag);

// Last-modification time in whole seconds since the epoch (UTC), or nullopt.
std::optional<std::int64_t> ModificationTime(const std::string& path);
bool SetModificationTime(const std::string& path, std::int64_t secondsSinceEpoch);

bool IsAbsolutePath(std::string_view path);
std::string CurrentFolder();  // ends in '/'

}  // namespace rastrel

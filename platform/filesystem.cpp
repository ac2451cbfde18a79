/*
 * Thin wrappers over POSIX file calls: stat-based queries, folder listing, and writing files by
 * way of a temporary name beside the target. Each temporary file is named with the shared prefix,
 * this process's owner text and an optional tag. It is tracked while in progress and forgotten
 * once it is moved into place or removed. Failures give the system error text through an optional
 * string pointer, which a null pointer silently skips.
 */
#include "platform/filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

#include "platform/pipe.h"
#include "platform/temporary_files.h"
#include "platform/temporary_owner.h"
#include "platform/unique_dir.h"
#include "platform/unique_fd.h"

namespace rastrel {

// Empty paths count as missing without calling stat. stat follows symbolic links, so a link to a
// folder reports kFileIsFolder.
std::int64_t FileSize(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return kFileMissing;
  if (S_ISDIR(st.st_mode)) return kFileIsFolder;
  return static_cast<std::int64_t>(st.st_size);
}

bool IsFolder(const std::string& path) { return FileSize(path) == kFileIsFolder; }

std::string SystemErrorText(int errorNumber) {
  char buffer[256];
  // The GNU variant: returns the text, which may or may not be in the buffer.
  return ::strerror_r(errorNumber, buffer, sizeof buffer);
}

namespace {

void SetError(std::string* error, int errorNumber) {
  if (error != nullptr) *error = SystemErrorText(errorNumber);
}

}  // namespace

// An empty path is reported as ENOENT. When stat fails, kind keeps its default and reason holds
// the error text.
PathLook LookAtPath(const std::string& path) {
  PathLook look;
  struct stat st {};
  if (path.empty()) {
    look.reason = SystemErrorText(ENOENT);
  } else if (::stat(path.c_str(), &st) != 0) {
    look.reason = SystemErrorText(errno);
  } else {
    look.kind = S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
  }
  return look;
}

// An empty result means a readable, non-empty regular file. The open comes before the size check,
// so an empty file that cannot be opened reports the open error rather than "is empty".
std::string FileReadProblem(const std::string& path) {
  struct stat st {};
  if (path.empty()) return SystemErrorText(ENOENT);
  if (::stat(path.c_str(), &st) != 0) return SystemErrorText(errno);
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  // Opened, not judged by the mode bits: access lists and the rights of root decide.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return SystemErrorText(errno);
  if (st.st_size == 0) return "is empty";
  return {};
}

// An empty folder name means the current folder. fstatat follows links relative to the open
// folder. An entry it cannot stat keeps the defaults for isFolder, device and inode.
std::vector<DirEntry> ListFolder(const std::string& folder, std::string* error) {
  std::vector<DirEntry> entries;
  const UniqueDir dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) {
    SetError(error, errno);
    return entries;
  }
  const int dirFd = ::dirfd(dir.get());
  while (const dirent* e = ::readdir(dir.get())) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry;
    entry.name = std::move(name);
    struct stat st {};
    if (::fstatat(dirFd, e->d_name, &st, 0) == 0) {
      entry.isFolder = S_ISDIR(st.st_mode);
      entry.device = static_cast<std::uint64_t>(st.st_dev);
      entry.inode = static_cast<std::uint64_t>(st.st_ino);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Device and inode identify a folder whatever path reaches it: two paths to the same folder give
// the same pair.
std::optional<std::pair<std::uint64_t, std::uint64_t>> FolderIdentity(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return std::make_pair(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
}

// The mode 0777 is reduced by the umask. An existing folder counts as success, and an existing
// non-folder is reported as ENOTDIR.
bool CreateFolder(const std::string& path, std::string* error) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  const int failure = errno;
  if (failure == EEXIST) {
    if (IsFolder(path)) return true;
    SetError(error, ENOTDIR);
    return false;
  }
  SetError(error, failure);
  return false;
}

// Reads in 64 KiB chunks until end of file, retrying EINTR. An empty file gives an empty string,
// not nullopt.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return std::nullopt;
  std::string data;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

namespace {

// Keeps the trailing slash, so "a/b.png" gives "a/" and "b.png" gives "", which puts the temporary
// file in the current folder.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Read without changing it: umask() itself would race with other threads creating files.
mode_t ProcessUmask() {
  // Computed once per process. If no Umask line is found, 022 is assumed.
  static const mode_t mask = [] {
    mode_t value = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
      char line[256];
      while (std::fgets(line, sizeof line, status)) {
        unsigned parsed = 0;
        if (std::sscanf(line, "Umask: %o", &parsed) == 1) {
          value = static_cast<mode_t>(parsed);
          break;
        }
      }
      std::fclose(status);
    }
    return value;
  }();
  return mask;
}

// The complete, flushed bytes under a temporary name, remembered as debris to remove if
// the process is ended before the caller is done with it.
std::optional<std::string> WriteTrackedTemporaryFile(const std::string& path, std::string_view bytes,
                                                     std::string_view tag, std::string* error,
                                                     bool flush = true) {
  // The temporary name starts with ".~" so that a folder walk never mistakes it for an input,
  // and names its owner so that a later batch can remove it if the owner dies first.
  std::string temp = FolderOf(path) + std::string(kTemporaryFilePrefix) + CurrentTemporaryOwnerText() + '-';
  if (!tag.empty()) temp.append(tag).push_back('-');
  temp += "XXXXXX";
  UniqueFd fd = CreateTrackedTemporaryFile(temp);
  if (!fd) {
    SetError(error, errno);
    return std::nullopt;
  }
  // mkostemp creates 0600; give the file the mode an ordinary create would have.
  const bool ok = WriteAllBytes(fd.get(), bytes) && ::fchmod(fd.get(), 0666 & ~ProcessUmask()) == 0 &&
                  (!flush || ::fsync(fd.get()) == 0);
  // errno is captured before close can overwrite it. If only close fails, close's own errno is
  // reported.
  int failure = ok ? 0 : errno;
  // release() hands the descriptor to an explicit close whose result is checked, and UniqueFd does
  // not close it again.
  const bool closed = ::close(fd.release()) == 0;
  if (failure == 0 && !closed) failure = errno;
  if (!ok || !closed) {
    SetError(error, failure);
    ::unlink(temp.c_str());
    ForgetTrackedTemporaryFile(temp);
    return std::nullopt;
  }
  return temp;
}

}  // namespace

std::optional<std::string> WriteTemporaryFileBeside(const std::string& path, std::string_view bytes,
                                                    std::string_view tag, std::string* error, bool flush) {
  std::optional<std::string> temp = WriteTrackedTemporaryFile(path, bytes, tag, error, flush);
  // Handed over complete: whoever moves it into place answers for it from now on.
  if (temp) ForgetTrackedTemporaryFile(*temp);
  return temp;
}

// The temporary file sits in the target's folder, so rename replaces the target in one step. The
// name is forgotten whether or not the move worked.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  const std::optional<std::string> temp = WriteTrackedTemporaryFile(path, bytes, {}, error);
  if (!temp) return false;
  const bool moved = ::rename(temp->c_str(), path.c_str()) == 0;
  if (!moved) {
    SetError(error, errno);
    ::unlink(temp->c_str());
  }
  ForgetTrackedTemporaryFile(*temp);
  return moved;
}

bool MoveTemporaryFileInPlace(const std::string& temp, const std::string& path, std::string* error) {
  const bool moved = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!moved) {
    SetError(error, errno);
    ::unlink(temp.c_str());
  }
  ForgetTrackedTemporaryFile(temp);
  return moved;
}

// One syncfs per device. For example, three folders on two file systems cost two calls. Folders
// that cannot be stat'd are skipped, and only the first error's text is kept.
bool SyncFileSystemsOf(const std::vector<std::string>& folders, std::string* error) {
  std::set<dev_t> synced;
  bool ok = true;
  for (const std::string& folder : folders) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !synced.insert(st.st_dev).second) continue;
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd || ::syncfs(fd.get()) != 0) {
      if (ok) SetError(error, errno);
      ok = false;
    }
  }
  return ok;
}

// On Exists the temporary file is neither removed nor forgotten, so the caller can still try
// another name.
MoveOutcome MoveTemporaryFileBesideExisting(const std::string& temp, const std::string& path,
                                            std::string* error) {
  // One step, so that a file appearing between a look and the move is never replaced.
  int result = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  // EINVAL or ENOSYS means the file system or kernel lacks RENAME_NOREPLACE.
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without that rename: a hard link fails the same way on an existing name.
    result = ::link(temp.c_str(), path.c_str());
    if (result == 0) ::unlink(temp.c_str());
  }
  if (result == 0) {
    ForgetTrackedTemporaryFile(temp);
    return MoveOutcome::Moved;
  }
  // errno is that of whichever call failed last: the rename, or the link in the fallback.
  if (errno == EEXIST) return MoveOutcome::Exists;
  SetError(error, errno);
  ::unlink(temp.c_str());
  ForgetTrackedTemporaryFile(temp);
  return MoveOutcome::Failed;
}

// A file already gone counts as removed.
bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

// Only files of this process's owner with this exact tag match. An empty tag removes nothing, so
// untagged temporary files are never swept. Returns how many files were unlinked.
int RemoveTemporaryFilesTagged(const std::string& folder, std::string_view tag) {
  if (tag.empty()) return 0;
  std::string start = std::string(kTemporaryFilePrefix) + CurrentTemporaryOwnerText() + '-';
  start.append(tag).push_back('-');
  int removed = 0;
  for (const DirEntry& entry : ListFolder(folder)) {
    if (entry.isFolder || !entry.name.starts_with(start)) continue;
    std::string full = folder;
    if (!full.empty() && full.back() != '/') full.push_back('/');
    if (::unlink((full + entry.name).c_str()) == 0) ++removed;
  }
  return removed;
}

// Whole seconds only; the nanoseconds are dropped.
std::optional<std::int64_t> ModificationTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

// The nanoseconds are set to zero, and symbolic links are followed.
bool SetModificationTime(const std::string& path, std::int64_t secondsSinceEpoch) {
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // the access time is never changed
  times[1].tv_sec = static_cast<time_t>(secondsSinceEpoch);
  times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

// The result always ends in '/'. When getcwd fails, the root is returned instead.
std::string CurrentFolder() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return "/";
  std::string folder = buffer;
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace rastrel

#include "formats/input_collection.h"

#include "platform/ascii.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "formats/file_name.h"
#include "formats/format_registry.h"
#include "platform/bounded_read.h"
#include "platform/filesystem.h"
#include "platform/line_reader.h"

namespace rastrel {
namespace {

int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A folder's entries in name order, letters compared without case and then byte for byte:
// the order a file manager shows and the one "%n%" numbers follow, the same on every run
// whatever order the file system keeps them in.
std::vector<DirEntry> ListFolderInNameOrder(const std::string& folder, std::string* error = nullptr) {
  std::vector<DirEntry> entries = ListFolder(folder, error);
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
    const int folded = CompareFolded(a.name, b.name);
    return folded != 0 ? folded < 0 : a.name < b.name;
  });
  return entries;
}

std::string WithTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Walks folder trees for one import. Folders are remembered by device and inode, so a
// link back up the tree, or two links to one folder, cannot make the walk endless or add
// the same files under several names.
class FolderWalk {
 public:
  explicit FolderWalk(InputCollection& collection) : collection_(collection) {}

  // False when the folder cannot be identified or was met before: it is not to be walked.
  bool Enter(const std::string& folder) {
    const auto identity = FolderIdentity(folder);
    return identity && FirstVisit(identity->first, identity->second);
  }

  int Walk(const std::string& root) {
    if (!Enter(root)) return 0;

    struct Level {
      std::string folder;  // ends in '/'
      std::vector<DirEntry> entries;
      std::size_t next = 0;
    };
    // An explicit stack: the depth of a tree is the file system's business, not the
    // thread stack's.
    std::vector<Level> stack;
    stack.push_back({root, List(root), 0});
    int added = 0;
    while (!stack.empty()) {
      Level& level = stack.back();
      if (level.next == level.entries.size()) {
        stack.pop_back();
        continue;
      }
      const DirEntry& entry = level.entries[level.next++];
      std::string path = level.folder + entry.name;
      if (!entry.isFolder) {
        if (AddInputFile(collection_, path)) ++added;
      } else if (FirstVisit(entry.device, entry.inode)) {
        path += '/';
        std::vector<DirEntry> entries = List(path);
        stack.push_back({std::move(path), std::move(entries), 0});  // `level` is stale now
      }
    }
    return added;
  }

  // The folder's entries; one that cannot be listed is recorded as skipped.
  std::vector<DirEntry> List(const std::string& folder) {
    std::string error;
    std::vector<DirEntry> entries = ListFolderInNameOrder(folder, &error);
    if (entries.empty() && !error.empty()) collection_.skipped.push_back({folder, std::move(error)});
    return entries;
  }

 private:
  struct Identity {
    std::uint64_t device;
    std::uint64_t inode;
    bool operator==(const Identity&) const = default;
  };
  struct IdentityHash {
    std::size_t operator()(const Identity& id) const {
      return std::hash<std::uint64_t>()(id.inode) ^ (std::hash<std::uint64_t>()(id.device) << 1);
    }
  };

  bool FirstVisit(std::uint64_t device, std::uint64_t inode) {
    return visited_.insert({device, inode}).second;
  }

  InputCollection& collection_;
  std::unordered_set<Identity, IdentityHash> visited_;
};

void AddToResult(BatchStatus& status, int added) {
  status.Modify([added](BatchProgress& progress) { progress.resultCount += added; });
}

void CountTopLevelEntry(BatchStatus& status) {
  status.Modify([](BatchProgress& progress) { ++progress.progressCount; });
}

// The first bytes of a TIFF file, classic or big, in either byte order.
bool StartsLikeTiff(const std::string& path) {
  const std::optional<BoundedRead> head = ReadFileUpTo(path, 4);
  if (!head) return false;
  using namespace std::string_view_literals;
  for (const std::string_view magic : {"II*\0"sv, "MM\0*"sv, "II+\0"sv, "MM\0+"sv}) {
    if (head->bytes == magic) return true;
  }
  return false;
}

}  // namespace

namespace {

bool AddFile(InputCollection& collection, const std::string& path, bool byContent) {
  // Cheapest refusals first.
  if (FileNameOf(path).starts_with(kTemporaryFilePrefix)) return false;
  const std::string extension = LowerExtension(path);
  const bool sniff = byContent && extension.empty();
  if (!sniff && !IsAcceptedExtension(extension)) return false;
  if (collection.inputs.Contains(path)) return false;
  // Empty, missing or not a file at all (a folder, a pipe): nothing to convert. The reason is
  // looked up only then, so the walk of a sound tree costs no more than it did.
  if (FileSize(path) <= 0) {
    collection.skipped.push_back({path, FileReadProblem(path)});
    return false;
  }
  // Read only now that it is known to hold something: opening a pipe would wait for a writer.
  if (sniff && !StartsLikeTiff(path)) return false;
  if (collection.oncePerFile) {
    const std::optional<FileIdentity> identity = IdentifyFile(path);
    if (identity && !collection.addedFiles.insert(*identity).second) return false;
  }
  collection.inputs.Add(path, RelativeSubfolder(path, collection.inputFolder));
  if (collection.onAdded) collection.onAdded(path, collection.inputFolder);
  return true;
}

}  // namespace

bool AddInputFile(InputCollection& collection, const std::string& path) {
  return AddFile(collection, path, false);
}

bool AddNamedInputFile(InputCollection& collection, const std::string& path) {
  return AddFile(collection, path, true);
}

std::string RelativeSubfolder(std::string_view path, std::string_view inputFolder) {
  if (path.empty() || inputFolder.empty()) return {};
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  const std::string_view folder = path.substr(0, slash + 1);
  // Only a leading match counts: the input folder's text somewhere inside another path
  // says nothing about where the file lies.
  if (!folder.starts_with(inputFolder)) return {};
  return std::string(folder.substr(inputFolder.size()));
}

int WalkInputFolder(InputCollection& collection, const std::string& folder) {
  FolderWalk walk(collection);
  return walk.Walk(WithTrailingSlash(folder));
}

void ImportFolder(InputCollection& collection, BatchStatus& status) {
  int added = 0;
  if (!collection.inputFolder.empty()) {
    // Relative subfolders are cut from paths built on the input folder, so it must end in
    // the separator those paths have after it.
    collection.inputFolder = WithTrailingSlash(std::move(collection.inputFolder));
    const std::string& root = collection.inputFolder;
    FolderWalk walk(collection);
    // The root counts as visited, so a link inside the tree that leads back to it ends.
    const std::vector<DirEntry> entries = walk.Enter(root) ? walk.List(root) : std::vector<DirEntry>{};
    for (const DirEntry& entry : entries) {
      if (!status.KeepGoing()) break;
      CountTopLevelEntry(status);
      const std::string path = root + entry.name;
      if (entry.isFolder) {
        added += walk.Walk(path + '/');
      } else if (AddInputFile(collection, path)) {
        ++added;
      }
    }
  }
  AddToResult(status, added);
}

void ImportList(InputCollection& collection, const std::string& listPath, BatchStatus& status) {
  int added = 0;
  LineReader reader;
  if (!reader.Open(listPath)) {
    std::string problem = FileReadProblem(listPath);
    collection.skipped.push_back(
        {listPath, problem.empty() ? "the list cannot be read" : std::move(problem)});
  } else {
    FolderWalk walk(collection);
    std::string line;
    bool truncated = false;
    bool first = true;
    std::size_t lineNumber = 0;
    while (status.KeepGoing() && reader.Next(line, truncated)) {
      ++lineNumber;
      if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
      first = false;
      line = std::string(TrimSpaces(line));
      // A NUL cannot be part of a path: such a line (a file in UTF-16, say) would otherwise
      // be cut at the NUL and might name "/" or some other folder never listed.
      if (line.empty()) continue;
      if (truncated || line.find('\0') != std::string::npos) {
        collection.skipped.push_back(
            {listPath + ":" + std::to_string(lineNumber),
             truncated ? "the line is too long to name a file" : "the line holds a NUL byte"});
        continue;
      }
      const std::int64_t size = FileSize(line);
      if (size == kFileMissing) {
        collection.skipped.push_back({line, FileReadProblem(line)});
        continue;
      }
      CountTopLevelEntry(status);
      if (size == kFileIsFolder) {
        added += walk.Walk(WithTrailingSlash(line));
      } else if (AddInputFile(collection, line)) {
        ++added;
      }
    }
  }
  AddToResult(status, added);
}

}  // namespace rastrel

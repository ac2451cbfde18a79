// Turning what the user names as input (a file, a list file, a folder tree) into the
// entries of the next batch. Everything ends in AddInputFile, which filters by extension
// (by the first bytes for a name without one) and refuses duplicates.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/batch_status.h"
#include "formats/input_map.h"
#include "platform/file_identity.h"

namespace rastrel {

// Called for every file added, on the thread that added it: the window appends a row and
// may propose an output folder. Receives the path and the collection's input folder.
using AddedFileHook = std::function<void(const std::string& path, const std::string& inputFolder)>;

// What an import works on. While an import thread runs, it alone touches the map; the
// starter only reads the batch status.
// Something the user named that did not become an input: a folder that cannot be listed, a
// list line naming nothing, a file that cannot be read. The batch did not convert what it
// was asked to, so whoever runs it says so.
struct SkippedInput {
  std::string path;
  std::string reason;
};

struct InputCollection {
  InputCollection(InputMap& map, std::string folder = {}, AddedFileHook hook = {})
      : inputs(map), inputFolder(std::move(folder)), onAdded(std::move(hook)) {}

  InputMap& inputs;
  std::string inputFolder;            // root of the last folder import, ends in '/', or empty
  AddedFileHook onAdded;              // empty on the console
  std::vector<SkippedInput> skipped;  // in the order they were met
  // When set, a file already added under another spelling of its path (a list's relative
  // line for a file named absolutely, a "./") is not added again. A batch of several
  // inputs asks for it, where one file is easily named twice.
  bool oncePerFile = false;
  std::set<FileIdentity> addedFiles;  // oncePerFile only
};

// True when the file was added: it is not empty, its extension is accepted and it is not
// listed yet. A file of an accepted extension that cannot be read is recorded as skipped.
bool AddInputFile(InputCollection& collection, const std::string& path);

// The same for a file the user named on its own: one without an extension is taken when its
// first bytes are those of a TIFF file (a scanner's "scan0001"). Folder walks and lists keep
// to the extensions, where a tree's README or Makefile is no input.
bool AddNamedInputFile(InputCollection& collection, const std::string& path);

// The folder part of `path` below `inputFolder` ("2023/may/" for /photos/2023/may/a.tif
// under /photos/); empty when either is empty or the path lies elsewhere.
std::string RelativeSubfolder(std::string_view path, std::string_view inputFolder);

// Adds every accepted file of the folder and its subfolders; returns how many were added.
// A folder reached twice (through links) is walked once.
int WalkInputFolder(InputCollection& collection, const std::string& folder);

// The import bodies. Each takes up top-level entries (entries of the input folder, or list
// lines that name an existing path) while keep going holds, counting them in the progress
// count, and adds the number of files added to the result count when it ends. The folder
// import walks the collection's input folder, giving it a final '/' when it lacks one.
void ImportFolder(InputCollection& collection, BatchStatus& status);
void ImportList(InputCollection& collection, const std::string& listPath, BatchStatus& status);

}  // namespace rastrel

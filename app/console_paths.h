// How the console turns typed input and output texts into paths: relative texts made
// absolute against the working folder, and whether an input names a file or a folder.
#pragma once

#include <string>
#include <string_view>

#include "formats/file_name.h"  // LowerExtension, which the console reads the input by

namespace rastrel {

// True when the last component of `text` has an extension: a '.' after its first
// character with something after it. "scans.old" has one; "scans.old/", ".hidden" and
// "dir.d/scans" have none.
bool NamesFile(std::string_view text);

// Everything up to and including the last '/'; empty when there is none.
std::string FolderPart(std::string_view path);

// `text` made absolute: a path not starting with '/' is taken below `workingFolder` (which
// ends in '/') after a leading "./" is dropped; "." is the working folder itself. ".." is
// left for the system to follow, so a folder reached through a link goes where the link
// goes. Nothing is looked at.
std::string AbsolutePath(std::string_view text, std::string_view workingFolder);

struct ResolvedInput {
  bool exists = false;
  // What the path is on disk; for a path that does not exist, what its text says: a file
  // when the last component has an extension, a folder otherwise.
  bool folder = false;
  std::string path;    // absolute; a folder's ends in '/'
  std::string reason;  // when it does not exist: the system's words for why
};

// The input as typed. An existing path is a file or a folder by what it is, whatever its
// name: "scans.2024" may be a folder and "scan" a file.
ResolvedInput ResolveInput(std::string_view text, std::string_view workingFolder);

struct ResolvedFolder {
  bool exists = false;  // an existing folder
  std::string path;     // absolute, ends in '/'
  std::string reason;   // when not: the system's words for why ("Not a directory")
};

// A folder text made absolute (see AbsolutePath) with a final '/'. Nothing is created.
ResolvedFolder ResolveFolder(std::string_view text, std::string_view workingFolder);

// The executable's file name without its extension, "rastrel" when it cannot be known: how
// the program names itself on standard error.
std::string ProgramName();

// What every line of our own on standard error begins with: "<program>: ".
std::string MessagePrefix();

// A standard-error line about one path: "<program>: <path>: <reason>" — a path the system
// refused beside an "Error: " line, a file not converted, an input skipped.
std::string PathLine(std::string_view path, std::string_view reason);

}  // namespace rastrel

/*
 * Turns the command line's input and output texts into absolute paths, and builds the lines the
 * program writes on standard error. AbsolutePath is the first step for both ResolveInput and
 * ResolveFolder. Each then asks the filesystem what the path is and gives a folder's path a final
 * '/'. ProgramName, MessagePrefix and PathLine together make the "<program>: <path>: <reason>"
 * lines.
 */
#include "app/console_paths.h"

#include "platform/filesystem.h"
#include "platform/paths.h"

namespace rastrel {

bool NamesFile(std::string_view text) { return !LowerExtension(text).empty(); }

std::string FolderPart(std::string_view path) {
  // For "/a/" the slash found is the last character, so the whole path comes back; for "c.tif"
  // there is none and the result is empty.
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string AbsolutePath(std::string_view text, std::string_view workingFolder) {
  if (IsAbsolutePath(text)) return std::string(text);
  // Without this, "." would become "<working>/." rather than the working folder itself.
  if (text == ".") text = {};
  if (text.starts_with("./")) text.remove_prefix(2);
  return std::string(workingFolder) + std::string(text);
}

ResolvedInput ResolveInput(std::string_view text, std::string_view workingFolder) {
  ResolvedInput result;
  result.path = AbsolutePath(text, workingFolder);
  const PathLook look = LookAtPath(result.path);
  result.exists = look.kind != PathKind::Missing;
  // For a missing path only the text decides, so "missing.d/" counts as a folder because its last
  // component is empty.
  result.folder = result.exists ? look.kind == PathKind::Folder : !NamesFile(text);
  result.reason = look.reason;
  // The empty check keeps back() from being called on an empty string.
  if (result.folder && (result.path.empty() || result.path.back() != '/')) result.path += '/';
  return result;
}

ResolvedFolder ResolveFolder(std::string_view text, std::string_view workingFolder) {
  ResolvedFolder result;
  result.path = AbsolutePath(text, workingFolder);
  // Adding the '/' before the look makes the system answer "Not a directory" for a file, so a file
  // never passes as an output folder.
  if (result.path.empty() || result.path.back() != '/') result.path += '/';
  // With the final '/', the system itself refuses anything but a folder ("Not a directory").
  const PathLook look = LookAtPath(result.path);
  result.exists = look.kind == PathKind::Folder;
  result.reason = look.reason;
  return result;
}

std::string ProgramName() {
  // Looked up once: a broken batch names thousands of files.
  static const std::string name = [] {
    std::string program = FileStem(ExecutablePath());
    // An empty stem falls back to the fixed name, so the prefix never begins with ": ".
    return program.empty() ? std::string("rastrel") : program;
  }();
  return name;
}

std::string MessagePrefix() { return ProgramName() + ": "; }

std::string PathLine(std::string_view path, std::string_view reason) {
  return MessagePrefix() + std::string(path) + ": " + std::string(reason);
}

}  // namespace rastrel

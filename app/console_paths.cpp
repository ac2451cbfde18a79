#include "app/console_paths.h"

#include "platform/filesystem.h"
#include "platform/paths.h"

namespace rastrel {

namespace {

std::string_view LastComponent(std::string_view text) {
  const auto slash = text.rfind('/');
  return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

// Position of the extension's dot in the last component, or npos.
std::size_t ExtensionDot(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::string_view::npos;
  return dot;
}

}  // namespace

bool NamesFile(std::string_view text) { return ExtensionDot(LastComponent(text)) != std::string_view::npos; }

std::string FolderPart(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string AbsolutePath(std::string_view text, std::string_view workingFolder) {
  if (IsAbsolutePath(text)) return std::string(text);
  if (text == ".") text = {};
  if (text.starts_with("./")) text.remove_prefix(2);
  return std::string(workingFolder) + std::string(text);
}

ResolvedInput ResolveInput(std::string_view text, std::string_view workingFolder) {
  ResolvedInput result;
  result.path = AbsolutePath(text, workingFolder);
  const PathLook look = LookAtPath(result.path);
  result.exists = look.kind != PathKind::Missing;
  result.folder = result.exists ? look.kind == PathKind::Folder : !NamesFile(text);
  result.reason = look.reason;
  if (result.folder && (result.path.empty() || result.path.back() != '/')) result.path += '/';
  return result;
}

ResolvedFolder ResolveFolder(std::string_view text, std::string_view workingFolder) {
  ResolvedFolder result;
  result.path = AbsolutePath(text, workingFolder);
  if (result.path.empty() || result.path.back() != '/') result.path += '/';
  // With the final '/', the system itself refuses anything but a folder ("Not a directory").
  const PathLook look = LookAtPath(result.path);
  result.exists = look.kind == PathKind::Folder;
  result.reason = look.reason;
  return result;
}

std::string ProgramName() {
  std::string program = FileStem(ExecutablePath());
  return program.empty() ? "rastrel" : program;
}

std::string PathProblemLine(std::string_view path, std::string_view reason) {
  return ProgramName() + ": " + std::string(path) + ": " + std::string(reason);
}

}  // namespace rastrel

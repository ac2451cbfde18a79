/*
 * Helpers that inspect what a run left behind: a sorted listing of every regular file under a
 * folder, a check that a file is a whole JPEG FreeImage can decode, and a poll that waits for a
 * path to appear.
 */
#include "tests/support/output_files.h"

#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace rastrel::fixtures {

std::vector<std::string> FilesBelow(const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Paths are made relative to root, so listings from two different folders can be compared
    // directly.
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool IsCompleteJpeg(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char buffer[1 << 16];
  // The last read usually fills only part of the buffer and sets failbit, so gcount is checked as
  // well or the file's tail would be lost.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  // A file cut off mid-write keeps its start marker but lacks the end marker, so checking both
  // catches it before the slower decode.
  if (!bytes.starts_with("\xFF\xD8") || !bytes.ends_with("\xFF\xD9")) return false;
  FIBITMAP* image = FreeImage_Load(FIF_JPEG, path.c_str(), 0);
  if (image == nullptr) return false;
  FreeImage_Unload(image);
  return true;
}

bool FileAppears(const std::string& path, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace rastrel::fixtures

// Writes the manual page, the option reference and the bash completion into the folder
// named by its argument; run by the build.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/manual.h"

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "generate_docs: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_docs FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  const bool written = WriteFile(folder + "rastrel.1", rastrel::ManualPage()) &&
                       WriteFile(folder + "options.md", rastrel::OptionsReference()) &&
                       WriteFile(folder + "rastrel.bash", rastrel::BashCompletion());
  return written ? 0 : 1;
}

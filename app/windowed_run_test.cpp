/*
 * Checks OpenWithPaths against the working folder "/home/user/": relative names are joined to it,
 * absolute ones are kept, and options, empty parameters and a short option's value are dropped.
 */
#include "app/windowed_run.h"

#include <gtest/gtest.h>

namespace rastrel {
namespace {

TEST(OpenWithPaths, NamedFilesAndFoldersBecomeAbsoluteAndOptionsAreLeftOut) {
  using Params = std::vector<std::string>;
  struct Case {
    Params params;
    Params paths;
  };
  const Case cases[] = {
      {{}, {}},
      {{"a.tif", "/scans/", "sub/b.tiff"}, {"/home/user/a.tif", "/scans/", "/home/user/sub/b.tiff"}},
      {{"-q", "--jpg-quality=80", "a.tif"}, {"/home/user/a.tif"}},
      {{"-o", "/out", "a.tif"}, {"/home/user/a.tif"}},  // a short option's value is no path
      {{"", "a.tif"}, {"/home/user/a.tif"}},
  };
  // The parameter count tells which case failed.
  for (const Case& c : cases) EXPECT_EQ(OpenWithPaths(c.params, "/home/user/"), c.paths) << c.params.size();
}

}  // namespace
}  // namespace rastrel

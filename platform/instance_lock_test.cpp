/*
 * Exercises the per-title instance lock and the choice of its folder, each test in a fresh private
 * folder under /tmp. The tests check that a lock refuses a second holder only while its holding
 * object lives, that a folder it cannot use yields kUnavailable rather than a lock, and which
 * folder InstanceLockFolder picks from XDG_RUNTIME_DIR.
 */
#include "platform/instance_lock.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/filesystem.h"

namespace rastrel {
namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rastrel-lock-test-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder with owner-only
    // permissions, so `pattern` then holds the real name.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    // Only plain entries are unlinked; the tests create no subfolders, so rmdir can then remove
    // the emptied folder.
    for (const DirEntry& e : ListFolder(folder_)) ::unlink((folder_ + e.name).c_str());
    ::rmdir(folder_.c_str());
  }
  std::string folder_;
};

TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstIsGone) {
  {
    InstanceLock first = InstanceLock::Acquire("Rastrel 3.3", folder_);
    ASSERT_EQ(first.state(), InstanceLockState::kHeld);
    EXPECT_EQ(first.path(), folder_ + "Rastrel 3.3.lock");

    // A moved lock is still held: ownership travels with the object.
    InstanceLock moved = std::move(first);
    // The lock now lives in `moved`, so a fresh Acquire of the same title in the same folder is
    // refused.
    EXPECT_EQ(InstanceLock::Acquire("Rastrel 3.3", folder_).state(), InstanceLockState::kHeldElsewhere);
    // Another title is another lock.
    EXPECT_EQ(InstanceLock::Acquire("Rastrel 3.4", folder_).state(), InstanceLockState::kHeld);
  }
  // Both locks were destroyed at the closing brace, so the title can be taken again.
  EXPECT_EQ(InstanceLock::Acquire("Rastrel 3.3", folder_).state(), InstanceLockState::kHeld);
}

TEST_F(InstanceLockTest, MissingOrUnusableFolderIsUnavailableNotHeld) {
  EXPECT_EQ(InstanceLock::Acquire("Rastrel 3.3", folder_ + "missing/").state(),
            InstanceLockState::kUnavailable);
  EXPECT_EQ(InstanceLock::Acquire("Rastrel 3.3", "").state(), InstanceLockState::kUnavailable);
  // A planted link must not be followed.
  ASSERT_EQ(::symlink("/etc/passwd", (folder_ + "Rastrel 3.3.lock").c_str()), 0);
  EXPECT_EQ(InstanceLock::Acquire("Rastrel 3.3", folder_).state(), InstanceLockState::kUnavailable);
}

TEST_F(InstanceLockTest, FolderComesFromXdgRuntimeDirElsePrivateTmp) {
  // The variable is given without its trailing '/', yet the folder is expected back with one.
  fixtures::ScopedEnv runtime("XDG_RUNTIME_DIR", folder_.substr(0, folder_.size() - 1).c_str());
  EXPECT_EQ(InstanceLockFolder(), folder_);

  // A runtime folder that does not exist is not used; the fallback is the per-user folder under
  // /tmp.
  runtime.Set((folder_ + "gone").c_str());
  const std::string expected = "/tmp/rastrel-" + std::to_string(::getuid()) + "/";
  EXPECT_EQ(InstanceLockFolder(), expected);

  runtime.Set(nullptr);
  const std::string fallback = InstanceLockFolder();
  EXPECT_EQ(fallback, expected);
  struct stat st {};
  // lstat does not follow links, so a link planted at that path would fail S_ISDIR; the mode must
  // grant nothing to group or others.
  ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
}

}  // namespace
}  // namespace rastrel

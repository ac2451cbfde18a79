#include "platform/temporary_owner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "platform/process_control.h"
#include "tests/support/temp_folder.h"

namespace rastrel {
namespace {

constexpr std::uint32_t kHost = 0x1234abcd;
constexpr std::uint32_t kBoot = 0x0badf00d;

std::string NameOf(const TemporaryOwner& owner, std::string_view rest = "c7j1-Ab3dE9") {
  return std::string(kTemporaryFilePrefix) + FormatTemporaryOwner(owner) + "-" + std::string(rest);
}

TEST(TemporaryOwner, NamesCarryTheOwnerAndOnlyOurSpellingReadsBack) {
  const TemporaryOwner owner{kHost, kBoot, 4194303, 18446744073709551615ull};
  EXPECT_EQ(FormatTemporaryOwner(owner), "1234abcd.0badf00d.4194303.18446744073709551615");
  EXPECT_EQ(TemporaryFileOwner(NameOf(owner)), owner);
  EXPECT_EQ(TemporaryFileOwner(NameOf(owner, "Ab3dE9")), owner);  // written without a tag

  // What this process writes names this process, tagged or not.
  fixtures::TempFolder temp;
  const auto tagged = WriteTemporaryFileBeside(temp.path() + "a.jpg", "a", "c1j1");
  ASSERT_TRUE(tagged);
  const std::string name = tagged->substr(temp.path().size());
  EXPECT_EQ(TemporaryFileOwner(name), CurrentTemporaryOwner()) << name;
  EXPECT_EQ(CurrentTemporaryOwner().processId, CurrentProcessId());

  const std::string notOwners[] = {
      "photo.jpg",
      ".~lock.photo.jpg#",
      ".~rastrel-c7j1-Ab3dE9",                                  // the tag where the owner belongs
      ".~rastrel-Ab3dE9",                                       // no owner at all
      ".~rastrelx1234abcd.0badf00d.42.99-Ab3dE9",               // another prefix
      "x.~rastrel-1234abcd.0badf00d.42.99-Ab3dE9",              // not at the start
      ".~rastrel-1234abcd.0badf00d.42.99",                      // nothing after the owner
      ".~rastrel-1234abcd.0badf00d.42.99-",                     // ... not even a unique part
      ".~rastrel-1234ABCD.0badf00d.42.99-Ab3dE9",               // capitals
      ".~rastrel-1234abc.0badf00d.42.99-Ab3dE9",                // short hash
      ".~rastrel-1234abcd.0badf00d.042.99-Ab3dE9",              // leading zero
      ".~rastrel-1234abcd.0badf00d.0.99-Ab3dE9",                // process id 0 names a group
      ".~rastrel-1234abcd.0badf00d.-42.99-Ab3dE9",              // so does a negative one
      ".~rastrel-1234abcd.0badf00d.42-Ab3dE9",                  // a field missing
      ".~rastrel-1234abcd.0badf00d.42.99.7-Ab3dE9",             // a field too many
      ".~rastrel-1234abcd.0badf00d.42.x9-Ab3dE9",               // not a number
      ".~rastrel-1234abcd.0badf00d.42.18446744073709551616-x",  // beyond 64 bits
      ".~rastrel-1234abcd..42.99-Ab3dE9",
  };
  for (const std::string& other : notOwners) EXPECT_FALSE(TemporaryFileOwner(other)) << other;
}

TEST(TemporaryOwner, OnlyAnOwnerOfThisHostThatIsCertainlyGoneIsJudgedGone) {
  // Process 100 runs since tick 500; process 200 runs but its start cannot be read; no
  // other process exists.
  const std::map<long, ProcessSighting> running = {{100, {true, 500}}, {200, {true, std::nullopt}}};
  OwnerFacts facts{kHost, kBoot, [&](long id) {
                     const auto found = running.find(id);
                     return found == running.end() ? ProcessSighting{} : found->second;
                   }};
  struct Case {
    const char* what;
    TemporaryOwner owner;
    bool gone;
  };
  const Case cases[] = {
      {"alive", {kHost, kBoot, 100, 500}, false},
      {"its process has ended", {kHost, kBoot, 300, 500}, true},
      {"its process id was reused", {kHost, kBoot, 100, 499}, true},
      {"a live process whose start cannot be read", {kHost, kBoot, 200, 500}, false},
      {"an earlier boot, same process id and start", {kHost, kBoot + 1, 100, 500}, true},
      {"an earlier boot, process ended", {kHost, kBoot + 1, 300, 7}, true},
      {"another host, process ended here", {kHost + 1, kBoot, 300, 500}, false},
      {"another host and boot", {kHost + 1, kBoot + 1, 300, 500}, false},
      {"its boot was unknown", {kHost, 0, 300, 500}, false},
      {"its start was unknown, process alive", {kHost, kBoot, 100, 0}, false},
      {"its start was unknown, process ended", {kHost, kBoot, 300, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(OwnerIsGone(c.owner, facts), c.gone) << c.what;

  // Without knowing this boot, nothing can be judged.
  facts.boot = 0;
  for (const Case& c : cases) EXPECT_FALSE(OwnerIsGone(c.owner, facts)) << c.what;
}

TEST(TemporaryOwner, StartTimeIsField22WhateverTheCommandName) {
  const std::string tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 8675309 20 21\n";
  EXPECT_EQ(StartTimeFromStat("42 (rastrel)" + tail), 8675309u);
  EXPECT_EQ(StartTimeFromStat("42 (a) b (c d)" + tail), 8675309u);
  EXPECT_EQ(StartTimeFromStat("42 (rastrel) S 1 2 3"), std::nullopt);
  EXPECT_EQ(StartTimeFromStat("42 rastrel S"), std::nullopt);

  // And this system agrees: this process is alive with the start its names carry, and a
  // process id beyond the largest one is gone.
  const OwnerFacts facts = SystemOwnerFacts();
  const TemporaryOwner self = CurrentTemporaryOwner();
  EXPECT_NE(self.boot, 0u);
  EXPECT_NE(self.startTime, 0u);
  EXPECT_EQ(facts.host, self.host);
  const ProcessSighting sighting = facts.look(self.processId);
  EXPECT_TRUE(sighting.exists);
  EXPECT_EQ(sighting.startTime, self.startTime);
  EXPECT_FALSE(OwnerIsGone(self, facts));
  EXPECT_FALSE(facts.look(0x7fffffff).exists);
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const DirEntry& entry : ListFolder(folder)) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TemporaryOwner, ASweepRemovesOnlyFilesOfGoneOwners) {
  fixtures::TempFolder temp;
  const std::string out = temp.MakeFolder("out");
  const OwnerFacts facts{kHost, kBoot, [](long id) { return ProcessSighting{id == 100, 500}; }};
  const std::string gone = NameOf({kHost, kBoot, 300, 500});
  const std::string goneToo = NameOf({kHost, kBoot + 1, 100, 500}, "Zz9yY8");
  const std::vector<std::string> kept = {
      NameOf({kHost, kBoot, 100, 500}),      // alive
      NameOf({kHost + 1, kBoot, 300, 500}),  // another host's
      ".~rastrel-c300j1-Ab3dE9",             // no owner
      "photo.jpg",
  };
  for (const std::string& name : kept) temp.Write("out/" + name, "x");
  temp.Write("out/" + gone, "x");
  temp.Write("out/" + goneToo, "x");
  temp.MakeFolder("out/" + NameOf({kHost, kBoot, 301, 500}));  // a folder is never ours
  std::vector<std::string> left = kept;
  left.push_back(NameOf({kHost, kBoot, 301, 500}));
  std::sort(left.begin(), left.end());

  EXPECT_EQ(RemoveAbandonedTemporaryFiles(out, facts), 2);
  EXPECT_EQ(NamesIn(out), left);
  EXPECT_EQ(RemoveAbandonedTemporaryFiles(temp.path() + "missing/", facts), std::nullopt);
}

TEST(TemporaryOwner, ABatchSweepsEachFolderOnceButOnlyOnceItExists) {
  fixtures::TempFolder temp;
  TemporaryOwner earlierBoot = CurrentTemporaryOwner();
  earlierBoot.boot ^= 1;
  const std::string debris = NameOf(earlierBoot);

  AbandonedTemporarySweep sweep;
  sweep.Visit(temp.path() + "out");  // not there yet
  temp.Write("out/" + debris, "x");
  sweep.Visit(temp.path() + "out/");
  EXPECT_EQ(FileSize(temp.path() + "out/" + debris), kFileMissing);
  // Written after the folder was swept: left to the next batch.
  temp.Write("out/" + debris, "x");
  sweep.Visit(temp.path() + "out");
  EXPECT_EQ(FileSize(temp.path() + "out/" + debris), 1);
}

}  // namespace
}  // namespace rastrel

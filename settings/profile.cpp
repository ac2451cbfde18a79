/*
 * Applies the "CLI" group of an INI profile to a settings record. LoadProfile reads the file and
 * passes it to ApplyProfile. ApplyProfile tries each key as a profile image option, then as the
 * worker-thread option, and otherwise drops it. LoadProfile then prefixes each collected problem
 * with the profile's path.
 */
#include "settings/profile.h"

#include "platform/ascii.h"

#include "settings/image_options.h"
#include "settings/worker_threads.h"

namespace rastrel {
namespace {

// The only group read; other groups of the same file are skipped by FindIniGroup's lookup.
constexpr std::string_view kProfileGroup = "CLI";

}  // namespace

void ApplyProfile(const IniDocument& profile, Settings& settings, std::span<const ImageOption> options,
                  std::vector<std::string>* warnings) {
  const IniGroup* group = FindIniGroup(profile, kProfileGroup);
  // A profile without this group changes nothing and reports nothing.
  if (group == nullptr) return;
  for (const IniEntry& entry : group->entries) {
    // Both lookups below see the key upper-cased.
    const std::string key = ToAsciiUpper(entry.key);
    if (const ImageOption* option = FindProfileOption(key, options)) {
      // A non-empty return describes a value the option did not accept; an empty one means it was
      // applied.
      std::string problem = ApplyImageOption(*option, entry.value, settings, OptionSource::Profile);
      if (warnings != nullptr && !problem.empty()) warnings->push_back(std::move(problem));
    } else if (key == kThreadsOptionName) {
      // A profile has no error to report: a value that is no worker count is ignored.
      if (const auto threads = ParseWorkerThreads(entry.value)) settings.advanced.workerThreads = *threads;
    }
  }
}

bool LoadProfile(const std::string& path, Settings& settings, std::span<const ImageOption> options,
                 std::vector<std::string>* warnings) {
  // An empty path is refused before any file access and counts as "not read".
  if (path.empty()) return false;
  const std::optional<IniDocument> profile = ReadIniFile(path);
  if (!profile) return false;
  // Problems are gathered here, not straight into `warnings`, so that each can be prefixed with
  // the path. Bad values still leave the result true.
  std::vector<std::string> problems;
  ApplyProfile(*profile, settings, options, &problems);
  if (warnings != nullptr) {
    for (std::string& problem : problems) warnings->push_back("profile " + path + ": " + std::move(problem));
  }
  return true;
}

}  // namespace rastrel

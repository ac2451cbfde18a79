#include "app/manual.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "engine/naming.h"
#include "platform/exit_codes.h"
#include "settings/image_options.h"
#include "settings/vocabulary.h"

namespace rastrel {
namespace {

// How roff source writes a text that shows literally.
std::string InRoff(std::string_view text) {
  std::string out;
  for (const char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

struct Document {
  const char* name;
  std::string text;
  bool roff;
};

// Every name a user may type or read about has its line in each document: an option added
// to a table without its line fails here.
TEST(Manual, EveryOptionKeywordPlaceholderAndExitCodeHasItsLine) {
  const Document documents[] = {{"manual", ManualPage(), true}, {"reference", OptionsReference(), false}};
  for (const Document& doc : documents) {
    SCOPED_TRACE(doc.name);
    const auto expect = [&](std::string_view what) {
      const std::string shown = doc.roff ? InRoff(what) : std::string(what);
      EXPECT_NE(doc.text.find(shown), std::string::npos) << what;
    };
    for (const ImageOption& option : SettingOptions()) {
      expect(LowerOptionName(option.name));
      expect(option.doc.substr(0, option.doc.find_first_of("-")));
      if (option.kind == OptionValueKind::Keyword) expect(KeywordNames(option.keywordList));
    }
    for (const CoreOptionDoc& core : CoreOptionDocs()) {
      expect(core.longName);
      if (!core.shortName.empty()) expect(std::string(core.shortName) + (core.value.empty() ? "," : " "));
    }
    for (const PlaceholderDoc& placeholder : PlaceholderDocs()) expect(placeholder.name);
    for (const ExitCode code : kExitCodes) {
      expect(ExitCodeMeaning(code));
      expect(std::to_string(ExitCodeValue(code)));
    }
    for (const char* surprise : {"counter-clockwise", "lower-cased", "aspect ratio", "three colour channels"})
      expect(surprise);
  }
  const std::string completion = BashCompletion();
  for (const ImageOption& option : SettingOptions()) {
    EXPECT_NE(completion.find(LowerOptionName(option.name)), std::string::npos) << option.name;
  }
  for (const CoreOptionDoc& core : CoreOptionDocs())
    EXPECT_NE(completion.find(core.longName), std::string::npos);
}

// The copy kept in the tree for readers of the repository is the one the build makes.
TEST(Manual, TheOptionReferenceInTheTreeIsTheGeneratedOne) {
  std::ifstream in(std::string(RASTREL_SOURCE_DIR) + "/docs/options.md", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(text.str() == OptionsReference())
      << "docs/options.md differs from what the option tables give; copy build/docs/options.md over it";
}

}  // namespace
}  // namespace rastrel

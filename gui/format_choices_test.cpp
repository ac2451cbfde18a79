/*
 * Checks that the product registry yields exactly one output format with its label, and that the
 * lookup ignores case, falls back to the first entry and gives -1 when there are no entries.
 */
#include "gui/format_choices.h"

#include <gtest/gtest.h>

namespace rastrel {
namespace {

TEST(OutputFormatChoices, TheProductsFormatsWithTheirLabels) {
  const std::vector<FormatChoice> choices = OutputFormatChoices(ProductRegistry());
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].extension, "jpg");
  EXPECT_EQ(choices[0].label, "JPG (JPEG File Format)");
  EXPECT_EQ(FormatChoiceIndex(choices, "JPG"), 0);
  EXPECT_EQ(FormatChoiceIndex(choices, "png"), 0);  // a stored format the product lacks
  EXPECT_EQ(FormatChoiceIndex({}, "jpg"), -1);
}

}  // namespace
}  // namespace rastrel

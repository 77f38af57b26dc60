// Filter lists of the file dialogs as the desktop dialog gets them.
#include <gtest/gtest.h>

#include "platform/file_dialog.h"

namespace pelmar::platform {
namespace {

TEST(FileDialogFilters, ListsBecomeDesktopFilterTexts) {
  const auto filters = parse_filter_list(
      "binary data files 'Ortec' (*.MCS)|*.MCS|binary data files 'MS' (*.MS*)|*.MS*|"
      "programs|*.exe|several|*.a;*.b|history|Run7.P*|BMP files (*.BMP)|*.bmp;*.BMP|"
      "all files (*.*)|*.*||");
  ASSERT_EQ(filters.size(), 7u);
  // Extensions in both cases: x.mcs and X.MCS are both offered; the name part keeps its case.
  const char* expected[] = {
      "binary data files 'Ortec' (*.mcs *.MCS)",
      "binary data files 'MS' (*.ms* *.MS*)",
      "programs (*.exe *.EXE)",
      "several (*.a *.A *.b *.B)",
      "history (Run7.p* Run7.P*)",
      "BMP files (*.bmp *.BMP)",   // a list naming both cases offers each once
      "all files (*)",   // "*.*" would skip names without a dot
  };
  for (std::size_t i = 0; i < filters.size(); ++i)
    EXPECT_EQ(desktop_filter_text(filters[i]), expected[i]);
}

TEST(FileDialogFilters, BrokenListsKeepOnlyWholeItems) {
  EXPECT_TRUE(parse_filter_list("").empty());
  EXPECT_TRUE(parse_filter_list("||").empty());
  EXPECT_EQ(parse_filter_list("name only").size(), 0u);
  const auto two = parse_filter_list("a|*.a|b|*.b|dangling");   // no final "||"
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].patterns, "*.b");
}

TEST(FileDialogFilters, SplitPathTakesEitherSeparator) {
  std::string folder, name;
  split_path("/data/run7.exp", folder, name);
  EXPECT_EQ(folder, "/data");
  EXPECT_EQ(name, "run7.exp");
  split_path("C:\\data\\x.par", folder, name);
  EXPECT_EQ(folder, "C:\\data");
  EXPECT_EQ(name, "x.par");
  split_path("plain", folder, name);
  EXPECT_EQ(folder, "");
  EXPECT_EQ(name, "plain");
}

}  // namespace
}  // namespace pelmar::platform

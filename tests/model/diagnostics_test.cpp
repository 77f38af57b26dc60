// The diagnostic catalogue: severities and texts of the numbered entries, their counting, and the
// two listing records of an entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/diagnostics.h"
#include "model_test_support.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

// Every entry from 1 to 100 that is neither a warning nor a comment stays out of both lists.
// Giving any other entry one of these severities changes the lists and fails the test.
TEST(DiagnosticCatalogue, SeveritiesFollowTheCatalogue) {
  std::vector<int> warnings, comments;
  for (int n = 1; n <= 100; ++n) {
    const int s = diagnostic_entry(n).severity;
    if (s == kSeverityWarning) warnings.push_back(n);
    if (s == kSeverityComment) comments.push_back(n);
  }
  EXPECT_EQ(warnings, (std::vector<int>{5, 8, 11, 19, 25, 39, 40, 48, 59}));
  EXPECT_EQ(comments, (std::vector<int>{34, 60}));
}

// Texts are compared after padding to 64 characters, so trailing blanks count. Entries 9, 44, 68
// and 100 have all-blank texts. Some texts begin with two blanks instead of ": ".
TEST(DiagnosticCatalogue, TextsOfSampleEntries) {
  struct Case {
    int number;
    const char* text;
  };
  const Case cases[] = {
      {1, ": THE NUMBER OF EXPERIMENTAL POINTS IS OUT OF ADMISSIBLE RANGE"},
      {2, ": THE NUMBER OF EXPERIMENTAL POINTS IS NOT CONSISTENT WITH \"FFT\""},
      {9, ""},
      {17, "  DURING PARAMETER SCAN"},
      {29, "  DURING PARAMETER SCAN"},
      {30, ": INVALID FILE NAME OF SUPPLEMENTARY NON-STANDARD SPECIFICATIONS"},
      {34, ": NAME OF A BACKGR. PARAMETER HAS REDUNDANT TRAILING CHARACTERS"},
      {44, ""},
      {45, ": INVALID SPECIFICATION READ BY MATRIX GENERATOR"},
      {48, ": A SPECIFICATION WAS DROPPED BY MATRIX GENERATOR"},
      {52, ": INVALID SPECIFICATION READ BY MATRIX GENERATOR"},
      {55, ": FROM MATRIX GENERATOR"},
      {58, "  FROM MATRIX GENERATOR"},
      {67, "  FROM SCANNER"},
      {68, ""},
      {84, ": \"S\" WAS OMITTED BUT \"NN\"< NUMBER OF COMPONENTS"},
      {90, ": INCORRECT VALUE OF THE ITEM"},
      {100, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(diagnostic_entry(c.number).text.view(), testing_support::padded(c.text, 64));
  }
}

// Unit 70 writes the entry and its detail, cut to 6 characters. Unit -70 writes only the entry,
// because the detail is blank. Unit 0 writes nothing. All three calls are counted, one per
// severity. The last-message and last-severity slots follow the third, unwritten call: entry 5, a
// warning.
TEST(DiagnosticCatalogue, PrintCountsAndWritesTwoRecords) {
  testing_support::TempDir dir;
  const std::string path = dir.file("listing.txt");
  unit(70).open(path, FileStatus::Replace, FileAction::Write);
  DiagnosticCounters counters;
  print_diagnostic(70, 100, counters, "DETAIL TEXT", 6);   // only the first 6 characters
  print_diagnostic(-70, 34, counters, "    ", 4);          // a blank detail is not printed
  print_diagnostic(0, 5, counters, "NOT WRITTEN", 11);     // counted only
  unit(70).close();
  EXPECT_EQ(counters(1), 0);
  EXPECT_EQ(counters(kCountErrors), 1);
  EXPECT_EQ(counters(kCountWarnings), 1);
  EXPECT_EQ(counters(kCountComments), 1);
  EXPECT_EQ(counters(kLastMessage), 5);
  EXPECT_EQ(counters(kLastSeverity), kSeverityWarning);
  // An entry record is 13 characters of severity and number followed by the 64-character text. The
  // detail starts in column 14 and is padded to the same width.
  const std::vector<std::string> expected = {
      "   ERROR 100 " + std::string(64, ' '),
      "             DETAIL" + std::string(58, ' '),
      " COMMENT  34 : NAME OF A BACKGR. PARAMETER HAS REDUNDANT TRAILING CHARACTERS ",
  };
  EXPECT_EQ(testing_support::split_records(testing_support::read_bytes(path)), expected);
}

}  // namespace
}  // namespace pelmar

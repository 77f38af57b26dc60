// Committing the working series links of a parameter on a series of three spectra.
#include "components/series_links.h"

#include <gtest/gtest.h>

#include "series_fixture.h"

namespace pelmar {
namespace {

using namespace testing_support;

// Spectrum k of slot 8 starts with value k and error 0.5 * k, and the saved links are cleared in
// every spectrum, so each test sets only the working links.
class SeriesLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    load_singlet_series();
    for (int k = 1; k <= kMaxSpectra; ++k) parameter_table.series_link(kSlot, k) = 0;
    for (int k = 1; k <= 3; ++k) {
      parameter_table.values(kSlot, k) = static_cast<float>(k);
      parameter_table.errors(kSlot, k) = 0.5f * static_cast<float>(k);
    }
  }
  static constexpr int kSlot = 8;
  static void set_work(int l1, int l2, int l3) {
    series_link_work.link_work(kSlot, 1) = l1;
    series_link_work.link_work(kSlot, 2) = l2;
    series_link_work.link_work(kSlot, 3) = l3;
  }
  static std::vector<float> values() {
    return {parameter_table.values(kSlot, 1), parameter_table.values(kSlot, 2),
            parameter_table.values(kSlot, 3)};
  }
};

// With a common value present, each spectrum in the group takes 2. The saved links become the
// working ones, and spectrum 2, marked -1, is reported as determining.
TEST_F(SeriesLinksTest, TheMeanForAllSpectraGoesToEveryLinkedSpectrum) {
  set_work(2, -1, 2);
  commit_series_links(kSlot, {true, 2.0f});
  EXPECT_EQ(values(), (std::vector<float>{2, 2, 2}));
  EXPECT_EQ(parameter_table.series_link(kSlot, 1), 2);
  EXPECT_EQ(parameter_table.series_link(kSlot, 2), -1);
  EXPECT_EQ(parameter_table.series_link(kSlot, 3), 2);
  EXPECT_EQ(saved_determining_spectrum(kSlot), 2);
}

// Spectrum 3 follows spectrum 1, so it takes value 1 and error 0.5. Spectrum 2 is linked to
// nothing and keeps value 2 and error 1.0.
TEST_F(SeriesLinksTest, WithoutACommonValueAFollowerTakesItsDeterminingSpectrumsValueAndError) {
  set_work(-1, 0, 1);
  commit_series_links(kSlot, {});
  EXPECT_EQ(values(), (std::vector<float>{1, 2, 1}));
  EXPECT_FLOAT_EQ(parameter_table.errors(kSlot, 3), 0.5f);
  EXPECT_FLOAT_EQ(parameter_table.errors(kSlot, 2), 1.0f);
  EXPECT_EQ(parameter_table.series_link(kSlot, 2), 0);
}

// The series has three spectra, so only the working links 1 to 3 are loaded from the saved links.
// Slot 0 and slot 99 lie outside the 14 names, and the values of slot 8 stay as they were.
TEST_F(SeriesLinksTest, LoadingTheWorkingCopyTakesTheSavedLinksOfTheSeries) {
  parameter_table.series_link(kSlot, 1) = -1;
  parameter_table.series_link(kSlot, 3) = 1;
  series_link_work.link_work(kSlot, 4) = 77;   // beyond the series: left alone
  load_link_work(kSlot);
  EXPECT_EQ(series_link_work.link_work(kSlot, 1), -1);
  EXPECT_EQ(series_link_work.link_work(kSlot, 2), 0);
  EXPECT_EQ(series_link_work.link_work(kSlot, 3), 1);
  EXPECT_EQ(series_link_work.link_work(kSlot, 4), 77);
  commit_series_links(0, {true, 1.0f});   // no slot: nothing
  commit_series_links(99, {true, 1.0f});
  EXPECT_EQ(values(), (std::vector<float>{1, 2, 3}));
}

}  // namespace
}  // namespace pelmar

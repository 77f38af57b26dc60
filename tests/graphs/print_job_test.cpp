// The print job over a recording printer: pages per layout (two groups to a portrait page, one
// to a landscape page or with "new page"), a group that would cross the page bottom moved to a
// new page, the margins in device pixels with the printable area centred on the paper, and the
// failures: a dialog cancelled, a device that fails, the user's abort.
#include "graphs/print_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "graphs/print_layout.h"
#include "platform/hooks.h"
#include "platform/recording_canvas.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using platform::DrawOp;
using testing_support::ScriptedBoxes;

// A printer of 600 pixels per inch whose printable area is the paper less 1/6 inch each side.
class RecordingPrinter : public platform::PrintJob {
 public:
  RecordingPrinter(int paper_width, int paper_height) : paper_w(paper_width), paper_h(paper_height) {}
  platform::Canvas& canvas() override { return recording; }
  int pixels_per_inch_x() const override { return 600; }
  int pixels_per_inch_y() const override { return 600; }
  int page_width() const override { return paper_w * 600 / 2540 - 200; }
  int page_height() const override { return paper_h * 600 / 2540 - 200; }
  int paper_width() const override { return paper_w; }
  int paper_height() const override { return paper_h; }
  bool next_page() override {
    page_starts.push_back(static_cast<int>(recording.ops().size()));
    return !fail_at_page || static_cast<int>(page_starts.size()) + 1 < fail_at_page;
  }
  bool continuing() override { return ++calls < abort_at_call || abort_at_call == 0; }
  int pages() const { return static_cast<int>(page_starts.size()) + 1; }

  platform::RecordingCanvas recording;
  std::vector<int> page_starts;   // the first operation of pages 2, 3, ...
  int paper_w, paper_h;
  int fail_at_page = 0;           // next_page fails when it would start this page
  int abort_at_call = 0;
  int calls = 0;
};

class PrintJobTest : public testing::Test {
 protected:
  RecordingPrinter printer{21000, 29700};
  bool dialog_ok = true;
  int jobs = 0;
  bool landscape = false;

  void SetUp() override {
    platform::reset_hooks();
    state_flags.velocity_calibrated = true;
    series_files.task_names(1) = "alfe";
    fit_control.point_count = 0;
    fit_control.param_count = 0;
    plot_frame.frame_top = 54;
    plot_frame.frame_bottom = 600;
    plot_frame.axis_row = 680;
    platform::hooks().print = [this](const platform::PrintRequest& r,
                                     const std::function<bool(platform::PrintJob&)>& body) {
      EXPECT_EQ(r.document_name, "alfe");
      EXPECT_EQ(r.abort_text, "Task just being printed: alfe");
      if (!dialog_ok) return platform::PrintOutcome{platform::kPrintCancelled, 0};
      ++jobs;
      const bool finished = body(printer);
      const bool failed = printer.fail_at_page != 0 && printer.pages() + 1 >= printer.fail_at_page;
      if (failed) return platform::PrintOutcome{platform::kPrintDeviceError, 0};
      return platform::PrintOutcome{finished ? platform::kPrinted : platform::kPrintAborted, 0};
    };
  }
  void TearDown() override { platform::reset_hooks(); }

  PrintOrder order(bool spectrum, bool field, bool qs, bool overview) {
    PrintOrder o;
    o.spectrum = spectrum;
    o.field_distribution = field;
    o.qs_distribution = qs;
    o.overview = overview;
    o.client_width = 1024;
    o.status_line_top = 750;
    return o;
  }
  // The pages on which texts containing the fragment were drawn.
  std::vector<int> pages_of(std::string_view fragment) const {
    std::vector<int> pages;
    const auto& ops = printer.recording.ops();
    for (std::size_t i = 0; i < ops.size(); ++i) {
      if (ops[i].kind != DrawOp::Kind::Text || ops[i].text.find(fragment) == std::string::npos) continue;
      int page = 1;
      for (const int start : printer.page_starts) page += static_cast<int>(i) >= start;
      pages.push_back(page);
    }
    return pages;
  }
};

TEST_F(PrintJobTest, PagesOfTheLayouts) {
  struct Case {
    const char* name;
    int paper_width, paper_height;
    bool new_page, spectrum, field, qs, overview;
    int pages;
    bool landscape;
  };
  const Case cases[] = {
      {"portrait, four groups", 21000, 29700, false, true, true, true, true, 2, false},
      {"portrait, new page each", 21000, 29700, true, true, true, true, true, 4, false},
      {"landscape, four groups", 29700, 21000, false, true, true, true, true, 4, true},
      {"portrait, P(QS) and overview", 21000, 29700, false, false, false, true, true, 1, false},
      {"portrait, the spectrum alone", 21000, 29700, false, true, false, false, false, 1, false},
  };
  for (const Case& c : cases) {
    printer = RecordingPrinter(c.paper_width, c.paper_height);
    PrintOrder o = order(c.spectrum, c.field, c.qs, c.overview);
    o.new_page_portrait = c.new_page;
    o.page.paper_width = c.paper_width;
    o.page.paper_height = c.paper_height;
    EXPECT_EQ(print_job(o, landscape), 1) << c.name;
    EXPECT_EQ(printer.pages(), c.pages) << c.name;
    EXPECT_EQ(landscape, c.landscape) << c.name;
  }
  // The last case: P(B) and the overview share page 1 in portrait; the overview's title stands
  // below the distribution's frame.
  printer = RecordingPrinter(21000, 29700);
  EXPECT_EQ(print_job(order(false, true, false, true), landscape), 1);
  EXPECT_EQ(pages_of("[hyperfine induction frequency]"), std::vector<int>{1});
  EXPECT_EQ(pages_of("*** RESULTANT PHYSICAL QUANTITIES ***"), std::vector<int>{1});
}

TEST_F(PrintJobTest, MarginsInDevicePixelsWithTheAreaCentredOnThePaper) {
  PrintOrder o = order(true, false, false, false);
  o.page.paper_width = 21590;   // Letter: 8.5 × 11 inches, 5100 × 6600 pixels at 600 per inch
  o.page.paper_height = 27940;
  // Margins of 10 mm: 0.3937 inch, 236 pixels.
  PageLayout p = page_layout(o, 600, 600, 5100, 6600, 21590, 27940);
  EXPECT_FALSE(p.landscape);
  EXPECT_EQ(p.area_left, 236);
  EXPECT_EQ(p.area_right, 5100 - 236);
  EXPECT_EQ(p.page_top, 236);
  EXPECT_EQ(p.page_bottom, 6600 - 236);
  EXPECT_NEAR(p.scale, 4628.0 / 1024.0, 1e-9);
  // An unprintable border of 1/2 inch (300 pixels each side) wider than margins of 5 mm: the
  // area is the whole printable page.
  o.page.margins = {500, 500, 500, 500};
  p = page_layout(o, 600, 600, 4500, 6000, 21590, 27940);
  EXPECT_EQ(p.area_left, 0);
  EXPECT_EQ(p.area_right, 4500);
  EXPECT_EQ(p.page_top, 0);
  EXPECT_EQ(p.page_bottom, 6000);
  // Margins of 1 inch on that printer: 1/2 inch inside the printable area.
  o.page.margins = {2540, 2540, 2540, 2540};
  p = page_layout(o, 600, 600, 4500, 6000, 21590, 27940);
  EXPECT_EQ(p.area_left, 300);
  EXPECT_EQ(p.area_right, 4200);
  // Landscape paper under a window of 1024 × 800: the height limits the graph (scale
  // 4628 / 800), which is centred between the margins.
  o.page.margins = {1000, 1000, 1000, 1000};
  o.status_line_top = 800;
  p = page_layout(o, 600, 600, 6600, 5100, 27940, 21590);
  EXPECT_TRUE(p.landscape);
  EXPECT_NEAR(p.scale, 4628.0 / 800.0, 1e-9);
  EXPECT_EQ(p.area_left, 3300 - 2961);
  EXPECT_EQ(p.area_right, 3300 + 2961);
  std::swap(o.page.paper_width, o.page.paper_height);
  EXPECT_TRUE(page_is_landscape_layout(o));
  std::swap(o.page.paper_width, o.page.paper_height);
  EXPECT_FALSE(page_is_landscape_layout(o));
}

TEST_F(PrintJobTest, AGroupThatWouldCrossTheBottomStartsANewPage) {
  // A short page: two graph groups do not fit one above the other.
  printer = RecordingPrinter(21000, 16000);
  PrintOrder o = order(true, true, false, false);
  o.page.paper_height = 16000;
  EXPECT_EQ(print_job(o, landscape), 1);
  EXPECT_FALSE(landscape);
  EXPECT_EQ(printer.pages(), 2);
  EXPECT_EQ(print_layout.group_top, print_layout.page_top);
}

TEST_F(PrintJobTest, CancelDeviceErrorAndAbort) {
  dialog_ok = false;
  EXPECT_EQ(print_job(order(true, true, true, true), landscape), 0);
  EXPECT_EQ(jobs, 0);

  dialog_ok = true;
  printer.abort_at_call = 2;   // Abort pressed while the first group printed
  EXPECT_EQ(print_job(order(true, true, true, true), landscape), 1);
  EXPECT_EQ(printer.pages(), 1);
  EXPECT_TRUE(pages_of("[hyperfine induction frequency]").empty());

  printer = RecordingPrinter(21000, 29700);
  printer.fail_at_page = 2;
  {
    ScriptedBoxes boxes;
    boxes.expect("Device error", "could not be finished");
    EXPECT_EQ(print_job(order(true, true, true, true), landscape), 0);
  }
  EXPECT_EQ(printer.pages(), 2);   // nothing drawn after the failed page
}

}  // namespace
}  // namespace pelmar

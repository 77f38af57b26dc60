/*
 * Runs the Print and Page Setup commands. page_layout turns the paper, margins and device
 * resolution into a printable area and a scale of screen pixels onto device pixels. print_job runs
 * the platform's print dialog and, inside its callback, computes that layout for the chosen device
 * and hands it to print_groups. print_groups writes the layout into the shared print_layout and
 * calls the group printers in a fixed order. lay_out_group sets the group rows of print_layout and
 * must run before each group prints, because the printers read those rows. page_setup and
 * draw_page_preview apply the same proportion rule to the dialog's sample page.
 */
#include "graphs/print_job.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/fit_control.h"
#include "common/plot_ranges.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/fit_statistics.h"
#include "graphs/paper_spectrum_graph.h"
#include "graphs/plot_coordinates.h"
#include "graphs/print_layout.h"
#include "graphs/printed_distributions.h"
#include "graphs/printed_overview.h"
#include "platform/hooks.h"
#include "spectra/file_utils.h"

namespace pelmar {

namespace {

// Paper sizes and margins are in hundredths of a millimetre (25.4 mm per inch), so dividing by
// this gives inches.
constexpr double kHundredthsPerInch = 2540.0;

// Truncates toward zero, as the cast does: −2.7 gives −2, so a negative offset rounds up, not
// down.
int truncated(double v) { return static_cast<int>(v); }

// The highlight colour of the system, in which the preview is drawn.
constexpr platform::Colour kPagePreviewColour = platform::rgb(0, 120, 215);

// Draws the groups asked for; false when the user aborted.
bool print_groups(platform::PrintJob& job, const PrintOrder& order, const PageLayout& layout) {
  // Copies the device resolution and printable area into the shared print_layout that every group
  // printer reads, then places the first group at the page top.
  PrintLayout& l = print_layout;
  l.pixels_per_inch_x = job.pixels_per_inch_x();
  l.pixels_per_inch_y = job.pixels_per_inch_y();
  l.area_left = layout.area_left;
  l.area_right = layout.area_right;
  l.page_top = layout.page_top;
  l.page_bottom = layout.page_bottom;
  lay_out_group(l.page_top, layout.scale);
  platform::Canvas& canvas = job.canvas();
  const int k = order.k;
  // A lambda so that the overview gets the job's next_page to break its own pages; its false
  // result stops print_groups.
  const auto overview = [&] {
    return print_results_overview(canvas, k, fit_control.param_count, covariance_matrix(k),
                                  [&job] { return job.next_page(); });
  };
  // A graph group must fit on its page; the overview breaks its own pages and only needs to
  // start on one.
  struct Group {
    bool wanted;
    bool graph;
    std::function<bool()> print;
  };
  // Fixed print order; a group that is not wanted is skipped and takes no page.
  const Group groups[] = {
      {order.spectrum, true, [&] { print_spectrum_graph(canvas, k); return true; }},
      {order.field_distribution, true, [&] { print_field_distribution_page(canvas, k); return true; }},
      {order.qs_distribution, true, [&] { print_splitting_distribution_page(canvas, k); return true; }},
      {order.overview, false, overview},
  };
  bool first = true;
  for (const Group& g : groups) {
    if (!g.wanted) continue;
    // Checked before each group, so a user abort between groups stops the job and reports false.
    if (!job.continuing()) return false;
    if (!first) {
      // A group may share a portrait page only with a group that began at the page top, so at most
      // two go on a page: after the first group group_top equals page_top, after the second it
      // lies lower and the third forces a new page.
      bool new_page = order.new_page_portrait || layout.landscape || l.group_top > l.page_top;
      // The next top is the previous axis row plus a fifteenth of the previous frame height, read
      // before lay_out_group overwrites those rows; an axis row 3000 pixels below the frame top
      // gives a gap of 200.
      if (!new_page) {
        // Below the previous group with a gap of a fifteenth of its frame, unless it would cross
        // the bottom of the page.
        lay_out_group(l.group_axis_row + truncated((l.group_axis_row - l.group_frame_top) / 15.0), layout.scale);
        // A graph must end on the page, so its axis row is tested; the overview only needs its
        // first row on the page.
        new_page = (g.graph ? l.group_axis_row : l.group_top) > l.page_bottom;
      }
      if (new_page) {
        // When no next page can be started, the remaining groups are dropped and true is returned,
        // since this is not a user abort.
        if (!job.next_page()) return true;
        lay_out_group(l.page_top, layout.scale);
      }
    }
    first = false;
    if (!g.print()) return true;
  }
  // True unless the user aborted during the last group.
  return job.continuing();
}

}  // namespace

PageLayout page_layout(const PrintOrder& o, int ppi_x, int ppi_y, int page_width, int page_height,
                       int paper_width, int paper_height) {
  PageLayout p;
  // Held at 1 so that the divisions below never divide by zero.
  ppi_x = std::max(1, ppi_x);
  ppi_y = std::max(1, ppi_y);
  // The printable area taken as centred on the paper.
  const double ox = (paper_width / kHundredthsPerInch - static_cast<double>(page_width) / ppi_x) * 0.5;
  // ox and oy are the offsets of the printable area from the paper edge in inches, with the area
  // taken as centred: paper 21000 wide and 4800 pixels at 600 per inch give ox = (8.268 − 8) / 2 ≈
  // 0.134.
  const double oy = (paper_height / kHundredthsPerInch - static_cast<double>(page_height) / ppi_y) * 0.5;
  const auto& m = o.page.margins;
  // A margin counts from the paper edge, so the printable offset is subtracted before converting
  // to pixels, and a margin inside the unprintable border clamps to 0; with the numbers above, a
  // margin of 2500 gives (0.984 − 0.134) · 600 ≈ 510 pixels.
  p.area_left = std::max(0, truncated((m[0] / kHundredthsPerInch - ox) * ppi_x));
  p.area_right = page_width - std::max(0, truncated((m[2] / kHundredthsPerInch - ox) * ppi_x));
  p.page_top = std::max(0, truncated((m[1] / kHundredthsPerInch - oy) * ppi_y));
  p.page_bottom = page_height - std::max(0, truncated((m[3] / kHundredthsPerInch - oy) * ppi_y));
  const int client_width = std::max(1, o.client_width);
  const int client_height = std::max(1, o.status_line_top);
  // Device inches per screen pixel in each direction; the smaller ratio decides which dimension
  // limits the graph, so that the screen graph's proportions are kept.
  const double rw = static_cast<double>(p.area_right - p.area_left) / (static_cast<double>(ppi_x) * client_width);
  const double rh = static_cast<double>(p.page_bottom - p.page_top) / (static_cast<double>(ppi_y) * client_height);
  // When the width limits, the graph spans the whole area and scale is area width over client
  // width. Otherwise the height sets scale, and the area is narrowed to client_width · scale
  // around its old middle.
  if (rh > rw) {
    p.landscape = false;
    p.scale = rw * ppi_x;
  } else {
    p.landscape = true;
    p.scale = rh * ppi_y;
    const int c = (p.area_left + p.area_right) / 2;
    const int h = client_width / 2;
    p.area_left = c - truncated(h * p.scale);
    p.area_right = c + truncated(h * p.scale);
  }
  return p;
}

// With the page as large as the paper, ox and oy are 0, so the margins convert one to one into
// pixels.
bool page_is_landscape_layout(const PrintOrder& o) {
  // A device of 2540 pixels per inch: one pixel a hundredth of a millimetre.
  return page_layout(o, 2540, 2540, o.page.paper_width, o.page.paper_height, o.page.paper_width,
                     o.page.paper_height)
      .landscape;
}

void lay_out_group(int top, double s) {
  PrintLayout& l = print_layout;
  l.group_top = top;
  // Title rows take five thirds of the screen frame's top margin; every row is the screen
  // plot_frame row times s, counted from top.
  l.group_frame_top = top + truncated(((5 * plot_frame.frame_top) / 3) * s);
  l.group_frame_bottom = top + truncated(plot_frame.frame_bottom * s);
  l.group_axis_row = top + truncated(plot_frame.axis_row * s);
}

int print_job(const PrintOrder& order, bool& landscape_layout) {
  // An out-of-range spectrum returns 0 before any dialog is shown.
  if (order.k < 1 || order.k > kMaxSpectra) return 0;
  platform::PrintRequest request;
  request.document_name = std::string(series_files.task_names(order.k).view());
  // The printout of a task to a file goes beside its data file, as its report and picture do.  The
  // folder is given whole: a data file named relative to the current folder (or in it, with no
  // folder at all) would leave the print dialog a relative name, which it takes from the home
  // folder.
  const std::string data(series_files.data_files(order.k).view());
  if (!data.empty()) {
    std::error_code error;
    // The error_code overload lets a path that cannot be made absolute leave the output folder
    // unset instead of throwing.
    const std::filesystem::path whole = std::filesystem::absolute(data, error);
    if (!error) request.output_folder = whole.lexically_normal().parent_path().string();
  }
  request.abort_text = "Task just being printed: " + std::string(series_files.task_names(1).view());
  // The layout is computed inside the callback because it needs the job's device resolution and
  // page size; landscape_layout is written there too.
  const platform::PrintOutcome outcome = platform::run_print_job(request, [&](platform::PrintJob& job) {
    const PageLayout layout = page_layout(order, job.pixels_per_inch_x(), job.pixels_per_inch_y(), job.page_width(),
                                          job.page_height(), job.paper_width(), job.paper_height());
    landscape_layout = layout.landscape;
    return print_groups(job, order, layout);
  });
  // An aborted job still counts as done (1). A device error shows a message and gives 0. Any other
  // outcome passes its error to show_common_dialog_error and gives 0.
  switch (outcome.result) {
    case platform::kPrinted:
    case platform::kPrintAborted:
      return 1;
    case platform::kPrintDeviceError:
      platform::message_box("The printout could not be finished: the printer or the output file failed.",
                            "Device error", platform::kOk, platform::kIconWarning);
      return 0;
    default:
      show_common_dialog_error(outcome.error);
      return 0;
  }
}

void draw_page_preview(platform::Canvas& c, const platform::Rect& r, const PrintOrder& order,
                       bool& landscape_layout) {
  const int client_width = std::max(1, order.client_width);
  // Same rule as page_layout but in the sample rectangle's own pixels: s is preview pixels per
  // screen pixel, taken from the width unless the height ratio is not larger.
  const double rw = static_cast<double>(r.right - r.left) / client_width;
  const double rh = static_cast<double>(r.bottom - r.top) / std::max(1, order.status_line_top);
  double s = rw;
  int left = r.left, right = r.right - 1;
  landscape_layout = !(rh > rw);
  if (landscape_layout) {
    s = rh;
    const int middle = (r.left + r.right) / 2;
    const int half = client_width / 2;
    left = middle - truncated(half * s);
    right = middle + truncated(half * s);
  }
  const int top = r.top;
  // Rows scaled from the screen plot_frame; unlike lay_out_group, the frame top is not enlarged by
  // five thirds.
  const int frame_top = top + truncated(plot_frame.frame_top * s);
  const int main_bottom = top + truncated(plot_frame.frame_bottom * s);
  const int axis_row = top + truncated(plot_frame.axis_row * s);

  // The points the printed spectrum shows; the data window widened to hold them all (a copy, so
  // that the window's own zoom stays).
  std::vector<float> x, y;
  const int k = std::clamp(order.k, 1, kMaxSpectra);
  // In experiment-only mode the raw points are used, clamped to kMaxRawPoints; otherwise the
  // measured points of spectrum k.
  if (state_flags.experiment_only_mode) {
    for (int i = 1; i <= std::clamp(raw_spectrum.point_count, 0, kMaxRawPoints); ++i) {
      x.push_back(raw_spectrum.x(i));
      y.push_back(raw_spectrum.y(i));
    }
  } else {
    for (int i = 1; i <= fit_control.points(); ++i) {
      x.push_back(spectrum_points.x(k, i));
      y.push_back(spectrum_points.measured(k, i));
    }
  }
  // This only widens the window: a saved window larger than the points stays as it is.
  PlotRanges ranges = plot_ranges;
  for (std::size_t i = 0; i < x.size(); ++i) {
    ranges.x_min = std::min(ranges.x_min, x[i]);
    ranges.x_max = std::max(ranges.x_max, x[i]);
    ranges.y_min = std::min(ranges.y_min, y[i]);
    ranges.y_max = std::max(ranges.y_max, y[i]);
  }
  platform::PenScope pen(c, platform::Pen{platform::PenStyle::Solid, 0, kPagePreviewColour});
  platform::BrushScope brush(c, platform::Brush{true, 0xFFFFFF});
  for (std::size_t i = 0; i < x.size(); ++i) {
    // main_bottom maps to frame_top, so larger values lie higher; each point is drawn as a
    // vertical line one pixel long.
    const int px = value_to_pixel(ranges.x_min, ranges.x_max, left, right, x[i]);
    const int py = value_to_pixel(ranges.y_min, ranges.y_max, main_bottom, frame_top, y[i]);
    c.move_to(px, py);
    c.line_to(px, py + 1);
  }
  c.rectangle(left, top, right, axis_row);
}

int page_setup(PrintOrder& order, bool& landscape_layout) {
  platform::PageValues values = order.page;
  const auto preview = [&order, &landscape_layout](platform::Canvas& c, const platform::Rect& r) {
    draw_page_preview(c, r, order, landscape_layout);
  };
  // The dialog edits a copy, so after Cancel order.page is unchanged.
  if (!platform::run_page_setup(values, preview)) return 0;
  order.page = values;
  // Recomputed from the accepted paper and margins.
  landscape_layout = page_is_landscape_layout(order);
  return 1;
}

}  // namespace pelmar

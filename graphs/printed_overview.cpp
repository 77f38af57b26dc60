/*
 * Prints the results overview as fixed-width text in a 9-point Courier New font, centred on the
 * printable area. A Writer keeps the current row and writes each line cut to kLineWidth bytes. put
 * places each component's values and errors into four OverviewLine rows, and block prints them.
 * Before each component block the remaining height is checked; when it runs out, next_page is
 * called and the column heading is repeated. The table is fed by PhysicalQuantities from
 * derive_physical_quantities; when that fails, only the header and the notes are printed.
 */
#include "graphs/printed_overview.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/field_format.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "fit/fit_protocol.h"
#include "graphs/print_layout.h"
#include "results/calibration_values.h"
#include "results/judgement_note.h"
#include "results/physical_quantities.h"
#include "results/result_fields.h"
#include "results/task_files.h"

namespace pelmar {

namespace {

// Every heading, ruler and row is this many bytes wide; w.x centres that width using the font's
// average character width.
constexpr std::size_t kLineWidth = 94;
constexpr std::string_view kHead1 =
    "Comp.   Area:   Area:   Area:   Area:   I.Sh.   Q.S.   Mag.S.  Hyp.I.  W.Dist. W1/W6   W2-W5 ";
constexpr std::string_view kHead2 =
    "        total   comp.    2:1     3:1   [mm/s]  [mm/s]  [mm/s]   [T]    [mm/s]  [mm/s]  [mm/s]";

using Rows = std::array<OverviewLine, 4>;

// The columns of the table.
enum Column { kTotal = 1, kOfKind, kRatio21, kRatio31, kShift, kSplitting, kMagnetic, kInduction, kDistribution,
              kWidth1, kWidth2 };

struct Writer {
  platform::Canvas& c;
  const std::function<bool()>& next_page;
  int x = 0, y = 0, lh = 0;

  // The line is cut to the width before overview_text, so the ± byte still counts as one
  // character.
  void line(std::string_view text) { c.text_out(x, y, overview_text(text.substr(0, std::min(text.size(), kLineWidth)))); }
  void next() { y += lh; }
  // The heading and ruler, repeated at the top of each further page of the table.
  void head() {
    line(kHead1);
    next();
    line(kHead2);
    next();
    line(std::string(kLineWidth, '-'));
    next();
  }
};

// Takes exactly kLineWidth characters from the row, so an OverviewLine must hold at least that
// many.
std::string row_text(const OverviewLine& row) { return std::string(row.data(), kLineWidth); }

bool blank(const OverviewLine& row) {
  return std::all_of(row.begin(), row.begin() + kLineWidth, [](char ch) { return ch == ' '; });
}

// The value, the first error and, only when correlated, the second error go to rows 1, 2 and 3 of
// the column.
void put(Rows& rows, int column, const Fraction& f, bool correlated) {
  put_result_field_132(rows, 1, column, f.value);
  put_result_field_132(rows, 2, column, f.delta1);
  if (correlated) put_result_field_132(rows, 3, column, f.delta2);
}

// An absent quantity leaves its column blank.
void put(Rows& rows, int column, const Quantity& q) {
  if (!q.present) return;
  put_result_field_132(rows, 1, column, q.value);
  put_result_field_132(rows, 2, column, q.error);
}

void clear(Rows& rows) {
  for (OverviewLine& row : rows) row.fill(' ');
}

// The prefix is 4 characters (a letter, a two-digit component and a colon, or a letter, two spaces
// and a colon), matching the four-space indent of the other rows. The fourth row prints only when
// it holds something, and a blank line follows the block.
void block(Writer& w, const std::string& first, const Rows& rows) {
  w.line(first + row_text(rows[0]));
  w.next();
  w.line("    " + row_text(rows[1]));
  w.next();
  w.line("    " + row_text(rows[2]));
  w.next();
  if (!blank(rows[3])) {
    w.line("    " + row_text(rows[3]));
    w.next();
  }
  w.next();
}

}  // namespace

std::string overview_text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + 8);
  for (const char ch : bytes) {
    // Byte 0xB1 becomes the two-byte UTF-8 sequence C2 B1; every other byte is copied unchanged.
    if (static_cast<unsigned char>(ch) == 0xB1) text += "\xC2\xB1";
    else text += ch;
  }
  return text;
}

bool print_results_overview(platform::Canvas& canvas, int k, int n, const CovarianceMatrix& c,
                            const std::function<bool()>& next_page) {
  // An out-of-range k prints nothing but returns true, since no page failed.
  if (k < 1 || k > kMaxSpectra) return true;
  const PrintLayout& l = print_layout;
  platform::FontScope font(canvas, platform::Font{"Courier New", -((9 * l.pixels_per_inch_y + 36) / 72), 700, 0});
  platform::AlignScope align(canvas, platform::kAlignLeft | platform::kAlignTop);
  const platform::TextMetrics tm = canvas.metrics();
  Writer w{canvas, next_page};
  w.lh = tm.height + tm.external_leading;
  w.x = (l.area_left + l.area_right - static_cast<int>(kLineWidth) * tm.average_char_width) / 2;
  w.y = l.group_top;

  w.line("MIRLEX processing: " + std::string(series_files.titles(k).view()));
  w.next();
  std::string job, date, time;
  get_job_date_time(k, job, date, time);
  std::string job_line = "Job: " + format_text(job, 32);
  // Padded to 62 columns, so that Date starts in the same column whatever the job name.
  job_line.resize(62, ' ');
  w.line(job_line + "Date: " + date + "    Time: " + time);
  if (!state_flags.velocity_calibrated) {
    CalibrationValues cal;
    // When the calibration cannot be read, the overview ends after the header and returns true.
    if (results_calibration(MissingCalibrationFile::Message, cal) != 1) return true;
    const std::string path = series_files.calibration_file.str();
    const std::size_t cut = path.find_last_of("/\\");
    w.next();
    w.next();
    // Only the file name after the last slash or backslash is shown.
    w.line("    Calibration file:  " + (cut == std::string::npos ? path : path.substr(cut + 1)));
    w.next();
    w.line("Calibration constant: " + format_fixed(cal.constant, 9, 6) + " +-" + format_fixed(cal.constant_error, 9, 6) +
           " mm/s/channel");
    w.next();
    w.line("       Zero velocity: " + format_fixed(cal.zero_channel, 9, 4) + " +-" +
           format_fixed(cal.zero_channel_error, 9, 4) + " channel");
  }
  w.next();
  w.next();
  w.line("*** RESULTANT PHYSICAL QUANTITIES ***");
  w.next();

  auto quantities = std::make_unique<PhysicalQuantities>();
  PhysicalQuantities& q = *quantities;
  // A failure zeroes both totals, so the loops below print no kinds, only the heading and the
  // notes.
  if (derive_physical_quantities(n, k, c, q) != kQuantitiesDerived) {
    q.component_total = 0;
    q.kind_total = 0;
  }
  for (int kind = 0; kind < q.kind_total; ++kind) {
    const KindQuantities& kq = q.kinds[static_cast<std::size_t>(kind)];
    w.next();
    w.line(std::string(1, kind_letter(kq.kind)) + " =" + format_integer(kq.lines, 2) + "-line-component");
  }
  w.next();
  w.next();
  w.head();

  Rows rows;
  for (int kind = 0; kind < q.kind_total; ++kind) {
    const KindQuantities& kq = q.kinds[static_cast<std::size_t>(kind)];
    const std::string letter(1, kind_letter(kq.kind));
    for (int i = kq.first_component; i < kq.first_component + kq.component_count; ++i) {
      // Components are numbered from 1, the array from 0.
      const ComponentQuantities& cq = q.components[static_cast<std::size_t>(i - 1)];
      clear(rows);
      put(rows, kTotal, cq.fraction_of_total, true);
      put(rows, kOfKind, cq.fraction_of_kind, true);
      // The 2:1 ratio is filled only for 2- and 6-line components, the 3:1 ratio only for 6-line
      // ones.
      if (cq.lines == 2 || cq.lines == 6) put(rows, kRatio21, cq.ratio_21, true);
      if (cq.lines == 6) put(rows, kRatio31, cq.ratio_31, true);
      put(rows, kShift, cq.isomer_shift);
      put(rows, kSplitting, cq.quadrupole);
      put(rows, kMagnetic, cq.magnetic_splitting);
      put(rows, kInduction, cq.hyperfine_induction);
      put(rows, kDistribution, cq.distribution_width);
      put(rows, kWidth1, cq.width[0]);
      put(rows, kWidth2, cq.width[1]);
      // A new page starts when four more lines would pass the page bottom, and the heading is
      // repeated there.
      if (w.y + 4 * w.lh > l.page_bottom) {
        if (!next_page()) return false;
        w.y = l.page_top;
        w.head();
      }
      block(w, letter + format_integer(cq.component, 2) + ":", rows);
    }
    clear(rows);
    put(rows, kTotal, kq.fraction_of_total, true);
    // The kind summary carries means only for a 6-line kind that has them.
    if (kq.lines == 6 && kq.has_mean) {
      put(rows, kMagnetic, kq.mean_splitting, true);
      put(rows, kInduction, kq.mean_induction, true);
    }
    block(w, letter + "  :", rows);
  }
  // The rows whose errors depend on a slot whose error is undetermined, with those quantities,
  // and whether another run put off the judgement of the errors.
  std::vector<std::string> notes;
  for (const std::string& row : undetermined_rows(q)) notes.push_back("Errors undetermined: " + row);
  if (judgement_put_off) notes.emplace_back(kJudgementPutOffText);
  for (const std::string& note : notes) {
    // Each note needs one line.
    if (w.y + w.lh > l.page_bottom) {
      if (!next_page()) return false;
      w.y = l.page_top;
    }
    w.line(note);
    w.next();
  }
  // False only when next_page has failed.
  return true;
}

}  // namespace pelmar

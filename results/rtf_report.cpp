/*
 * Writes the report of one spectrum as RTF records to a numbered unit. It starts with a fixed
 * prologue carrying the generator and creation time, then the title, job, date and time. For an
 * uncalibrated spectrum a calibration block follows. Next comes the table, with a value row and an
 * error row per component and a summary per kind. Report wraps the unit and turns each component's
 * quantities into ten cells, and value_text and error_text pick the widths and sign prefixes that
 * keep the tab columns aligned. The quantities come from derive_physical_quantities; when that
 * fails, the table head is still written but no rows. set_report_time_source can replace the clock
 * used for the time stamps.
 */
#include "results/rtf_report.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/field_format.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "resources/version.h"
#include "results/calibration_values.h"
#include "results/judgement_note.h"
#include "results/physical_quantities.h"
#include "results/rtf_text.h"
#include "results/task_files.h"

namespace pelmar {

namespace {

// Null selects the system clock in local_now.
LocalTimeSource g_report_time = nullptr;

std::tm local_now() {
  if (g_report_time) return g_report_time();
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm t{};
  // localtime_r fills the caller's struct instead of a shared one.
  localtime_r(&now, &t);
  return t;
}

// One entry per table column after the component name, matching the ten columns of the table head.
constexpr int kEntries = 10;
// The product version is cut to at most this many characters in the generator record.
constexpr std::size_t kVersionField = 32;

// Written record by record in order; the generator, info and creation-time records go between
// these and kPrologueEnd.
constexpr std::string_view kPrologueStart[] = {
    "{\\rtf1\\ansi\\ansicpg1250\\uc1\\deff0\\stshfdbch0\\stshfloch0\\stshfhich0\\stshfbi0\\deflang1029\\deflangfe1029",
    "{\\fonttbl{\\f0\\fswiss\\fcharset238\\fprq2{\\*\\panose 020b0604020202020204}Arial;}}",
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;}",
    "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0\\landscape",
    "\\fs20\\lang1029\\langfe1029\\cgrid\\langnp1029\\langfenp1029 \\snext0 Normal;}}",
};
constexpr std::string_view kInfo =
    "{\\info{\\title RESULTANT PHYSICAL QUANTITIES}{\\author GSR}{\\operator GSR}";
constexpr std::string_view kPrologueEnd[] = {
    "{\\version2}}",
    "\\paperw16838\\paperh11906\\margl1020\\margr1020\\deftab1333\\makebackup\\noxlattoyen\\expshrtn\\noultrlspc"
    "\\dntblnsbdb\\nospaceforul\\horzdoc",
    "\\jexpand\\viewkind1\\viewscale100\\viewzk2",
    "\\wrppunct\\asianbrkrule\\rsidroot10030197 \\fet0\\sectd \\linex0\\headery708\\footery708\\colsx708\\endnhere"
    "\\sectlinegrid360\\sectdefaultcl\\sftnbj ",
    "\\pard\\plain \\ql \\li0\\ri0\\nowidctlpar\\faauto\\rin0\\lin0\\itap0 \\fs20\\lang1029\\langfe1029\\langnp1029"
    "\\langfenp1029 ",
    "{\\lang2057\\langfe1029\\langnp2057\\insrsid10030197\\charrsid13698415",
};
constexpr std::string_view kTableHead[] = {
    "\\par\\par Component\\tab Area fraction\\tab Area fraction\\tab Isomer\\tab Quadrupole\\tab Hyperfine\\tab "
    "Area ratio\\tab Area ratio\\tab Distribution\\tab Linewidth\\tab Linewidth",
    "\\par \\tab of total\\tab of component\\tab shift\\tab shift/splitting\\tab induction\\tab line 2 to 1\\tab "
    "line 3 to 1\\tab width\\tab 1 (and 6)\\tab 2 (to 5)",
    "\\par \\tab \\tab \\tab [mm/s]\\tab [mm/s]\\tab [T]\\tab \\tab \\tab [mm/s]\\tab [mm/s]\\tab [mm/s]",
};
constexpr std::string_view kEndashes =
    "\\endash \\endash \\endash \\endash \\endash \\endash \\endash \\endash \\endash \\endash \\endash ";

std::string two_digits(int v) {
  char text[8];
  // Keeps the last two digits and makes them non-negative: 123 gives "23" and -3 gives "97".
  std::snprintf(text, sizeof text, "%02d", ((v % 100) + 100) % 100);
  return text;
}

std::string creation_time() {
  const std::tm t = local_now();
  char year[16];
  // The year is clamped to 0..9999, so it always prints as four digits.
  std::snprintf(year, sizeof year, "%04d", std::clamp(t.tm_year + 1900, 0, 9999));
  const std::string time = std::string("\\yr") + year + "\\mo" + two_digits(t.tm_mon + 1) + "\\dy" +
                           two_digits(t.tm_mday) + "\\hr" + two_digits(t.tm_hour) + "\\min" + two_digits(t.tm_min) +
                           "}";
  // The same time text serves both creation and revision; its closing "}" ends each group.
  return "{\\creatim" + time + "{\\revtim" + time;
}

std::string generator() {
  const std::string_view version = resources::product_version();
  return "{\\*\\generator Mirlex " + std::string(version.substr(0, std::min(version.size(), kVersionField))) +
         ";}";
}

std::string fixed(double v, int w, int d) { return format_fixed(v, w, d); }

// One cell of the table: a value with its error.
struct Cell {
  float value = 0.0f;
  float error = 0.0f;
  // An empty cell still gets its tab in a row but no text.
  bool empty() const { return value == 0.0f && error == 0.0f; }
};

// The sign prefix varies by range so the digits after it align; entry 5 (hyperfine induction) uses
// two decimals. For -0.5 the text is "   \endash " followed by 0.5 in width 5 with 3 decimals.
std::string value_text(int entry, float v) {
  std::string sign;
  if (v <= -10.0f)
    sign = " \\endash ";
  else if (v <= -0.01f)
    sign = "   \\endash ";
  else if (v < 0.0f)
    sign = " \\endash ";
  const double a = std::fabs(static_cast<double>(v));
  if (entry == 5) return sign + (v < 10.0f ? fixed(a, 9, 2) : fixed(v, 8, 2));
  if (v <= -10.0f) return sign + fixed(a, 6, 3);
  if (v <= -0.01f) return sign + fixed(a, 5, 3);
  if (v < 0.0f) return sign + fixed(a, 6, 4);
  // Values below 0.01 get four decimals; values below 10 use width 10 and larger values width 9,
  // both with three decimals.
  if (v < 0.01f) return fixed(v, 9, 4);
  if (v < 10.0f) return fixed(v, 10, 3);
  return fixed(v, 9, 3);
}

std::string error_text(int entry, float v, float e) {
  const bool small_value = v >= -0.01f && v < 0.01f;
  // Errors above 10, or errors of a value in [-0.01, 0.01), get the \'b1 mark without the two
  // leading blanks, keeping the wider numbers in line.
  const std::string sign = (e > 10.0f || small_value) ? "\\'b1" : "  \\'b1";
  const double a = std::fabs(static_cast<double>(e));
  if (entry == 5) return sign + (e < 10.0f ? fixed(a, 5, 2) : fixed(a, 6, 2));
  if (small_value) return sign + fixed(a, 7, 4);
  return sign + (e < 10.0f ? fixed(a, 6, 3) : fixed(a, 7, 3));
}

// An absent quantity gives an empty cell, so its column shows only a tab.
Cell cell_of(const Quantity& q) { return q.present ? Cell{q.value, q.error} : Cell{}; }
// A fraction's delta1 serves as its error.
Cell cell_of(const Fraction& f) { return {f.value, f.delta1}; }

struct Report {
  int unit_number;

  void put(std::string_view record) { unit(unit_number).write_record(record); }

  // Writes three records per component: the value row, the error row and an empty paragraph.
  void component_rows(char letter, const ComponentQuantities& cq) {
    Cell row[kEntries + 1];
    row[1] = cell_of(cq.fraction_of_total);
    row[2] = cell_of(cq.fraction_of_kind);
    row[3] = cell_of(cq.isomer_shift);
    row[4] = cell_of(cq.quadrupole);
    row[5] = cell_of(cq.hyperfine_induction);
    // The 2-to-1 ratio is shown only for 2- and 6-line components and the 3-to-1 ratio only for
    // 6-line ones; other cells stay empty.
    if (cq.lines == 2 || cq.lines == 6) row[6] = cell_of(cq.ratio_21);
    if (cq.lines == 6) row[7] = cell_of(cq.ratio_31);
    row[8] = cell_of(cq.distribution_width);
    row[9] = cell_of(cq.width[0]);
    row[10] = cell_of(cq.width[1]);

    // The row label is the kind letter, the component number in one or two digits, and ":", e.g.
    // "S3:".
    std::string values = "\\par " + std::string(1, letter) +
                         format_integer(cq.component, cq.component <= 9 ? 1 : 2) + ":";
    int last = 0;
    // Stops at the first column after which every value is zero, so no trailing tabs are written;
    // a zero cell inside the row keeps its tab. With values in columns 1–5 and 8, tabs are written
    // for 1–8 and last is 8.
    for (int m = 1; m <= kEntries; ++m) {
      bool rest_zero = true;
      for (int r = m; r <= kEntries; ++r)
        if (row[r].value != 0.0f) rest_zero = false;
      if (rest_zero) break;
      values += "\\tab ";
      last = m;
      if (!row[m].empty()) values += value_text(m, row[m].value);
    }
    put(values);
    std::string errors = "\\par ";
    // The error row has exactly as many tabs as the value row, so each error sits under its value.
    for (int m = 1; m <= last; ++m) {
      errors += "\\tab ";
      if (!row[m].empty()) errors += error_text(m, row[m].value, row[m].error);
    }
    put(errors);
    put("\\par ");
  }

  // Writes the kind's fraction of the total with its error; a 6-line kind with a mean also gets
  // its mean hyperfine induction further to the right.
  void kind_rows(char letter, const KindQuantities& kq) {
    const bool mean = kq.lines == 6 && kq.has_mean;
    std::string values = "\\par " + std::string(1, letter) + ":\\tab " + fixed(kq.fraction_of_total.value, 10, 3);
    std::string errors = "\\par \\tab   \\'b1" + fixed(kq.fraction_of_total.delta1, 6, 3);
    if (mean) {
      const float induction = kq.mean_induction.value;
      const double magnitude = std::fabs(static_cast<double>(induction));
      values += "\\tab \\tab   Mean hyperfine induction\\tab " +
                (induction < 10.0f ? fixed(magnitude, 9, 2) : fixed(magnitude, 8, 2));
      const float error = kq.mean_induction.delta1;
      const double error_magnitude = std::fabs(static_cast<double>(error));
      errors += "\\tab \\tab \\tab \\tab " +
                (error < 10.0f ? "  \\'b1" + fixed(error_magnitude, 5, 2) : "\\'b1" + fixed(error_magnitude, 6, 2));
    }
    put(values);
    put(errors);
    put("\\par");
  }
};

// The name of the calibration file: the path after its last "/" or "\".
std::string calibration_name() {
  // A path without separators is returned whole.
  const std::string path = series_files.calibration_file.str();
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

void set_report_time_source(LocalTimeSource source) { g_report_time = source; }

void write_rtf_report(int unit_number, int n, int k, const CovarianceMatrix& c) {
  // An out-of-range spectrum writes nothing, not even the prologue.
  if (k < 1 || k > kMaxSpectra) return;
  Report report{unit_number};
  for (std::string_view record : kPrologueStart) report.put(record);
  report.put(generator());
  report.put(kInfo);
  report.put(creation_time());
  for (std::string_view record : kPrologueEnd) report.put(record);

  // Title and job are escaped; date and time go into the record as they are.
  report.put("MIRLEX processing: " + rtf_escaped(series_files.titles(k).view()));
  std::string job, date, time;
  get_job_date_time(k, job, date, time);
  report.put("\\par Job: " + rtf_escaped(job) + "\\tab \\tab \\tab \\tab " + "Date: " + date +
             "\\tab \\tab Time: " + time);

  // Only spectra not calibrated in velocity get the calibration block.
  if (!state_flags.velocity_calibrated) {
    CalibrationValues calibration;
    // Any result other than 1 ends the text here, so no quantities are derived.
    if (results_calibration(MissingCalibrationFile::Message, calibration) != 1) {
      report.put("}");
      return;
    }
    report.put("\\par\\par Calibration file:\\tab \\tab  " + rtf_escaped(calibration_name()));
    report.put("\\par Calibration constant:\\tab " + fixed(calibration.constant, 9, 6) + " \\'b1" +
               fixed(calibration.constant_error, 9, 6) + " mm/s/channel");
    report.put("\\par Zero velocity:\\tab \\tab " + fixed(calibration.zero_channel, 9, 4) + " \\'b1" +
               fixed(calibration.zero_channel_error, 7, 4) + "  " + "   channel");
  }

  auto quantities = std::make_unique<PhysicalQuantities>();
  PhysicalQuantities& q = *quantities;
  // On failure both totals are zeroed, so the loops below write only the table head and dashes.
  if (derive_physical_quantities(n, k, c, q) != kQuantitiesDerived) {
    q.component_total = 0;
    q.kind_total = 0;
  }

  report.put("\\par\\par *** RESULTANT PHYSICAL QUANTITIES ***\\par");
  // One line per kind gives its line count, e.g. "S = 6-line-component".
  for (int kind = 0; kind < q.kind_total; ++kind) {
    const KindQuantities& kq = q.kinds[static_cast<std::size_t>(kind)];
    report.put("\\par " + std::string(1, kind_letter(kq.kind)) + " =" + format_integer(kq.lines, 2) +
               "-line-component");
  }
  for (std::string_view record : kTableHead) report.put(record);
  report.put("\\par " + std::string(kEndashes));
  // Ten dash columns follow the first, one under each of the ten entry columns.
  for (int column = 2; column <= 11; ++column) report.put("\\tab " + std::string(kEndashes));

  for (int kind = 0; kind < q.kind_total; ++kind) {
    const KindQuantities& kq = q.kinds[static_cast<std::size_t>(kind)];
    const char letter = kind_letter(kq.kind);
    // first_component is 1-based, hence the minus one when indexing components.
    for (int i = kq.first_component; i < kq.first_component + kq.component_count; ++i)
      report.component_rows(letter, q.components[static_cast<std::size_t>(i - 1)]);
    report.kind_rows(letter, kq);
  }
  // The rows whose errors depend on a slot whose error is undetermined, with those quantities.
  for (const std::string& row : undetermined_rows(q)) report.put("\\par Errors undetermined: " + rtf_escaped(row));
  // The put-off judgement note, when set, comes after the table.
  if (judgement_put_off) report.put("\\par " + std::string(kJudgementPutOffText));
  // Ends the body group with a page break; the document group is left for the caller.
  report.put("\\par\\page}");
}

}  // namespace pelmar

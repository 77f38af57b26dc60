/*
 * Writes the results of a fit of spectrum k to two files: a fixed-column protocol (".pr") laid out
 * by Fortran-style format patterns, and a semicolon-separated spreadsheet (".csv").
 * write_fit_results opens both and writes the headers and calibration. It then derives the
 * physical quantities from the covariance matrix and lets a Writer emit the first table, the
 * second table and the rows with undetermined errors, in that order. Every return after the files
 * are opened closes both. Records go through put, which formats its arguments with a pattern and
 * writes each resulting record to the unit.
 */
#include "results/fit_results.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/compiled_model.h"
#include "common/failed_writes.h"
#include "common/model_lines.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "fit/fit_protocol.h"
#include "results/calibration_values.h"
#include "results/line_areas.h"
#include "results/physical_quantities.h"
#include "results/result_fields.h"
#include "results/task_files.h"
#include "spectra/file_utils.h"

namespace pelmar {

namespace {

// The page counter is incremented before the test, so the break and repeated header come before
// the 15th, 30th, … row.
constexpr int kRowsPerPage = 15;

// These patterns use Fortran edit-descriptor notation and are turned into records by
// format_records.
constexpr std::string_view kCalibrationBlock =
    "('     CALIBRATION FILE: ',1X,A,/,' CALIBRATION CONSTANT: ',F9.6,' +- ',F9.6,' MM/S/CHANNEL',/,"
    "'        ZERO VELOCITY: ',F9.4,' +- ',F9.4,' CHANNEL')";
constexpr std::string_view kResultsTitle = "(/,' *** RESULTANT PHYSICAL QUANTITIES ***',/)";
constexpr std::string_view kKindLine = "(1X,A1,' =',I2,'-LINE-COMPONENT')";
constexpr std::string_view kFirstHeader =
    "(/,/,' COMP.  AREA:TOT   AREA:CMP  IS [MM/S]  QS [MM/S]  MS [MM/S]    HI  [T]',/,1X,/,1X,70('-'),/)";
// A '1' in the first column is the carriage-control sign for a new page.
constexpr std::string_view kPageBreak = "('1',/,/)";
// First-table fields are printed 11 characters wide (2A4 plus A3); second-table fields are 10 wide
// (2A4 plus A2).
constexpr std::string_view kFirstRow = "(1X,A1,I2,' :',6(2A4,A3),/,1(6X,6(2A4,A3)))";
constexpr std::string_view kFirstKindRow = "(1X,A1,'   :',6(2A4,A3),/,1(6X,6(2A4,A3)))";
constexpr std::string_view kSecondTitles =
    "' COMP.  AREA2:1   AREA3:1 WDS[MM/S]  WDS  [T]  W1[MM/S]  W2[MM/S]  W3[MM/S]',/,"
    "25X,' WDD[MM/S]            W6[MM/S]  W5[MM/S]  W4[MM/S]',/,1X,74('-'),/)";
constexpr std::string_view kSecondRow = "(1X,A1,I2,':',6(2A4,A2),/,1(5X,6(2A4,A2)))";
constexpr std::string_view kSecondKindRow = "(1X,A1,'  :',6(2A4,A2),/,1(6X,6(2A4,A2)))";
constexpr std::string_view kBlankRecord = "(' ')";

// The columns match the field numbers used below: 1 total area, 4 component area, 7 and 10 ratios,
// 13 isomer shift, 15 quadrupole, 17 magnetic splitting, 20 field, 23 and 25 distribution widths,
// 27 and 29 line widths. The delta2 columns of splitting and field are filled only by the kind
// rows' mean fractions.
constexpr std::string_view kSpreadsheetHeading =
    "Component;Area: total;delta1;delta2;Area: comp.;delta1;delta2;Area ratio 2/1;delta1;delta2;"
    "Area ratio 3/1;delta1;delta2;"
    "Isomer sh. [mm/s];delta1;Quadr. sh./spl. [mm/s];delta1;Magnet. spl. [mm/s];delta1;delta2;"
    "Hyperfine ind. [T];delta1;delta2;"
    "Distr. width [mm/s];delta1;Distr. width [T];delta1;Width 1/6 [mm/s];delta1;"
    "Width 2/3/4/5 [mm/s];delta1;";

void write_records(int unit_number, std::string_view pattern, const std::vector<FieldArg>& values) {
  // One pattern can yield several records, and each is written in turn.
  for (const std::string& record : format_records(pattern, values)) unit(unit_number).write_record(record);
}

template <typename... Args>
void put(int unit_number, std::string_view pattern, const Args&... args) {
  write_records(unit_number, pattern, {FieldArg(args)...});
}

// The row of one table: the items before the fields, then fields first..first+5 of lines 1..4,
// each as three 4-character items (the pattern prints the first 11 or 10 characters of a field).
void write_table_row(int unit_number, std::string_view pattern, std::vector<FieldArg> items,
                     const QuantityRows& rows, int first_field) {
  // Four lines of six fields, each in three pieces, add 72 items after the leading ones.
  for (int r = 1; r <= 4; ++r)
    for (int f = first_field; f < first_field + 6; ++f) {
      const std::string_view field = rows.field(r, f);
      for (int part = 0; part < 3; ++part) items.emplace_back(field.substr(static_cast<std::size_t>(4 * part), 4));
    }
  write_records(unit_number, pattern, items);
  const QuantityLine& last = rows.lines[3];
  if (std::string_view(last.data(), kQuantityClearedLength).find_first_not_of(' ') != std::string_view::npos)
    put(unit_number, kBlankRecord);
}

void put_fraction(QuantityRows& rows, int column, const Fraction& f) {
  put_result_field(rows, 1, column, f.value);
  put_result_field(rows, 2, column, f.delta1);
  put_result_field(rows, 3, column, f.delta2);
}

void put_quantity(QuantityRows& rows, int column, const Quantity& q) {
  // An absent quantity leaves its column as it was reset.
  if (!q.present) return;
  put_result_field(rows, 1, column, q.value);
  put_result_field(rows, 2, column, q.error);
}

void put_short(SpreadsheetLine& line, int field, float value) {
  put_result_field_short(line, kSpreadsheetLineLength, field, value);
}

void put_short_fraction(SpreadsheetLine& line, int field, const Fraction& f) {
  put_short(line, field, f.value);
  put_short(line, field + 1, f.delta1);
  put_short(line, field + 2, f.delta2);
}

void put_short_quantity(SpreadsheetLine& line, int field, const Quantity& q) {
  if (!q.present) return;
  put_short(line, field, q.value);
  put_short(line, field + 1, q.error);
}

// The slots of the line widths and of the role-15 parameters of every component, in the order
// the walk through the component's lines meets them.
std::vector<std::vector<int>> second_table_slots(int n, int k, const PhysicalQuantities& q) {
  // There is one list per component; if the line areas cannot be computed, every list stays empty
  // and the second table gets no width or role-15 columns.
  std::vector<std::vector<int>> slots(static_cast<std::size_t>(q.component_total));
  LineCodeRanges ranges;
  if (compute_line_areas(n, k, false, ranges) != kAreasOk) return slots;
  int row = 0;
  for (int i = 0; i < q.component_total; ++i) {
    const ComponentQuantities& cq = q.components[static_cast<std::size_t>(i)];
    for (int line = 1; line <= cq.lines; ++line) {
      // row counts lines across components in order; a row past kMaxLines or one that maps to no
      // line is skipped.
      const int l = row + line <= kMaxLines ? model_lines.row_to_line(row + line) : 0;
      if (l < 1 || l > compiled_model.line_count) continue;
      for (int slot : line_term_slots(ranges(l))) {
        if (slot < 1 || slot > n) continue;
        const int role = q.converted.role(slot);
        if (role == kRoleLineWidth || role == kRoleNoQuantity) slots[static_cast<std::size_t>(i)].push_back(slot);
      }
    }
    row += cq.lines;
  }
  return slots;
}

// walk holds second_table_slots' lists, indexed by component number − 1; q must outlive the
// Writer.
struct Writer {
  int k;
  int protocol;
  int sheet;
  const PhysicalQuantities& q;
  std::vector<std::vector<int>> walk;

  void spreadsheet_record(SpreadsheetLine& line, char letter, int number) {
    // Decimal commas are applied to the whole line before it is written.
    if (state_flags.decimal_comma) to_decimal_comma(line, kSpreadsheetLineLength);
    const std::string letter_text(1, letter);
    const std::string_view text(line.data(), line.size());
    // Component rows print letter, two-digit number and ';'; kind rows print two blanks in place
    // of the number so the columns stay aligned.
    if (number > 0)
      put(sheet, "(A1,I2,';',A270)", letter_text, number, text);
    else
      put(sheet, "(A1,'  ;',A270)", letter_text, text);
  }

  void first_table() {
    put(protocol, kFirstHeader);
    int page = 0;
    // Components are grouped by kind; first_component is a 1-based index into q.components.
    for (int kind = 0; kind < q.kind_total; ++kind) {
      const KindQuantities& kq = q.kinds[static_cast<std::size_t>(kind)];
      const std::string letter(1, kind_letter(kq.kind));
      for (int i = kq.first_component; i < kq.first_component + kq.component_count; ++i) {
        const ComponentQuantities& cq = q.components[static_cast<std::size_t>(i - 1)];
        QuantityRows rows;
        SpreadsheetLine line;
        reset_spreadsheet_line(line);
        // Columns follow the header: 1 total area, 2 component area, 3 IS, 4 QS, 5 MS, 6 HI.
        put_quantity(rows, 3, cq.isomer_shift);
        put_quantity(rows, 4, cq.quadrupole);
        put_quantity(rows, 5, cq.magnetic_splitting);
        put_quantity(rows, 6, cq.hyperfine_induction);
        put_fraction(rows, 1, cq.fraction_of_total);
        put_fraction(rows, 2, cq.fraction_of_kind);
        put_short_quantity(line, 13, cq.isomer_shift);
        put_short_quantity(line, 15, cq.quadrupole);
        put_short_quantity(line, 17, cq.magnetic_splitting);
        put_short_quantity(line, 20, cq.hyperfine_induction);
        put_short_quantity(line, 23, cq.distribution_width);
        put_short_quantity(line, 25, cq.distribution_width_tesla);
        put_short_quantity(line, 27, cq.width[0]);
        put_short_quantity(line, 29, cq.width[1]);
        put_short_fraction(line, 1, cq.fraction_of_total);
        put_short_fraction(line, 4, cq.fraction_of_kind);
        if (cq.has_ratios) put_short_fraction(line, 7, cq.ratio_21);
        // Ratios appear only when has_ratios is set, and the 3/1 ratio only for six-line
        // components.
        if (cq.has_ratios && cq.lines == 6) put_short_fraction(line, 10, cq.ratio_31);

        if (++page % kRowsPerPage == 0) {
          put(protocol, kPageBreak);
          put(protocol, kFirstHeader);
        }
        write_table_row(protocol, kFirstRow, {letter, cq.component}, rows, 1);
        spreadsheet_record(line, letter[0], cq.component);
      }
      // After each kind's components comes a summary row: the kind's total fraction and, when
      // has_mean, the mean splitting and induction in columns 5 and 6.
      QuantityRows rows;
      SpreadsheetLine line;
      reset_spreadsheet_line(line);
      put_fraction(rows, 1, kq.fraction_of_total);
      put_short_fraction(line, 1, kq.fraction_of_total);
      if (kq.has_mean) {
        put_fraction(rows, 5, kq.mean_splitting);
        put_fraction(rows, 6, kq.mean_induction);
        put_short_fraction(line, 17, kq.mean_splitting);
        put_short_fraction(line, 20, kq.mean_induction);
      }
      write_table_row(protocol, kFirstKindRow, {letter}, rows, 1);
      // Number 0 selects the kind-row form of the record.
      spreadsheet_record(line, letter[0], 0);
    }
  }

  void second_header(bool after_page_break) {
    // After a page break the header starts with one blank record fewer.
    const std::string pattern = std::string(after_page_break ? "(/,/," : "(/,/,/,") + std::string(kSecondTitles);
    put(protocol, pattern);
  }

  void second_table() {
    second_header(false);
    int page = 0;
    for (int kind = 0; kind < q.kind_total; ++kind) {
      const KindQuantities& kq = q.kinds[static_cast<std::size_t>(kind)];
      const std::string letter(1, kind_letter(kq.kind));
      for (int i = kq.first_component; i < kq.first_component + kq.component_count; ++i) {
        const ComponentQuantities& cq = q.components[static_cast<std::size_t>(i - 1)];
        QuantityRows rows;
        // The parameters in the order of the walk: a width of line digit d in column 10 + d
        // (d = 1: field 11 of lines 1/2; d >= 2: field 12 − d of lines 3/4), a role-15
        // parameter in field 8 of lines 3/4.
        for (int slot : walk[static_cast<std::size_t>(i - 1)]) {
          const float value = q.converted.value(slot);
          const float error = q.converted.error(slot);
          int column = 15;
          if (q.converted.role(slot) == kRoleLineWidth) {
            const int digit = name_line_digit(parameter_table.names(slot));
            // A width whose name carries no line digit is left out of the table.
            if (digit < 1) continue;
            column = 10 + digit;
          }
          put_result_field(rows, 1, column, value);
          put_result_field(rows, 2, column, error);
        }
        // Distribution widths go in columns 9 and 10 and the ratios in 7 and 8; the row prints
        // columns 7 to 12 (first_field 7).
        put_quantity(rows, 9, cq.distribution_width);
        put_quantity(rows, 10, cq.distribution_width_tesla);
        if (cq.has_ratios) put_fraction(rows, 7, cq.ratio_21);
        if (cq.has_ratios && cq.lines == 6) put_fraction(rows, 8, cq.ratio_31);

        if (++page % kRowsPerPage == 0) {
          put(protocol, kPageBreak);
          second_header(true);
        }
        write_table_row(protocol, kSecondRow, {letter, cq.component}, rows, 7);
      }
      // In the second table the kind row carries only the letter, with every field blank.
      write_table_row(protocol, kSecondKindRow, {letter}, QuantityRows{}, 7);
    }
  }

  // Below the tables and the spreadsheet rows, the rows with errors that depend on a slot whose
  // error is undetermined, each with those quantities; nothing when there are none.
  void undetermined_rows() {
    // The pelmar:: qualifier reaches the free function, which this member function's own name
    // would otherwise hide.
    for (const std::string& row : pelmar::undetermined_rows(q)) put(protocol, "(' ERRORS UNDETERMINED: ',A)", row);
    for (const UndeterminedQuantities& u : undetermined_table_rows(q)) {
      std::string text = u.label;
      // The spreadsheet row is the label followed by each heading after a ';'.
      for (const std::string_view heading : u.headings) {
        text += ';';
        text += heading;
      }
      put(sheet, "('Errors undetermined;',A)", text);
    }
  }
};

void calibration_block(int protocol, const CalibrationValues& v) {
  put(protocol, kCalibrationBlock, calibration_file_name(), v.constant, v.constant_error, v.zero_channel,
      v.zero_channel_error);
}

}  // namespace

void write_fit_results(int n, int k, const CovarianceMatrix& c) {
  // A spectrum number out of range opens and writes nothing.
  if (k < 1 || k > kMaxSpectra) return;
  const int protocol = protocol_unit(k);
  const int sheet = spreadsheet_unit(k);
  const std::string protocol_path = task_file(k, ".pr");
  const std::string sheet_path = task_file(k, ".csv");
  wait_file_not_in_use(protocol_path);
  unit(protocol).open(protocol_path, FileStatus::Unknown, FileAction::Write, true);
  unit(protocol).write_readable_text();
  wait_file_not_in_use(sheet_path);
  // A spreadsheet that cannot be replaced keeps the numbers of an earlier fit: the message names
  // it (and the command line ends with a failure), while the protocol still gets the results.
  if (unit(sheet).open(sheet_path, FileStatus::Replace, FileAction::Write) != kIoOk) report_cannot_create(sheet_path);
  unit(sheet).write_readable_text();
  // close_both is called on every return below, so neither unit is left open.
  auto close_both = [&] {
    unit(protocol).close();
    unit(sheet).close();
  };

  // The spreadsheet header and title come before the checks below, so they are written even when a
  // check ends the call.
  write_protocol_header(k, sheet);
  put(sheet, "(A)", series_files.titles(k).view());

  CalibrationValues calibration;
  // Anything other than 1 from the calibration lookup ends the output here.
  if (results_calibration(MissingCalibrationFile::Message, calibration) != 1) {
    close_both();
    return;
  }
  // The calibration block is printed only for spectra in channels, not velocity-calibrated ones.
  const bool channels = !state_flags.velocity_calibrated;
  if (channels) calibration_block(protocol, calibration);
  // A model without lines leaves both files with only their headers.
  if (compiled_model.line_count < 1) {
    close_both();
    return;
  }

  auto quantities = std::make_unique<PhysicalQuantities>();
  PhysicalQuantities& q = *quantities;
  if (derive_physical_quantities(n, k, c, q) != kQuantitiesDerived) {
    close_both();
    return;
  }

  write_protocol_header(k, protocol);
  // After the protocol header the block is printed again, from the calibration stored in the
  // derived quantities.
  if (channels) calibration_block(protocol, q.calibration);
  put(protocol, kResultsTitle);
  for (int kind = 0; kind < q.kind_total; ++kind) {
    const KindQuantities& kq = q.kinds[static_cast<std::size_t>(kind)];
    // Kinds with no lines or no components get no kind line.
    if (kq.lines * kq.component_count >= 1) put(protocol, kKindLine, std::string(1, kind_letter(kq.kind)), kq.lines);
  }
  put(sheet, "(A)", kSpreadsheetHeading);

  // The line walk is computed before the tables, since the second table reads it per component.
  Writer writer{k, protocol, sheet, q, second_table_slots(n, k, q)};
  // Both tables are finished before the undetermined-error rows, which are written below them.
  writer.first_table();
  writer.second_table();
  writer.undetermined_rows();
  close_both();
}

}  // namespace pelmar

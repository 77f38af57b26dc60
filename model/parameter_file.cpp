/*
 * Reads and writes a member's parameter file through the shared scanner. read_parameter_input
 * walks records 2 onward item by item. It sends NAME items to parameter_item and *KEYWORD items to
 * control_item, which fill column k of the table and a ReadContext. Only a read that reaches its
 * normal end hands the collected control values to fit_control through finish_reading.
 * read_parameter_file points the scanner at member k's units, runs that reader and turns the count
 * and error tally into run_state.read_status, while write_par_parameters prints the table and the
 * controls back in the same item language.
 */
#include "model/parameter_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/state_records.h"
#include "common/undo_store.h"
#include "model/scanner.h"

namespace pelmar {
namespace {

// Detail texts passed to scanner_error beside their message numbers.
constexpr std::string_view kTooManyParameters = "TOO MANY PARAMETERS";
constexpr std::string_view kNameOrStarExpected = "PARAMETER NAME OR * EXPECTED";
constexpr std::string_view kNameTruncated = "PARAMETER NAME WAS TRUNCATED TO 8 BYTES";
constexpr std::string_view kEqualExpected = "THE CHARACTER = WAS EXPECTED";
constexpr std::string_view kOutOfRange = "PARAMETER VALUE OUT OF THE UMIN-UMAX RANGE";
constexpr std::string_view kBoundOrSeparatorExpected =
    "KEYWORD \"FROM\" OR \"TO\" OR: +,-,COMMA,@ WAS EXPECTED";
constexpr std::string_view kControlNameExpected = "NAME OF AN QUENTRAX CONTROL VARIABLE WAS EXPECTED";
constexpr std::string_view kTextExpected = "TEXT VALUE WAS EXPECTED";
constexpr std::string_view kTextTruncated = "THE TEXT VALUE WAS TRUNCATED TO 8 BYTES";
constexpr std::string_view kIntegerExpected = "INTEGER VALUE WAS EXPECTED";
constexpr std::string_view kCommaOrEndExpected = "COMMA OR @ WAS EXPECTED";
constexpr std::string_view kNcOutOfRange = "THE CONTROL VARIABLE \"NC\" OUT OF RANGE";
constexpr std::string_view kFileEmpty = "THE PARAMETER FILE IS EMPTY";

// Control keywords by their index in the keyword list.
constexpr int kFirstIntegerControl = 8;   // ALIM
// NC is checked against nc_limit but is not stored in ReadContext or fit_control.
constexpr int kControlNc = 13;
// Every keyword index from this one on is read as a quoted text into fit_control.option.
constexpr int kControlOption = 14;
constexpr int kRealControls = 7;
constexpr int kNumericControls = 12;      // the ones written back (NC never is)

// Keywords as written, one per control 1..12.
constexpr std::array<std::string_view, kNumericControls + 1> kWrittenKeywords = {
    "", "*CNTRL1=", "*CNTRL2=", "*CNTRL3=", "*CNTRL4=", "  *DLIM=", "  *QLIM=",
    "  *RLIM=", "  *ALIM=", " *NQLIM=", "    *A0=", " *NRLIM=", "*TIMLIM="};

// AfterComma: another item follows; Finish: '@' closed the list; Fail: the caller skips to the
// next comma or '@'; Stop: the read ends at once without applying any control value.
enum class ItemEnd { AfterComma, Finish, Fail, Stop };

// count and isotope_fe57 refer to the caller's variables, so their updates survive an abandoned
// read. The arrays are indexed by keyword number, slot 0 unused, and start at zero, so a control
// the file does not mention becomes zero in fit_control.
struct ReadContext {
  ParameterTable& table;
  int k;
  // Zero when k is outside 1..kMaxSpectra, so items are then parsed and counted but never stored.
  int capacity;
  int nc_limit;
  int& count;
  bool& isotope_fe57;
  std::array<float, kRealControls + 1> reals{};
  std::array<int, kControlNc + 1> integers{};
};

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }

std::string_view current_item() {
  return scanner.item_text.view().substr(0, static_cast<std::size_t>(scanner.item_length));
}

// Record 2 from the scanner's input unit.
bool read_title_record(std::string& text) {
  if (scanner.input_unit > 0) return unit(scanner.input_unit).read_record(text) == kIoOk;
  std::array<char, kRecordLength> record;
  if (read_record(-scanner.input_unit, record) != 0) return false;
  text.assign(record.data(), record.size());
  return true;
}

// NAME = value [sign step] [FROM lower] [TO upper], then "," or "@".
ItemEnd parameter_item(ReadContext& c) {
  ScannerState& s = scanner;
  // Counted before any check so the caller can undo it on Fail; past capacity the item is still
  // parsed after error 17 and stays counted, so count can exceed capacity.
  ++c.count;
  if (c.count > c.capacity) scanner_error(17, kTooManyParameters);
  const ParameterName name(current_item().substr(0, kParameterNameLength));
  if (s.item_length > kParameterNameLength) scanner_error(19, kNameTruncated);

  next_item(1);
  if (s.item_type != kItemEqual) {
    scanner_error(20, kEqualExpected);
    return ItemEnd::Fail;
  }
  // read_numeric_value scans past the '=' and takes an optional sign and E exponent; a non-zero
  // return means it has already reported the error.
  if (read_numeric_value(1) != 0) return ItemEnd::Fail;
  const float value = s.real_value;
  float error = 1.0f, lower = 0.0f, upper = 0.0f;

  // The sign stays current, so read_numeric_value reads it as part of the step: '+0.5' gives error
  // 0.5, '-0.5' gives -0.5. Without a step the error stays 1.
  if (s.current_char == '+' || s.current_char == '-') {
    if (read_numeric_value(1) != 0) return ItemEnd::Fail;
    error = s.real_value;
  }
  // start_scanner(1) keeps the current F or T, so the whole word is gathered and looked up; entry
  // 1 of kBoundKeywordList sets lower, any other entry upper, and a repeated bound overwrites the
  // earlier one.
  while (s.current_char == 'F' || s.current_char == 'T') {
    start_scanner(1);
    while (is_letter(s.current_char)) {
      append_item_char();
      next_char();
    }
    int which = 0;
    if (s.item_length <= kBoundKeywordWidth) {
      which = find_in_name_list(kBoundKeywordList, 1, static_cast<int>(kBoundKeywordList.size()),
                                kBoundKeywordWidth);
    }
    if (which == 0) {
      scanner_error(22, kBoundOrSeparatorExpected);
      return ItemEnd::Fail;
    }
    if (read_numeric_value(1) != 0) return ItemEnd::Fail;
    (which == 1 ? lower : upper) = s.real_value;
  }

  next_item(1);
  if (s.item_type != kItemComma && s.item_type != kItemEnd) {
    scanner_error(22, kBoundOrSeparatorExpected);
    return ItemEnd::Fail;
  }
  // Name, value and error are stored before the range check, so an out-of-range value stays in the
  // table with the slot's earlier bounds; the new bounds are stored only after the check passes.
  const bool stored = c.count <= c.capacity;
  if (stored) {
    c.table.names(c.count) = name;
    c.table.values(c.count, c.k) = value;
    c.table.errors(c.count, c.k) = error;
    // Only names starting with D or P whose seventh character is C or F change the flag; the last
    // such stored name decides it.
    if ((name[0] == 'D' || name[0] == 'P') && name[6] == 'C') c.isotope_fe57 = false;
    if ((name[0] == 'D' || name[0] == 'P') && name[6] == 'F') c.isotope_fe57 = true;
  }
  if (!within_bounds(value, lower, upper)) {
    scanner_error(21, kOutOfRange);
    return ItemEnd::Fail;
  }
  if (stored) {
    c.table.lower(c.count, c.k) = lower;
    c.table.upper(c.count, c.k) = upper;
  }
  return s.item_type == kItemEnd ? ItemEnd::Finish : ItemEnd::AfterComma;
}

// *KEYWORD = value, then "," or "@".
ItemEnd control_item(ReadContext& c) {
  ScannerState& s = scanner;
  next_item(1);
  int key = 0;
  // Only a name no wider than kControlKeywordWidth is looked up; anything else gives error 23.
  if (s.item_type == kItemName && s.item_length <= kControlKeywordWidth) {
    key = find_in_name_list(kControlKeywordList, 1, static_cast<int>(kControlKeywordList.size()),
                            kControlKeywordWidth);
  }
  if (key == 0) {
    scanner_error(23, kControlNameExpected);
    return ItemEnd::Fail;
  }
  next_item(1);
  if (s.item_type != kItemEqual) {
    scanner_error(20, kEqualExpected);
    return ItemEnd::Fail;
  }
  // Keywords 1..7 take any real; the integer ones need an integer item, so '5.0' or an exponent
  // form such as '1E3', which read_numeric_value turns into a real, gives error 26.
  if (key < kControlOption) {
    if (read_numeric_value(1) != 0) return ItemEnd::Fail;
    if (key <= kRealControls) {
      c.reals[static_cast<std::size_t>(key)] = s.real_value;
    } else if (s.item_type != kItemInteger) {
      scanner_error(26, kIntegerExpected);
      return ItemEnd::Fail;
    } else if (key == kControlNc) {
      if (s.integer_value < 0 || s.integer_value > c.nc_limit) {
        // The reading ends here, so that the caller still finds 28 as the last message.
        scanner_error(28, kNcOutOfRange);
        return ItemEnd::Stop;
      }
    } else if (s.integer_value > kIntegerControlLimit || s.integer_value < -kIntegerControlLimit) {
      scanner_error(67, kDetailNumericExpected);
      return ItemEnd::Fail;
    } else {
      c.integers[static_cast<std::size_t>(key)] = s.integer_value;
    }
  } else {
    next_item(1);
    if (s.item_type != kItemString) {
      scanner_error(24, kTextExpected);
      return ItemEnd::Fail;
    }
    // A longer text is reported and cut to its first 8 characters.
    if (s.item_length > 8) scanner_error(25, kTextTruncated);
    fit_control.option = current_item().substr(0, 8);
  }
  next_item(1);
  if (s.item_type == kItemComma) return ItemEnd::AfterComma;
  if (s.item_type == kItemEnd) return ItemEnd::Finish;
  scanner_error(27, kCommaOrEndExpected);
  return ItemEnd::Fail;
}

// Overwrites every numeric control of fit_control, including those the file left at zero; NC and
// the option are not handled here.
void finish_reading(const ReadContext& c) {
  for (int i = 1; i <= 4; ++i) fit_control.cntrl(i) = c.reals[static_cast<std::size_t>(i)];
  fit_control.dlim = c.reals[5];
  fit_control.qlim = c.reals[6];
  fit_control.rlim = c.reals[7];
  fit_control.alim = c.integers[8];
  fit_control.nqlim = c.integers[9];
  fit_control.a0 = c.integers[10];
  fit_control.nrlim = c.integers[11];
  fit_control.timlim = c.integers[12];
}

// Decimal digits of i, used to name a blank parameter, e.g. OP12.
std::string number_text(int i) {
  std::string digits = std::to_string(i);
  return digits;
}

}  // namespace

void read_parameter_input(std::span<char, kTitleLength> title, int nc_limit, int capacity,
                          int& count, ParameterTable& table, int k, bool& isotope_fe57) {
  ScannerState& s = scanner;
  // The option is cleared first, so it stays blank unless this file sets one, even when the read
  // is abandoned.
  fit_control.option = "";
  count = 0;
  const bool column_valid = k >= 1 && k <= kMaxSpectra;
  ReadContext c{table, column_valid ? k : 1, column_valid ? std::clamp(capacity, 0, kMaxSlots) : 0,
                nc_limit, count, isotope_fe57};

  std::string record;
  // An unreadable title record prints diagnostic 29 and returns before finish_reading, leaving the
  // numeric controls of fit_control as they were.
  if (!read_title_record(record)) {
    print_diagnostic(std::abs(s.listing_unit), 29, s.diag_count, kFileEmpty,
                     static_cast<int>(kFileEmpty.size()));
    return;
  }
  const BlankText<kTitleLength> title_record(record);
  if (trimmed_size(title_record.view()) > 0) {
    std::copy(title_record.chars.begin(), title_record.chars.end(), title.begin());
  }

  // Level 0 starts scanning on the record after the title.
  next_item(0);
  for (;;) {
    ItemEnd end;
    if (s.item_type == kItemName) {
      end = parameter_item(c);
      // The failed item is not counted.
      if (end == ItemEnd::Fail) --count;
    } else if (s.item_type == kItemStar) {
      end = control_item(c);
    } else if (s.item_type == kItemEnd) {
      // '@' ends the read only as the end-of-input marker; an '@' written inside a record drops
      // the rest of that record and scanning resumes on the next one.
      if (s.current_column == kInputEndedColumn) {
        end = ItemEnd::Finish;
      } else {
        next_item(0);   // the rest of the record is skipped
        continue;
      }
    } else {
      scanner_error(18, kNameOrStarExpected);
      end = ItemEnd::Fail;
    }

    // Stop and a failure that reaches '@' both return without finish_reading, so the control
    // values read so far are dropped.
    if (end == ItemEnd::Stop) return;
    if (end == ItemEnd::Finish) break;
    if (end == ItemEnd::Fail) {
      // Skip to the next comma or "@", starting with the item at hand.
      while (s.item_type != kItemComma && s.item_type != kItemEnd) next_item(1);
      if (s.item_type == kItemEnd) return;
    }
    // A comma at the very end of the input still counts as a normal end.
    if (s.current_column == kInputEndedColumn) break;   // the input ended right after the comma
    next_item(1);
  }
  finish_reading(c);
}

void read_parameter_file(int k) {
  if (k < 1 || k > kMaxSpectra) {
    // An invalid member number reports 1, as if no parameter had been read.
    run_state.read_status = 1;
    return;
  }
  // The model in memory is made from the file as it is now.
  note_file_known(unit(par_unit(k)).path());
  scanner.input_unit = par_unit(k);
  // A negative listing unit makes scanner_error copy only the record in error, since next_char
  // echoes records only to positive units.
  scanner.listing_unit = -protocol_unit(k);
  // Reset so that status 4 reflects this file alone.
  scanner.diag_count(kCountErrors) = 0;
  scanner.diag_count(kCountWarnings) = 0;
  scanner.diag_count(kCountComments) = 0;

  std::array<char, kTitleLength> title;
  title.fill(' ');
  int count = 0;
  read_parameter_input(title, kMaxSlots, kMaxSlots, count, parameter_table, k,
                       state_flags.isotope_fe57);
  // May exceed kMaxSlots; write_par_parameters then writes nothing.
  fit_control.param_count = count;

  const std::string_view title_text(title.data(), title.size());
  if (trimmed_size(title_text) > 0) series_files.titles(k) = title_text.substr(0, trimmed_size(title_text));
  // a0 comes from this read, or stays the previous value when the read ended early.
  parameter_table.first_approximation(k) = fit_control.a0;
  parameter_table.approximation(k) = fit_control.a0;

  // Checked in this order, so too many parameters reports 2 although error 17 was also counted;
  // when none applies the status is kept.
  if (count < 1) {
    run_state.read_status = 1;
  } else if (count > kMaxSlots) {
    run_state.read_status = 2;
  } else if (scanner.diag_count(kCountErrors) > 0) {
    run_state.read_status = 4;
  }
}

void write_par_parameters(int k, const TitleText& title, int unit_no) {
  // Invalid arguments or more than kMaxSlots parameters write nothing at all, not even the title.
  if (unit_no < 0 || k < 1 || k > kMaxSpectra) return;
  const int n = fit_control.param_count;
  if (n > kMaxSlots) return;
  RecordFile& out = unit(unit_no);
  const ParameterTable& t = parameter_table;

  // Control values as written.
  std::array<float, kRealControls + 1> reals{};
  for (int i = 1; i <= 4; ++i) reals[static_cast<std::size_t>(i)] = fit_control.cntrl(i);
  reals[5] = fit_control.dlim;
  reals[6] = fit_control.qlim;
  reals[7] = fit_control.rlim;
  // Sixty-four bits so that ALIM plus the approximations done cannot overflow.
  const std::int64_t reached = t.approximation(k);
  const std::int64_t first = t.first_approximation(k);
  std::array<std::int64_t, kNumericControls + 1> integers{};
  // A positive ALIM grows by the approximations already done, e.g. ALIM 20, first 5, reached 12
  // writes 27; A0 is written as the approximation reached.
  integers[8] = fit_control.alim > 0 ? fit_control.alim + (reached - first) : fit_control.alim;
  integers[9] = fit_control.nqlim;
  integers[10] = reached;
  integers[11] = fit_control.nrlim;
  integers[12] = fit_control.timlim;
  // Side effect: fit_control keeps the first and reached approximations of member k.
  fit_control.a0 = t.first_approximation(k);
  fit_control.approximation_no = t.approximation(k);

  // last is the highest keyword with a non-zero value, or kControlOption when an option is set; 0
  // writes no control record.
  int last = 0;
  for (int i = 1; i <= kRealControls; ++i) {
    if (reals[static_cast<std::size_t>(i)] != 0.0f) last = i;
  }
  for (int i = kFirstIntegerControl; i <= kNumericControls; ++i) {
    if (integers[static_cast<std::size_t>(i)] != 0) last = i;
  }
  const bool option_given = trimmed_size(fit_control.option.view()) > 0;
  if (option_given) last = kControlOption;

  out.write_record(fmt("(A)", title.view()));

  for (int i = 1; i <= n; ++i) {
    ParameterName name = t.names(i);
    if (trimmed_size(name.view()) == 0) name = "OP" + number_text(i);
    const float value = t.values(i, k);
    const float error = t.errors(i, k);
    const float lower = t.lower(i, k);
    const float upper = t.upper(i, k);
    const char* sign = error >= 0.0f ? "+" : "-";
    const float magnitude = std::fabs(error);
    // The last parameter drops its comma only when no control item follows it.
    const char* separator = (i == n && last == 0) ? "    " : ",   ";
    std::string line;
    // A bound of 0 counts as absent, so only non-zero bounds get a FROM or TO field.
    if (lower == 0.0f && upper == 0.0f) {
      line = fmt("(A,' =',G13.7,1X,A1,G13.7,1X,A4)", name.view(), value, sign, magnitude, separator);
    } else if (upper == 0.0f) {
      line = fmt("(A,' =',G13.7,1X,A1,2(G13.7,1X,A4))", name.view(), value, sign, magnitude, "FROM",
                 lower, separator);
    } else if (lower == 0.0f) {
      line = fmt("(A,' =',G13.7,1X,A1,2(G13.7,1X,A4))", name.view(), value, sign, magnitude, "TO  ",
                 upper, separator);
    } else {
      line = fmt("(A,' =',G13.7,1X,A1,3(G13.7,1X,A4))", name.view(), value, sign, magnitude, "FROM",
                 lower, "TO  ", upper, separator);
    }
    out.write_record(line);
  }

  // Each control gets a comma except the last one written, so the list closes before '@'.
  auto separator_after = [&](int control) { return control == last ? " " : ","; };
  const std::string option_text(fit_control.option.view());
  if (last >= 1) {
    std::vector<FieldArg> args;
    // All reals from 1 up to min(last, 7) are written, zeros included, each keyword split in two
    // 4-character halves for the 2A4 fields.
    const int last_real = std::min(last, kRealControls);
    for (int i = 1; i <= last_real; ++i) {
      const std::string_view kw = kWrittenKeywords[static_cast<std::size_t>(i)];
      args.emplace_back(kw.substr(0, 4));
      args.emplace_back(kw.substr(4, 4));
      args.emplace_back(reals[static_cast<std::size_t>(i)]);
      args.emplace_back(separator_after(i));
    }
    for (const std::string& record : format_records("(3(2A4,G13.7,A1))", args)) out.write_record(record);
  }
  // Integer controls are written only when one of them, or the option, is the last.
  if (last >= kFirstIntegerControl) {
    std::vector<FieldArg> args;
    const int last_integer = std::min(last, kNumericControls);
    for (int i = kFirstIntegerControl; i <= last_integer; ++i) {
      const std::string_view kw = kWrittenKeywords[static_cast<std::size_t>(i)];
      args.emplace_back(kw.substr(0, 4));
      args.emplace_back(kw.substr(4, 4));
      args.emplace_back(static_cast<long long>(integers[static_cast<std::size_t>(i)]));
      args.emplace_back(separator_after(i));
    }
    for (const std::string& record : format_records("(4(2A4,I10,A1))", args)) out.write_record(record);
  }
  if (last == kControlOption) {
    out.write_record(fmt("(2A4,'''',2A4,'''')", "*OPT", "ION=", std::string_view(option_text).substr(0, 4),
                         std::string_view(option_text).substr(4, 4)));
  }
  // The closing '@' makes read_parameter_input end with Finish.
  out.write_record("@");
}

}  // namespace pelmar

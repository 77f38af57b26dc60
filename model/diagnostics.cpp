/*
 * Builds, once, a table of the numbered diagnostics and prints one entry into a listing while
 * keeping its counters. raw_entry gives each number a severity and a text. catalogue turns every
 * number from 0 to kDiagnosticCount into a DiagnosticEntry with fixed-width text. diagnostic_entry
 * maps any number outside 1..kDiagnosticCount to the blank entry at index 0. print_diagnostic
 * counts that entry and, unless the unit is 0, writes one or two records.
 */
#include "model/diagnostics.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "common/record_file.h"
#include "common/record_format.h"

namespace pelmar {
namespace {

// Shared texts: several numbers in the switch reuse one of these, and the ranges after the switch
// fall back to them.
constexpr const char* kDuringScan = "  DURING PARAMETER SCAN";
constexpr const char* kInvalidSpec = ": INVALID SPECIFICATION READ BY MATRIX GENERATOR";
constexpr const char* kFromGenerator = "  FROM MATRIX GENERATOR";
constexpr const char* kFromScanner = "  FROM SCANNER";

struct RawEntry {
  int severity;
  const char* text;
};

constexpr RawEntry raw_entry(int n) {
  constexpr int E = kSeverityError, W = kSeverityWarning, C = kSeverityComment;
  switch (n) {
    case 1: return {E, ": THE NUMBER OF EXPERIMENTAL POINTS IS OUT OF ADMISSIBLE RANGE"};
    case 2: return {E, ": THE NUMBER OF EXPERIMENTAL POINTS IS NOT CONSISTENT WITH \"FFT\""};
    case 3: return {E, ": THE DIMENSION OF THE INDEPENDENT VARIABLE IS NOT EQUAL TO 1"};
    case 4: return {E, ": UNEXPECTED INDEX OF AN EXPERIMENTAL POINT"};
    case 5: return {W, ": UNEQUALLY SPACED EXPERIMENTAL POINTS"};
    case 6: return {E, ": UNEXPECTED END OF FILE REACHED"};
    case 7: return {E, ": THE ACTUAL LENGTH OF THE MODEL SPECIFICATION IS =0 OR >20"};
    case 8: return {W, ": WRONG MEASUREMENT NAME SPECIFIED IN THE PARAMETER FILE:"};
    case 9: return {E, ""};
    case 10: return {E, ": INVALID MODEL SPECIFICATION IN THE FIRST RECORD"};
    case 11: return {W, ": WEIGHT COMPUTATION PARAMETER <0 OR >5 (W=1 IS SUPPOSED)"};
    case 12: return {E, ": NEGATIVE PARAMETER ERROR ESTIMATION FOUND"};
    case 13: return {E, ": THE NUMBER OF FREE PARAMETERS IS OUT OF ADMISSIBLE RANGE"};
    case 14: return {E, ": THE FIRST POINT IS NOT AT AN INTEGER MULTIPLE OF STEP"};
    case 15: return {E, ": UNSUFFICIENT WORKING STORAGE: EXTREME ACCURACY PARAMETERS"};
    case 16: return {E, ": THE NUMBER OF PARAMETERS IS OUT OF ADMISSIBLE RANGE"};
    case 19: case 25: return {W, kDuringScan};
    case 30: return {E, ": INVALID FILE NAME OF SUPPLEMENTARY NON-STANDARD SPECIFICATIONS"};
    case 31: return {E, ": INVALID SPECIFICATION OF THE NUMBER OF LINE COMPONENTS"};
    case 32: return {E, ": INVALID SYNTAX OF MODEL SPECIFICATION"};
    case 33: return {E, ": NAME OF A BACKGROUND PARAMETER HAS AN INVALID SYNTAX"};
    case 34: return {C, ": NAME OF A BACKGR. PARAMETER HAS REDUNDANT TRAILING CHARACTERS"};
    case 35: return {E, ": INVALID NAME OF A SOURCE PARAMETER"};
    case 36: return {E, ": NUMBER OF PARAMETERS IS INCONSISTENT WITH MODEL SPECIFICATION"};
    case 37: return {E, ": MISSING SUBMATRIX(CES) IN THE MODEL OF C + D"};
    case 38: return {E, ": THE SUBMATRIX CODES OF C + D ARE INVALID"};
    case 39: return {W, ": ZERO ROW ENTRY IN A SUBMATRIX DESCRIBING  C  OR  D"};
    case 40: return {W, ": ZERO SUBMATRIX(CES) DESCRIBING DISTRIBUTIONS"};
    case 41: return {E, ": SMALL WORKING STORAGE (LMXOP): AN EXTREME COMPLEXITY OF C + D"};
    case 48: return {W, ": A SPECIFICATION WAS DROPPED BY MATRIX GENERATOR"};
    case 53: case 54: case 57: case 58: return {E, kFromGenerator};
    case 55: case 56: return {E, ": FROM MATRIX GENERATOR"};
    case 59: return {W, kFromGenerator};
    case 60: return {C, kFromScanner};
    case 80: return {E, ": CHARACTER \"F\" OR \"C\" WAS EXPECTED"};
    case 81: return {E, ": THE ITEM LIST HAS AN INVALID SYNTAX"};
    case 82: return {E, ": NO PARAMETER NAME COULD BE CREATED"};
    case 83: return {E, ": \"NN\"> NUMBER OF COMPONENTS"};
    case 84: return {E, ": \"S\" WAS OMITTED BUT \"NN\"< NUMBER OF COMPONENTS"};
    case 85: return {E, ": AN INVALID VALUE OF \"I\" OR OF \"S\""};
    case 86: return {E, ": \"PP\" IS OUT OF RANGE"};
    case 87: return {E, ": \"D\" IS OUT OF RANGE"};
    case 88: return {E, ": \"KK\" OR \"LL\" IS OUT OF RANGE"};
    case 89: return {E, ": THE NAME LIST HAS AN INVALID SYNTAX"};
    case 90: return {E, ": INCORRECT VALUE OF THE ITEM"};
    default: break;
  }
  // Only numbers the switch did not name reach these ranges, so 19 and 25 stay warnings while the
  // rest of 17 to 29 are errors with the same text.
  if ((n >= 17 && n <= 29)) return {E, kDuringScan};
  if (n >= 45 && n <= 52) return {E, kInvalidSpec};
  if (n >= 61 && n <= 67) return {E, kFromScanner};
  // Number 0 also lands here, giving the blank error that diagnostic_entry returns for numbers out
  // of range.
  return {E, ""};   // 42-44, 68-79, 91-100
}

const std::array<DiagnosticEntry, kDiagnosticCount + 1>& catalogue() {
  // Built only on the first call, through a static initialised by a lambda. Slot 0 is filled too,
  // so that diagnostic_entry can return it.
  static const auto table = [] {
    std::array<DiagnosticEntry, kDiagnosticCount + 1> t{};
    for (int n = 0; n <= kDiagnosticCount; ++n) {
      const RawEntry r = raw_entry(n);
      t[static_cast<std::size_t>(n)] = DiagnosticEntry{r.severity, BlankText<kDiagnosticTextLength>(r.text)};
    }
    return t;
  }();
  return table;
}

// Indexed by severity: 1 error, 2 warning, 3 comment, with index 0 blank. Each word is eight
// characters wide to fill the A8 field.
constexpr const char* kSeverityWords[] = {"        ", "  ERROR ", "WARNING ", "COMMENT "};

}  // namespace

const DiagnosticEntry& diagnostic_entry(int number) {
  const int n = (number >= 1 && number <= kDiagnosticCount) ? number : 0;
  return catalogue()[static_cast<std::size_t>(n)];
}

void print_diagnostic(int unit_no, int number, DiagnosticCounters& counters,
                      std::string_view detail, int detail_length) {
  const DiagnosticEntry& entry = diagnostic_entry(number);
  const int s = entry.severity;
  // Severity s counts in cell s+1, so an error (1) goes to cell 2, a warning (2) to cell 3 and a
  // comment (3) to cell 4, and cell 1 stays 0. The last number and its severity are recorded even
  // when nothing is printed.
  counters(s + 1) += 1;
  counters(kLastMessage) = number;
  counters(kLastSeverity) = s;
  if (unit_no == 0) return;

  // A negative unit number writes to the unit of its magnitude.
  RecordFile& out = unit(std::abs(unit_no));
  out.write_record(fmt("(1X,A8,I3,1X,A64)", kSeverityWords[s], number, entry.text.view()));

  // Only the first detail_length characters count, clamped to 0..64 and to the detail's size. A
  // length of 80 with a 10-character detail uses 10 characters; a length of -3 uses none and
  // prints no second record.
  const std::size_t m = std::min<std::size_t>(
      static_cast<std::size_t>(std::clamp(detail_length, 0, kDiagnosticTextLength)), detail.size());
  const std::string_view used = detail.substr(0, m);
  if (trimmed_size(used) == 0) return;
  const BlankText<kDiagnosticTextLength> padded(used);
  out.write_record(fmt("(13X,A64)", padded.view()));
}

}  // namespace pelmar

// The catalogue of the 100 numbered diagnostics of the model language (errors, warnings,
// comments), their counters, and the printing of one entry into a listing.
#pragma once

#include <string_view>

#include "common/fixed_array.h"
#include "common/text_field.h"

namespace pelmar {

enum Severity { kSeverityError = 1, kSeverityWarning = 2, kSeverityComment = 3 };

inline constexpr int kDiagnosticCount = 100;
inline constexpr int kDiagnosticTextLength = 64;

struct DiagnosticEntry {
  int severity;
  BlankText<kDiagnosticTextLength> text;   // printed right after the entry number
};

// Entry 1..100; a number outside that range gives a blank error entry.
const DiagnosticEntry& diagnostic_entry(int number);

// Six cells: (1) stays 0, (2) errors, (3) warnings, (4) comments, (5) the last-message cell,
// (6) the severity of the last entry printed.
using DiagnosticCounters = Array1<int, 6>;
inline constexpr int kCountErrors = 2;
inline constexpr int kCountWarnings = 3;
inline constexpr int kCountComments = 4;
inline constexpr int kLastMessage = 5;
inline constexpr int kLastSeverity = 6;

// Counts entry `number` and, when unit_no is not 0, writes it to the unit of that magnitude:
// " " + severity word (8) + number (I3) + " " + entry text (64), then, when the first
// detail_length characters of the detail are not all blank, 13 blanks + the detail (64).
void print_diagnostic(int unit_no, int number, DiagnosticCounters& counters,
                      std::string_view detail, int detail_length);

}  // namespace pelmar

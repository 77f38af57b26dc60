// Reading a number typed into a dialog field, as every component dialog and the bounds dialog do
// it on OK: conversion (a decimal comma is accepted), the field's fixed-point pattern, the field's
// own admissibility test and its bound pair; and the messages of a refused field.
#pragma once

#include <string>
#include <string_view>

namespace pelmar {

enum FieldStatus {
  kFieldAccepted = 0,
  kFieldEmpty = 1,           // nothing typed: the dialog decides what that means
  kFieldBadNumber = 2,       // "Bad numerical value!"
  kFieldOutOfRange = 3,      // "Numerical value out of admissible range!"
  kFieldOutsideBounds = 4,   // "Must hold: 'Lower bound' < 'Value' < 'Upper bound'!"
};

// The policy of one field.
struct NumberField {
  int max_chars = 12;   // the text is read as at most this many characters
  int width = 12;       // the fixed-point pattern Fw.d the value must fit
  int decimals = 6;
  enum class Test { kNone, kPositive, kNonNegative, kWithin } test = Test::kNone;
  float within_low = 0.0f;    // Test::kWithin: low <= value <= high
  float within_high = 0.0f;
  float lower = 0.0f;         // bound pair: the value fails below a non-zero lower bound or
  float upper = 0.0f;         // above a non-zero upper bound (a value equal to a bound passes)
};

// Reads the field's text.  On kFieldAccepted, `value` holds the number as converted (not
// rounded) and `written` the text written back with the field's pattern; otherwise `value` is
// unchanged.  The checks run in the order conversion, pattern (on the number as typed), test,
// bounds (on the single-precision value).
FieldStatus read_number_field(std::string_view text, const NumberField& field, float& value,
                              std::string& written);

// The message of a refused field ("" for accepted and empty).
std::string_view field_message(FieldStatus status);
// Shows it in a message box, caption "Error", warning icon, OK.
void show_field_message(FieldStatus status);

// The decimals of the positions and widths in dialogs: 6 for "(f12.6,a)" (a spectrum in mm/s),
// 4 for "(f12.4,a)" (channels), as the display format of the shell cells says.
int display_decimals();

// The policies of the fields every component dialog has: a line width (positive) and a line
// position (within the x range of the spectrum graph), both with the display's decimals.
NumberField line_width_field();
NumberField graph_position_field();

// The value as a fixed-point field of the width and decimals (asterisks when it does not fit).
std::string fixed_text(float value, int width, int decimals);

}  // namespace pelmar

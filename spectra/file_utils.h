// Small file and dialog utilities used throughout the system: waiting while another program holds
// a file, reading a real number typed into a dialog field, the help popup, the message for a
// failed file dialog, and numbers as text without leading blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/file_wait.h"
#include "platform/hooks.h"

namespace pelmar {

// Reads a real from a dialog field: the first comma of the field becomes a point (in the caller's
// text), leading blanks and tabs are skipped, trailing tags ("...<b>") are ignored.  Returns 0 on
// success, -1 (value 0) when used_length is 0, else the conversion status.
int parse_real_field(std::string& field, int& used_length, float& value);
// The same in double precision, for checks that must see the number as typed.
int parse_real_field(std::string& field, int& used_length, double& value);

// Shows the help text in a popup at the given screen position; the result of the popup.
int show_help_popup(std::string_view help_text, platform::Point screen);

// The message for the extended error code of a failed file, print or page-setup dialog; nothing
// for 0 (the user cancelled).  Returns 0 for 0, else the message-box result.
int show_common_dialog_error(std::uint32_t code);
std::string_view common_dialog_error_text(std::uint32_t code);

// The integer as decimal digits without leading blanks.
std::string int_to_text(std::int64_t value);

// The value in a field of nine characters with d decimals (d modulo 10), without leading blanks;
// nine asterisks when it does not fit.
std::string real_to_text(double value, int decimals);

}  // namespace pelmar

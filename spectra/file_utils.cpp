/*
 * Turns dialog field text into real numbers, maps file-dialog error codes to messages and shows
 * them, forwards help popups to the platform hooks, and formats numbers without leading blanks.
 * Both parse_real_field overloads share number_part, which trims the field, and differ only in the
 * precision that read_real_field fills. int_to_text and real_to_text format in a fixed width and
 * then cut the leading blanks.
 */
#include "spectra/file_utils.h"

#include "common/field_format.h"

namespace pelmar {
namespace {

// The number part of a dialog field: the first comma becomes a point, leading blanks and tabs
// and trailing tags are dropped.
std::string_view number_part(std::string& field, int used_length) {
  // Only the first comma is changed, and the search covers the whole string, even past
  // used_length.
  if (const auto comma = field.find(','); comma != std::string::npos) field[comma] = '.';
  std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(used_length), field.size());
  std::size_t begin = 0;
  while (begin < end && (field[begin] == ' ' || field[begin] == '\t')) ++begin;
  // Each pass drops one trailing tag from its last '<' on. For example, "1,5<b>" with used_length
  // 6 becomes "1.5<b>", the tag from index 3 is cut and "1.5" remains. A '>' with no '<' after the
  // leading blanks stops the loop and stays in the number.
  while (end > begin && field[end - 1] == '>') {
    const std::size_t open = field.rfind('<', end - 1);
    if (open == std::string::npos || open < begin) break;
    end = open;
  }
  std::string_view number(field.data() + begin, end - begin);
  // Longer text is cut to its first 99 characters.
  if (number.size() > 99) number = number.substr(0, 99);
  return number;
}

}  // namespace

int parse_real_field(std::string& field, int& used_length, float& value) {
  // Nothing of the field is read or changed when no length is used.
  if (used_length <= 0) {
    value = 0.0f;
    return -1;
  }
  return read_real_field(number_part(field, used_length), 0, value);
}

int parse_real_field(std::string& field, int& used_length, double& value) {
  if (used_length <= 0) {
    value = 0.0;
    return -1;
  }
  return read_real_field(number_part(field, used_length), 0, value);
}

int show_help_popup(std::string_view help_text, platform::Point screen) {
  return platform::hooks().help_popup(help_text, screen);
}

std::string_view common_dialog_error_text(std::uint32_t code) {
  struct Entry { std::uint32_t code; const char* text; };
  static constexpr Entry kTexts[] = {
      {0xFFFF, "Creation of CD failed on call to DialogBox()"},
      {1, "Invalid structure size passed to CD"},
      {2, "Failure initializing CD.  Possibly\n\r do to insufficient memory."},
      {3, "Failure finding custom template for CD"},
      {4, "Instance handle not passed to CD"},
      {5, "Failure loading specified string"},
      {6, "Failure finding specified resource"},
      {7, "Failure loading specified resource"},
      {8, "Failure locking specified resource"},
      {9, "Failure allocating memory for internal CD structure"},
      {10, "Failure locking memory for internal CD structure"},
      {11, "No hook function passed to CD but ENABLEHOOK\n\r was passed as a flag"},
      {0x1001, "Failure setting up resources for CD"},
      {0x1002, "Failure parsing strings in [devices]\n\rsection of WIN.INI"},
      {0x1003, "PD_RETURNDEFAULT flag was set but either the \n\rhDevMode or hDevNames field was "
               "nonzero"},
      {0x1004, "Failure loading the printers device driver"},
      {0x1005, "The printer driver failed to initialize a DEVMODE data structure"},
      {0x1006, "Print CD failed during initialization"},
      {0x1007, "No printer device drivers were found"},
      {0x1008, "No default printer was found"},
      {0x1009, "Data in DEVMODE contradicts data in DEVNAMES"},
      {0x100A, "Failure creating an IC"},
      {0x100B, "Printer not found"},
      {0x2001, "No fonts exist"},
      {0x3001, "Failure subclassing during initialization of CD"},
      {0x3002, "Invalide filename passed to FileOpen or FileSave"},
      {0x3003, "Buffer passed to CD too small to accomodate string"},
  };
  // This is a linear search of the table; a code that is not listed gets the generic text below.
  for (const auto& e : kTexts)
    if (e.code == code) return e.text;
  return "Unknown error.";
}

int show_common_dialog_error(std::uint32_t code) {
  if (code == 0) return 0;
  return platform::message_box(common_dialog_error_text(code), "", platform::kOk);
}

std::string int_to_text(std::int64_t value) {
  const std::string field = format_integer(value, 12);
  // When the field is all blanks, find_first_not_of gives npos and min turns it into the size, so
  // the result is an empty string instead of an out-of-range substr.
  return field.substr(std::min(field.find_first_not_of(' '), field.size()));
}

std::string real_to_text(double value, int decimals) {
  // The double modulo keeps the decimals in 0..9 for negative input too: -3 gives ((-3)+10)%10 =
  // 7, and 13 gives 3.
  const std::string field = format_fixed(value, 9, ((decimals % 10) + 10) % 10);
  return field.substr(std::min(field.find_first_not_of(' '), field.size()));
}

}  // namespace pelmar

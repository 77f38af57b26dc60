/*
 * Runs the folding dialog and the question asked before an existing ".exp" file is replaced. The
 * folding dialog shows and takes the spectrometer letter, the folding point kept for that letter,
 * and the step and count of the search, storing what it accepts in tool_settings. On Fold it also
 * reads member k's data file into raw_spectrum, which fold_spectrum then folds, so the dialog must
 * end with 1 before the fold. The file-scope channels_of_sweep, set when the dialog opens, lets
 * the proposed point follow the sweep's length. The overwrite question ends with the id of the
 * button clicked.
 */
#include "treatment/fold_dialog.h"

#include <string_view>
#include <vector>

#include "common/field_format.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/tool_settings.h"
#include "platform/hooks.h"
#include "resources/fold_dialogs.h"
#include "spectra/exp_file.h"
#include "spectra/file_utils.h"
#include "treatment/fold.h"

namespace pelmar {
namespace {

using platform::Dialog;
using platform::DialogProc;
namespace r = resources;

// The Fold button accepts only sweeps of 500 to 1024 channels.
constexpr int kMinFoldChannels = 500;
constexpr int kMaxFoldChannels = 1024;

// Ids 1 and 2 are the Fold and close buttons, as on_command handles them.
std::string_view fold_help(int id) {
  switch (id) {
    case r::kFoldLetter:
      return "The folding points can be computed (and stored) for up to 10 spectrometers (A to J).";
    case r::kFoldPoint:
      return "The folding point can be set fixed or alternatively it can be calculated for given "
             "spectrometer using the least squares method and subsequently its stored value used "
             "for other measurements.";
    case r::kFoldStep:
      return "In case of computing the folding point, the default value of the step length is "
             "optimal for a limited estimate deviation from the actual folding point value. If "
             "you are not sure about your estimation, it is better to set the step to lower "
             "value.";
    case r::kFoldStepCount:
      return "In case of computing the folding point, the default value of the number of steps "
             "is optimal for a limited deviation from the actual folding point value. If you are "
             "not sure about your estimation, it is better to set the number of steps to lower "
             "value.";
    case r::kFoldComputeYes: return "The folding point will be computed for the given spectrum.";
    case r::kFoldComputeNo: return "For the folding point the previously stored value will be taken.";
    case 1: return "Saves data and starts the folding proces using set values.";
    case 2:
      return "Closes the dialogue window without folding the spectrum and saving any data.";
    default: return "No help subject is associated with this item.";
  }
}

// Id 2 closes the box and ends it with 2, which the folding series takes as ending the series.
std::string_view delexp_help(int id) {
  switch (id) {
    case r::kDelExpYes:
      return "For this measurement a new *.EXP file will be created by the folding process, "
             "replacing the existing one. For the next measurement the question will be "
             "repeated.";
    case r::kDelExpYesToAll:
      return "For this measurement and without asking also for the rest of the series the new "
             "*.EXP files will be created by the folding process, replacing the existing ones.";
    case r::kDelExpNo:
      return "For this measurement no new *.EXP file will be created and the existing one will "
             "be preserved. For the next measurement the question will be repeated.";
    case 2: return "Closes this dialogue window without saving the realized changes.";
    default: return "No help subject is associated with this item.";
  }
}

void error_box(const std::string& text) {
  platform::message_box(text, "Error", platform::kOk, platform::kIconWarning);
}

// The step and the number of steps matter only to a search, so their fields and frames are enabled
// only while computing is checked.
void enable_step_fields(Dialog& d, bool enabled) {
  for (int id : {r::kFoldStep, r::kFoldStepFrame, r::kFoldStepCount, r::kFoldStepCountFrame})
    d.enable_item(id, enabled);
}

// A text of blanks only gives an empty string.
std::string trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

enum class Letter { Empty, Accepted, AfterZ, BeforeA };

// The first character of the letter field: A..Z becomes the current spectrometer.
Letter take_letter(Dialog& d) {
  const std::string text = d.item_text(r::kFoldLetter);
  if (text.empty()) return Letter::Empty;
  // Compared as unsigned, a byte above 127 counts as after Z.
  const unsigned char c = static_cast<unsigned char>(text[0]);
  if (c < 'A') return Letter::BeforeA;
  if (c > 'Z') return Letter::AfterZ;
  // The index follows the character code: 'A' (65) gives 1, 'C' gives 3 and 'Z' gives 26; a
  // refused character leaves the index as it was.
  tool_settings.spectrometer_index = c - 64;
  return Letter::Accepted;
}

// This is the inverse of take_letter: index 3 gives "C".
std::string letter_text() { return std::string(1, static_cast<char>(tool_settings.spectrometer_index + 64)); }

// The number of channels of the sweep to fold (member k's data file), 0 when it cannot be read.
int sweep_channels(int k) {
  std::vector<float> x(kMaxRawPoints + 1), y(kMaxRawPoints + 1);
  TitleText title;
  int n = 0;
  if (read_exp_file(series_files.data_files(k).str(), title, n, x.data(), y.data(), kMaxRawPoints) != 1) return 0;
  return n;
}

// Set by on_init before the point field is first filled, and read by point_text whenever the
// letter changes; a value of 0 leaves the stored point unchecked.
int channels_of_sweep = 0;   // of the sweep the open dialog folds

// The point the dialog proposes: the stored point of the spectrometer, or the middle of the
// sweep when the stored point lies outside it (a point stored for a sweep of another length).
std::string point_text() {
  float point = tool_settings.fold_points(tool_settings.spectrometer_index);
  const int n = channels_of_sweep;
  // For example, a point of 600 stored for a 512-channel sweep proposes 256.5; a sweep that could
  // not be read (n of 0) shows the stored point as it is.
  if (n > 0 && (point < 1.0f || point > static_cast<float>(n))) point = 0.5f * static_cast<float>(n + 1);
  return format_fixed(point, 10, 3);
}

// The letter field takes upper-case letters: lower-case ones are shown as capitals, and a
// character before "A" (a digit, a sign) gives way to the current letter.
void on_letter_typed(Dialog& d) {
  const std::string text = d.item_text(r::kFoldLetter);
  if (text.empty()) return;
  std::string upper = text;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // The second change report brings the raised text back here and takes the letter then; returning
  // now keeps the letter from being taken twice.
  if (upper != text) {
    d.set_item_text(r::kFoldLetter, upper);   // reports the change again
    return;
  }
  switch (take_letter(d)) {
    // A new letter shows the point stored for it, or the sweep's middle.
    case Letter::Accepted: d.set_item_text(r::kFoldPoint, point_text()); break;
    // A character after Z leaves the current spectrometer and the field as they are.
    case Letter::AfterZ: error_box("No more place for this spectrometer!"); break;
    case Letter::BeforeA: d.set_item_text(r::kFoldLetter, letter_text()); break;
    case Letter::Empty: break;
  }
}

// A real typed into a field of at most ten characters, read as F10.0 (a blank field is 0).
bool read_real_item(Dialog& d, int id, float& value) {
  const std::string text = trimmed(d.item_text(id, 10));
  return read_real_field(text, 0, value) == kReadOk;
}

// An unsigned decimal integer (0 when it cannot be read).
bool read_count_item(Dialog& d, int id, int& value) {
  const std::string text = trimmed(d.item_text(id));
  value = 0;
  // Nine digits at most keep stoi within an int, since 999999999 is below 2147483647; a sign, a
  // point or a blank field is refused.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = std::stoi(text);
  return true;
}

void on_fold(Dialog& d, int k) {
  // Every field is checked and each error gets its own box; the dialog ends only when no error was
  // found, and otherwise stays open for corrections.
  int errors = 0;
  auto fail = [&errors](const std::string& text) {
    error_box(text);
    ++errors;
  };
  // A letter after Z is an error, but the checks go on and store into the current spectrometer's
  // slot.
  if (take_letter(d) == Letter::AfterZ) fail("No more place for this spectrometer!");
  const int letter = tool_settings.spectrometer_index;

  float point = 0.0f;
  // The point and the step are kept in the settings: a value that could not be kept is refused.
  const bool point_read = read_real_item(d, r::kFoldPoint, point) && fold_point_kept(point);
  // An accepted point is stored at once, even when a later field fails and the dialog stays open.
  if (point_read)
    tool_settings.fold_points(letter) = point;
  else
    fail("Error in folding point data!");

  const bool compute = d.is_checked(r::kFoldComputeYes);
  tool_settings.fold_point_computation = compute ? 1 : 0;
  if (compute) {
    float step = 0.0f;
    if (read_real_item(d, r::kFoldStep, step) && fold_step_kept(step))
      tool_settings.fold_step = step;
    else
      fail("Error in step length data!");
    int count = 0;
    const bool count_read = read_count_item(d, r::kFoldStepCount, count);
    // The count is stored even when it could not be read (then 0) or is too large.
    tool_settings.fold_step_count = count;
    if (!count_read)
      fail("Error in step number data!");
    else if (count > kMaxFoldSteps)
      fail("Number of steps too large!");
  }

  const std::string path = series_files.data_files(k).str();
  TitleText title;
  int n = 0;
  // The sweep is read straight into raw_spectrum, where fold_spectrum finds it after the dialog
  // ends.
  if (read_exp_file(path, title, n, raw_spectrum.x.begin(), raw_spectrum.y.begin(),
                    kMaxRawPoints) != 1) {
    fail("Error in file " + path);
  } else {
    raw_spectrum.point_count = n;
    if (n < kMinFoldChannels || n > kMaxFoldChannels) {
      fail("Error in number of points data!");
    } else if (point_read && errors == 0) {
      // The fold itself refuses a point it cannot fold about; say so before the file is touched.
      const FoldRequest request{tool_settings.fold_points(letter), compute,
                                tool_settings.fold_step, tool_settings.fold_step_count};
      // The request is built from the stored values, as fold_spectrum builds it; without a search,
      // check_fold_range tests only the point, so the step and count kept from before play no
      // part.
      const int status = check_fold_range(n, request);
      if (status != kFoldDone) fail(fold_refusal_text(status, n, request.stored_point));
    }
  }
  if (errors == 0) d.end_dialog(1);
}

}  // namespace

DialogProc folding_dialog_proc(int k) {
  DialogProc p;
  p.on_init = [k](Dialog& d) {
    int& letter = tool_settings.spectrometer_index;
    // An index outside 1..26, which no letter gives, falls back to A.
    if (letter < 1 || letter > 26) letter = 1;
    // point_text below needs the channel count first.
    channels_of_sweep = sweep_channels(k);
    d.set_item_text(r::kFoldLetter, letter_text());
    d.set_item_text(r::kFoldPoint, point_text());
    // Computing is proposed only for a letter whose stored point is exactly 0.
    const bool compute = tool_settings.fold_points(letter) == 0.0f;
    d.check(r::kFoldComputeYes, compute);
    d.check(r::kFoldComputeNo, !compute);
    d.set_item_text(r::kFoldStep, format_fixed(tool_settings.fold_step, 10, 4));
    d.set_item_text(r::kFoldStepCount, int_to_text(tool_settings.fold_step_count));
    enable_step_fields(d, compute);
  };
  p.on_command = [k](Dialog& d, int id, int notify) {
    if (id == r::kFoldLetter && notify == platform::kEnChange) {
      on_letter_typed(d);
      return;
    }
    if (notify != platform::kBnClicked) return;
    // Either radio button sets the step fields to match the one now checked.
    if (id == r::kFoldComputeYes || id == r::kFoldComputeNo) {
      enable_step_fields(d, d.is_checked(r::kFoldComputeYes));
    } else if (id == 1) {
      on_fold(d, k);
    } else if (id == 2) {
      d.end_dialog(0);
    }
  };
  p.on_help = [](Dialog&, int id, platform::Point screen) { show_help_popup(fold_help(id), screen); };
  return p;
}

int folding_dialog(int k) { return platform::run_dialog(resources::fold_box_template(), folding_dialog_proc(k)); }

DialogProc delexp_box_proc(std::string question) {
  DialogProc p;
  p.on_init = [question = std::move(question)](Dialog& d) {
    d.set_item_text(r::kDelExpText, question);
  };
  p.on_command = [](Dialog& d, int id, int notify) {
    if (notify != platform::kBnClicked) return;
    // The box ends with the clicked button's id, which the folding series compares with the three
    // answers; any other id counts as ending the series.
    if (id == r::kDelExpYes || id == r::kDelExpYesToAll || id == r::kDelExpNo || id == 2)
      d.end_dialog(id);
  };
  p.on_help = [](Dialog&, int id, platform::Point screen) {
    show_help_popup(delexp_help(id), screen);
  };
  return p;
}

int delexp_box(std::string question) {
  return platform::run_dialog(resources::delexp_box_template(), delexp_box_proc(std::move(question)));
}

}  // namespace pelmar

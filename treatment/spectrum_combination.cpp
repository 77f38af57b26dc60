/*
 * Runs the Add and Subtract commands. A basic spectrum is picked in a file dialog, read by the
 * reader its extension selects, copied into the raw spectrum and shown in experiment-only mode.
 * After a Yes, the further files are read the same way and checked against it: by point count, and
 * for velocity-scale EXP files also by the first and last velocity. Counts are combined in double
 * precision, and on the velocity scale the x values are averaged too. The title dialog, the
 * display of the result and an optional save then follow in that order. file_dialog_context holds
 * the open dialog's number only while a dialog runs, and the CombinationEnd reference records how
 * far a command got.
 */
#include "treatment/spectrum_combination.h"

#include <algorithm>
#include <cmath>

#include "common/file_wait.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "spectra/channel_checks.h"
#include "spectra/exp_file.h"
#include "spectra/file_dialogs.h"
#include "spectra/file_utils.h"
#include "spectra/mcs_reader.h"
#include "spectra/ms_reader.h"
#include "spectra/record_items.h"
#include "spectra/text_data_reader.h"
#include "spectra/title_dialogs.h"
#include "spectra/web_reader.h"
#include "treatment/velocity_transform.h"
#include "resources/command_ids.h"

namespace pelmar {

// choose sets this just before a dialog opens and resets it to 0 when the dialog returns, so it is
// non-zero only while one of these six dialogs is open.
int file_dialog_context = 0;

namespace {

// read_input enables kFoldCommand after a text or binary import; show_and_save enables the other
// two once a result file is written.
constexpr int kFoldCommand = 83;
constexpr int kReverseCommand = 85;
constexpr int kQualityCommand = 86;
// When more files are chosen, add_spectra shows a message and keeps the first 256 in the order the
// dialog returned them.
constexpr int kMaxFilesToAdd = 256;

// The filter entry the user picks does not choose the reader: combination_file_kind takes the kind
// from the chosen file's extension.
constexpr const char* kBasicFilter =
    "fixed format exper. data files (*.EXP)|*.EXP|text experimental data files (*.TXT)|*.TXT|"
    "text experimental data files 'WissEl' (*.WIS)|*.WIS|XML experimental data files 'WissEl' "
    "(*.WS5)|*.WS5|spectrometer data files (*.MCS)|*.MCS|binary data files 'MS' (*.MS*)|*.MS*|"
    "binary data files 'WEB' (*.B)|*.B|all files (*.*)|*.*||";

void error(const std::string& text) {
  platform::message_box(text, "Error", platform::kOk, platform::kIconWarning);
}

bool ask(const char* question) {
  return platform::message_box(question, "Question", platform::kYesNo, platform::kIconQuestion) ==
         platform::kIdYes;
}

// By now the kind is one that read_input accepted for the basic file, so the fallback line serves
// "mcs".
std::string kind_filter(const std::string& kind) {
  if (kind == "exp") return "experimental data files (*.EXP)|*.EXP|all files (*.*)|*.*||";
  if (kind == "txt") return "text data files (*.TXT)|*.TXT|all files (*.*)|*.*||";
  if (kind == "ms") return "binary data files 'MS' (*.MS*)|*.MS*|all files (*.*)|*.*||";
  if (kind == "b") return "binary data files 'WEB' (*.B)|*.B|all files (*.*)|*.*||";
  return "binary data files 'Ortec' (*.MCS)|*.MCS|all files (*.*)|*.*||";
}

// Runs a file dialog under its help context; the chosen paths, or none after Cancel or a failure
// (whose error text is shown).
std::vector<std::string> choose(int context, platform::FileDialogRequest r) {
  file_dialog_context = context;
  // The callback captures its own copy of the context, so the popup shows this dialog's text.
  r.on_help = [context] {
    show_help_popup(combination_dialog_help(context), platform::hooks().cursor_position());
  };
  const platform::FileDialogResult result = platform::run_file_dialog(r);
  file_dialog_context = 0;
  // A dialog that reports success with no path is handled like a Cancel, and the command stops.
  if (!result.chosen || result.paths.empty()) {
    show_common_dialog_error(result.error);
    return {};
  }
  return result.paths;
}

platform::FileDialogRequest open_request(const char* title, std::string filter, std::string folder,
                                         std::string extension) {
  platform::FileDialogRequest r;
  r.title = title;
  r.filter_list = std::move(filter);
  r.initial_folder = std::move(folder);
  r.default_extension = std::move(extension);
  r.file_must_exist = true;
  r.no_read_only_return = false;
  return r;
}

// Reads a file of its kind; for the basic file also its title.  False after "Input data error!".
bool read_input(const std::string& path, const std::string& kind, CombinedInput& in, TitleText* title) {
  // Both buffers are refilled with zeros on every call, so an input reused in the add loop keeps
  // nothing of the previous file.
  in.x.assign(kMaxRawPoints, 0.0f);
  in.y.assign(kMaxRawPoints, 0.0f);
  in.velocity = false;
  bool ok = false;
  TitleText read_title;
  if (kind == "exp") {
    ok = read_exp_file(path, read_title, in.n, in.x.data(), in.y.data(), kMaxRawPoints) == 1;
    // The velocity flag comes from the global state_flags just after the EXP read; every other
    // kind leaves it false.
    in.velocity = ok && state_flags.velocity_calibrated;
  } else if (kind == "txt") {
    // The text reader fills 1-based arrays, kept static outside the stack; n is clamped before
    // copy_n, so a reported count beyond the buffer cannot overrun in.x.
    static Array1<float, kMaxRawPoints> x, y;
    ok = read_data_file_info(1, path, read_title, in.n, x, y, false) != 0;
    if (ok) {
      in.n = std::clamp(in.n, 0, kMaxRawPoints);
      std::copy_n(&x(1), in.n, in.x.begin());
      std::copy_n(&y(1), in.n, in.y.begin());
    }
    platform::hooks().set_menu_enabled(kFoldCommand, true);
  } else if (kind == "ms" || kind == "b" || kind == "mcs") {
    read_title = "??" "?-" + bare_file_name(path);   // split: not a trigraph
    ok = (kind == "ms" ? read_ms_file(path) : kind == "b" ? read_web_file(path) : read_mcs_file(path)) != 0;
    if (kind == "mcs" && !series_files.mcs_sample_id.empty()) read_title = series_files.mcs_sample_id.view();
    platform::hooks().set_menu_enabled(kFoldCommand, true);
    if (ok) {
      // The binary readers leave their counts in imported_channels; x becomes the channel number,
      // so channel j is point j.
      in.n = std::clamp<int>(imported_channels.channel_count, 0, kMaxRawPoints);
      for (int j = 1; j <= in.n; ++j) {
        in.x[static_cast<std::size_t>(j - 1)] = static_cast<float>(j);
        in.y[static_cast<std::size_t>(j - 1)] = static_cast<float>(imported_channels.counts(j));
      }
    }
  }
  // One message covers a reader failure, an extension of no known kind (ok stays false) and an
  // empty file.
  if (!ok || in.n < 1 || in.n > kMaxRawPoints) {
    error("Input data error!");
    return false;
  }
  // Only the basic file hands back its title; further files pass nullptr and their titles are
  // dropped.
  if (title != nullptr) *title = read_title;
  return true;
}

// The scale test of a velocity-scale EXP file and the point-count test of every file; false
// after the message.
bool same_scale(const CombinedInput& basic, const CombinedInput& in, const std::string& path,
                bool& scale_flag) {
  // Only velocity-scale EXP inputs are compared by value. The count test comes first in the
  // condition, and then the first and last x are checked with scales_differ.
  if (in.velocity) {
    const std::size_t last = static_cast<std::size_t>(basic.n - 1);
    if (in.n != basic.n || scales_differ(in.x[0], basic.x[0]) ||
        scales_differ(in.x[last], basic.x[last])) {
      error("Different scale for data in file " + path + "!");
      return false;
    }
    // Once set, the flag stays true for every later file, which switches add_spectra to averaging
    // x and counts.
    scale_flag = true;
  }
  if (in.n != basic.n) {
    error("Different nuber of channels in file " + path + "!");
    return false;
  }
  return true;
}

// The common first part: the basic file read into the raw spectrum and shown, and the question
// whether to go on.  False when the command stops.
bool read_basic(int first_context, std::string& basic_path, std::string& kind,
                CombinedInput& basic, CombinationEnd& end) {
  const std::vector<std::string> chosen =
      choose(first_context, [] {
        platform::FileDialogRequest r = open_request("Open basic file", kBasicFilter,
                                                     series_files.data_folder.str(), "exp");
        r.no_read_only_return = true;
        return r;
      }());
  if (chosen.empty()) return false;
  basic_path = chosen.front();
  // The extension decides the reader, whatever filter entry was selected.
  kind = combination_file_kind(basic_path);
  TitleText title;
  if (!read_input(basic_path, kind, basic, &title)) return false;
  edit_title = title;
  RawSpectrum& raw = raw_spectrum;
  raw.point_count = basic.n;
  for (int j = 1; j <= basic.n; ++j) {
    raw.x(j) = basic.x[static_cast<std::size_t>(j - 1)];
    raw.y(j) = basic.y[static_cast<std::size_t>(j - 1)];
  }
  // From here on the window shows the imported spectrum, not the open task. end therefore becomes
  // Unsaved before the question, and a No returns false with end still Unsaved.
  state_flags.experiment_only_mode = true;
  end = CombinationEnd::Unsaved;
  run_state.display_state = kDisplayImported;
  platform::hooks().invalidate(nullptr, true);
  platform::hooks().update_now();
  return ask("To be continued?");
}

// The title dialog; false unless OK.
bool confirm_title(int current) {
  title_buffer = edit_title.view();
  if (title_box() != 1) return false;
  // The edited title is cut to kTitleLength characters.
  edit_title = title_buffer.view().substr(0, std::min<std::size_t>(title_buffer.view().size(), kTitleLength));
  // The title is stored in the current member before any save, so it changes even when the result
  // is then not saved.
  series_files.titles(current) = edit_title;
  return true;
}

// The result in the raw spectrum, then the question whether to save it and the file.
int show_and_save(int current, int save_context, const std::string& basic_path, bool scale_flag,
                  const std::vector<float>& x, const std::vector<double>& counts,
                  CombinationEnd& end) {
  RawSpectrum& raw = raw_spectrum;
  const int n = static_cast<int>(counts.size());
  raw.point_count = n;
  for (int j = 1; j <= n; ++j) {
    raw.x(j) = x[static_cast<std::size_t>(j - 1)];
    raw.y(j) = static_cast<float>(counts[static_cast<std::size_t>(j - 1)]);
  }
  platform::hooks().invalidate(nullptr, true);
  platform::hooks().update_now();
  // Answering No counts as completed: the result stays on screen and end stays Unsaved.
  if (!ask("Save result?")) return 1;

  platform::FileDialogRequest r;
  r.save = true;
  r.title = "Open file for saving result";
  r.filter_list = "experimental data files (*.EXP)|*.EXP|all files (*.*)|*.*||";
  r.default_extension = "exp";
  r.initial_folder = folder_of(basic_path);
  r.initial_file = path_with_ending(basic_path, "x.exp");
  r.overwrite_prompt = true;
  r.no_read_only_return = true;
  const std::vector<std::string> chosen = choose(save_context, r);
  if (chosen.empty()) return 0;
  const std::string& name = chosen.front();
  wait_file_not_in_use(name);
  RecordFile file;
  if (file.open(name, FileStatus::Replace, FileAction::Write) != kIoOk) {
    error("Error in file " + name);
    return 0;
  }
  // Velocity-scale results are written as x,y pairs from the float raw spectrum; channel results
  // are written as counts from the double values with their x.
  if (scale_flag) {
    write_exp_xy(file, edit_title, n, &raw.x(1), &raw.y(1));
  } else {
    write_exp_counts(file, edit_title, n, x.data(), counts.data());
  }
  // A closing record " 0" follows the points; spectrum_quality stops reading at a record numbered
  // 0.
  file.write_record(" 0");
  if (file.close() != kIoOk) {
    error("Error in file " + name);
    return 0;
  }
  // The written result is the current member's data file, a task of its own named after it; no
  // parameter file is chosen for it yet (Settings offers the one beside it).  A result that could
  // not be written leaves the names as they were.
  series_files.data_files(current) = name;
  series_files.task_names(current) = bare_file_name(name);
  series_files.par_files(current) = "";
  end = CombinationEnd::Saved;
  // Reverse and Quality both read the member's data file that was just assigned, so they are
  // offered only after a successful write.
  platform::hooks().set_button_enabled(kCommandEdit, false);
  platform::hooks().set_menu_enabled(kReverseCommand, true);
  platform::hooks().set_menu_enabled(kQualityCommand, true);
  return 1;
}

}  // namespace

std::string_view combination_dialog_help(int context) {
  switch (context) {
    case 1:
      return "Path and name of the file the all other spectra will be added to. The file can be in "
             "any of acceptable formats, also in a velocity scale.";
    case 2:
      return "Opens up to 256 files that will be added to the basic one. The files must not differ "
             "from the basic file in the length, eventually, their velocity range must be close "
             "enough to those of the basic file.";
    case 3: return "Path and name of the file the result of summation will be saved to.";
    case 4:
      return "Opens file, the next spectrum will be subtracted from. The file can be in any of "
             "acceptable formats.";
    case 5:
      return "Opens file that will be subtracted from the basic one. The file must not differ from "
             "the basic file in the length, eventually, its velocity range must be close enough to "
             "those of the basic file.";
    case 6: return "Path and name of the file the result of subtraction will be saved to.";
    default: return {};
  }
}

// Examples: "a.MS2" gives "ms", "a.Bin" gives "b", "a.EXPX" gives "exp" and "a.dat" gives "dat";
// the "ms" test runs before the "b" one.
std::string combination_file_kind(std::string_view path) {
  const std::string ext = lower_case(extension_of(path));
  if (ext.starts_with("ms")) return "ms";
  if (ext.starts_with("b")) return "b";
  return ext.substr(0, std::min<std::size_t>(ext.size(), 3));
}

// The tolerance is 0.4 % of the mean magnitude. For a = 10 and b = 10.03, 0.03 is not above
// 0.04006, so they agree; for b = 10.05, 0.05 is above 0.0401, so they differ. Near zero almost
// any difference counts.
bool scales_differ(double a, double b) { return std::fabs(a - b) > 0.002 * std::fabs(a + b); }

int add_spectra(int current, CombinationEnd* end_out) {
  CombinationEnd unused = CombinationEnd::Unshown;
  // end refers to the caller's value or to a local one, so the rest of the function can write to
  // it unconditionally.
  CombinationEnd& end = end_out != nullptr ? *end_out : unused;
  end = CombinationEnd::Unshown;
  std::string basic_path, kind;
  CombinedInput basic;
  if (!read_basic(1, basic_path, kind, basic, end)) return 0;
  const std::size_t n = static_cast<std::size_t>(basic.n);
  // Sums are held in double, so that up to 257 spectra add without float rounding.
  std::vector<double> sum(basic.y.begin(), basic.y.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<float> x(basic.x.begin(), basic.x.begin() + static_cast<std::ptrdiff_t>(n));

  platform::FileDialogRequest r = open_request("Open file(s) to be add", kind_filter(kind),
                                               folder_of(basic_path), extension_of(basic_path));
  r.multi_select = true;
  std::vector<std::string> files = choose(2, r);
  if (files.empty()) return 0;
  if (files.size() > static_cast<std::size_t>(kMaxFilesToAdd)) {
    error("More than 256 files to sum!");
    files.resize(kMaxFilesToAdd);
  }
  bool scale_flag = false;
  CombinedInput in;
  // Counting files from 1 makes x a running mean. With x = −10.00 and files at −10.02 and −10.03,
  // x becomes −10.01 and then (2·(−10.01) − 10.03)/3 ≈ −10.017.
  for (std::size_t i = 1; i <= files.size(); ++i) {
    const std::string& path = files[i - 1];
    // An unreadable or mismatched file stops the command with only the basic spectrum shown.
    if (!read_input(path, combination_file_kind(path), in, nullptr)) return 0;
    if (!same_scale(basic, in, path, scale_flag)) return 0;
    for (std::size_t j = 0; j < n; ++j) {
      sum[j] += in.y[j];
      if (scale_flag) x[j] = static_cast<float>((static_cast<double>(i) * x[j] + in.x[j]) / (i + 1.0));
    }
  }
  if (!confirm_title(current)) return 0;
  // The velocity-scale result is the mean: the basic spectrum plus 3 files divides the sum by 4.
  if (scale_flag)
    for (double& s : sum) s /= static_cast<double>(files.size() + 1);
  return show_and_save(current, 3, basic_path, scale_flag, x, sum, end);
}

int subtract_spectra(int current, CombinationEnd* end_out) {
  CombinationEnd unused = CombinationEnd::Unshown;
  CombinationEnd& end = end_out != nullptr ? *end_out : unused;
  end = CombinationEnd::Unshown;
  std::string basic_path, kind;
  CombinedInput basic;
  if (!read_basic(4, basic_path, kind, basic, end)) return 0;
  const std::size_t n = static_cast<std::size_t>(basic.n);
  const std::vector<std::string> files = choose(
      5, open_request("Open file to be subtracted", kind_filter(kind), folder_of(basic_path),
                      extension_of(basic_path)));
  if (files.empty()) return 0;
  CombinedInput in;
  bool scale_flag = false;
  if (!read_input(files.front(), combination_file_kind(files.front()), in, nullptr)) return 0;
  if (!same_scale(basic, in, files.front(), scale_flag)) return 0;
  std::vector<double> difference(n);
  std::vector<float> x(basic.x.begin(), basic.x.begin() + static_cast<std::ptrdiff_t>(n));
  double total = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    // The basic file's float count is widened before the subtraction, so the difference is formed
    // in double.
    double d = static_cast<double>(basic.y[j]) - in.y[j];
    if (scale_flag) {
      // On the velocity scale 1 is added before the sign test: points of 1.02 and 1.00 give 1.02.
      d += 1.0;
      // The velocity of the result is the midpoint of the two files' x values.
      x[j] = static_cast<float>((static_cast<double>(x[j]) + in.x[j]) * 0.5);
    }
    // The command stops at the first negative point, before anything but the basic spectrum is
    // shown.
    if (d < 0.0) {
      error("Negative result!");
      return 0;
    }
    difference[j] = d;
    total += d;
  }
  // A difference that is zero at every point is refused.
  if (total == 0.0) {
    error("Zero result!");
    return 0;
  }
  if (!confirm_title(current)) return 0;
  return show_and_save(current, 6, basic_path, scale_flag, x, difference, end);
}

}  // namespace pelmar

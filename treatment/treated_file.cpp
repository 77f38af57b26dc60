/*
 * Shared helpers for treatments that write a spectrum back. write_treated_spectrum goes through a
 * ReplacementFile in the order open, write, close, commit, and returns the first status that is
 * not kIoOk, so no later step runs after a failed one. The other functions build a marked title,
 * ask before an overwrite, report file errors and redraw the treated view.
 */
#include "treatment/treated_file.h"

#include <filesystem>

#include "common/failed_writes.h"
#include "common/record_file.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "spectra/exp_file.h"
#include "treatment/file_replacement.h"

namespace pelmar {

int write_treated_spectrum(const std::string& path, const TitleText& title, int n, const float* x,
                           const float* y, const float* weights, bool keep_measuring_time) {
  ReplacementFile out(path);
  if (const int status = out.open(); status != kIoOk) return status;
  if (weights != nullptr)
    write_exp_weighted(out.file(), title, n, x, y, weights);
  else
    write_exp_counts(out.file(), title, n, x, y);
  // The measuring time goes into the end record only when the caller keeps it and the state marks
  // a calibration spectrum; every other case writes 0.0.
  out.file().write_record(
      exp_second_end_record(keep_measuring_time && state_flags.calibration_spectrum
                                ? shell.measuring_time
                                : 0.0));
  if (const int status = out.close(); status != kIoOk) return status;
  return out.commit();
}

TitleText marked_title(const TitleText& title, char mark) {
  std::string text = title.str();
  if (text.size() >= static_cast<std::size_t>(kTitleLength)) text.resize(kTitleLength - 1);
  text.push_back(mark);
  TitleText result;
  result = text;
  return result;
}

bool model_matches_data_files() {
  if (!state_flags.data_rescaled_after_model) return true;
  platform::message_box(
      "The data file was rescaled to the background level 1 after the model was computed.\n\nPress Zero first.",
      "Attention!", platform::kOk, platform::kIconInformation);
  return false;
}

std::string overwrite_question(const std::string& path) { return "File " + path + " exists!\n\nOverwrite it?"; }

bool may_overwrite(const std::string& path) {
  // With the error_code overload, a failed existence check counts as a missing file, so no
  // question is asked.
  std::error_code error;
  return !std::filesystem::exists(path, error) ||
         platform::message_box(overwrite_question(path), "M\xC3\xB6ssbauer spectra processing", platform::kYesNo,
                               platform::kIconQuestion) == platform::kIdYes;
}

void file_error_box(const std::string& path) {
  platform::message_box("Error in file " + path, "Error", platform::kOk, platform::kIconWarning);
}

void write_error_box(const std::string& path) {
  // The failed write of the file's temporary copy is reported here, not again by a later report.
  take_failed_writes();
  platform::message_box("Error in file " + path + "\n\n" + write_obstacle(path), "Error", platform::kOk,
                        platform::kIconWarning);
}

void show_treated_spectrum_view() {
  // The display state is set before the invalidation, so the redraw requested next already shows
  // the imported spectrum.
  run_state.display_state = kDisplayImported;
  platform::hooks().invalidate(nullptr, true);
  platform::hooks().update_now();
}

}  // namespace pelmar

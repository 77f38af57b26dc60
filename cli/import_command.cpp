// pelmar-cli import FILE [--yes|--no]: converts a spectrometer file (MCS, MS, WEB) or a text data
// file (TXT, WIS, WS5, ".dat") into an EXP file beside it, on the channel scale, answering the
// readers' questions as told (No unless --yes), and prints what it did.
#include "cli/commands.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>

#include "cli/check_command.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "spectra/channel_checks.h"
#include "spectra/exp_file.h"
#include "spectra/file_dialogs.h"
#include "spectra/file_utils.h"
#include "spectra/mcs_reader.h"
#include "spectra/ms_reader.h"
#include "spectra/record_items.h"
#include "spectra/text_data_reader.h"
#include "spectra/web_reader.h"
#include "treatment/treated_file.h"

namespace pelmar::cli {
namespace {

enum class Kind { Mcs, Ms, Web, Text };

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::Mcs: return "MCS";
    case Kind::Ms: return "MS";
    case Kind::Web: return "WEB";
    case Kind::Text: return "text";
  }
  return "";
}

std::string extension_of(const std::string& path) {
  const std::size_t dot = extension_dot(path);
  return dot == std::string::npos ? std::string() : lower_case(path.substr(dot + 1));
}

// As the Files dialog tells them apart: text files by their extension; among the binary files
// "ms..." is MS, "b" is WEB and every other one MCS.
Kind file_kind(const std::string& path) {
  const std::string ext = extension_of(path);
  if (ext == "txt" || ext == "wis" || ext == "ws5" || ext == "dat") return Kind::Text;
  if (ext == "b") return Kind::Web;
  if (ext.compare(0, 2, "ms") == 0) return Kind::Ms;
  return Kind::Mcs;
}

int usage() {
  std::fputs("usage: pelmar-cli import FILE [--yes|--no]\n", stderr);
  return 2;
}

}  // namespace

void answer_boxes(bool yes) {
  platform::hooks().message_box = [yes](const platform::MessageBoxRequest& r) {
    if (r.buttons == platform::kYesNo || r.buttons == platform::kYesNoCancel) {
      std::printf("Question: %s -> %s\n", r.text.c_str(), yes ? "Yes" : "No");
      return yes ? platform::kIdYes : platform::kIdNo;
    }
    std::fprintf(stderr, "%s: %s\n", r.caption.c_str(), r.text.c_str());
    return r.buttons == platform::kOk ? platform::kIdOk : platform::kIdCancel;
  };
}

int import_command(int argc, char** argv) {
  const char* file = nullptr;
  bool yes = false;
  bool answer_given = false;
  for (int j = 0; j < argc; ++j) {
    const bool flag = std::strcmp(argv[j], "--yes") == 0 || std::strcmp(argv[j], "--no") == 0;
    if (flag && !answer_given) {
      yes = std::strcmp(argv[j], "--yes") == 0;
      answer_given = true;
    } else if (!flag && !file && argv[j][0] != '-') {
      file = argv[j];
    } else {
      return usage();
    }
  }
  if (!file) return usage();
  const std::string path = file;
  if (path.size() >= kPathLength) {
    std::fprintf(stderr, "pelmar-cli: the path is longer than %d characters\n", kPathLength - 1);
    return 1;
  }
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    std::fprintf(stderr, "pelmar-cli: %s not found\n", path.c_str());
    return 1;
  }
  if (!std::filesystem::is_regular_file(path, ec)) {
    std::fprintf(stderr, "pelmar-cli: %s is not a regular file\n", path.c_str());
    return 1;
  }
  answer_boxes(yes);

  const Kind kind = file_kind(path);
  series_files = SeriesFiles{};
  series_files.task_names(1) = bare_file_name(path);
  series_files.data_files(1) = kind == Kind::Text ? text_exp_name(path) : binary_exp_name(path);
  if (kind == Kind::Text) series_files.last_text_file = path;
  if (held_files_refused({series_files.data_files(1).str()})) return 1;
  state_flags.experiment_only_mode = true;   // no parameter file: room for 4096 points
  state_flags.calibration_spectrum = false;
  shell.measuring_time = 0.0;
  raw_spectrum = RawSpectrum{};

  TitleText title;
  int n = 0;
  int read = 0;
  switch (kind) {
    case Kind::Mcs: read = read_mcs_file(path); break;
    case Kind::Ms: read = read_ms_file(path); break;
    case Kind::Web: read = read_web_file(path); break;
    case Kind::Text:
      read = read_data_file_info(1, path, title, n, raw_spectrum.x, raw_spectrum.y, true);
      break;
  }
  if (read != 1) {
    // The binary readers have shown their message; the text reader leaves it to its caller.
    if (kind == Kind::Text)
      platform::message_box("Error in file " + path, "Error", platform::kOk, platform::kIconError);
    std::fprintf(stderr, "pelmar-cli: cannot import %s (%s)\n", path.c_str(), kind_name(kind));
    return 1;
  }
  if (kind != Kind::Text) {
    n = imported_channels.channel_count;
    for (int i = 1; i <= n; ++i) raw_spectrum.y(i) = static_cast<float>(imported_channels.counts(i));
  }
  for (int i = 1; i <= n; ++i) raw_spectrum.x(i) = static_cast<float>(i);   // channel scale
  raw_spectrum.point_count = n;
  std::printf("Read %s (%s): %d points\n", path.c_str(), kind_name(kind), n);

  // The title: the sample of an MCS file, the comment of an MS companion, the title of a text
  // file, else "???-" and the task name.
  if (kind == Kind::Mcs && !series_files.mcs_sample_id.empty() &&
      series_files.mcs_sample_id.view()[0] != ' ')
    title = series_files.mcs_sample_id.view();
  else if (kind == Kind::Ms && !series_files.titles(1).empty())
    title = series_files.titles(1).view();
  if (title.empty()) title = "??\?-" + upper_case(series_files.task_names(1).str());

  const std::string exp = series_files.data_files(1).str();
  if (std::filesystem::exists(exp)) {
    if (platform::message_box("File " + exp + " exists!\n\nOverwrite it?",
                              "M\xC3\xB6ssbauer spectra processing", platform::kYesNo,
                              platform::kIconQuestion) != platform::kIdYes) {
      std::printf("Kept %s; nothing written\n", exp.c_str());
      return 1;
    }
    wait_file_not_in_use(exp);
  }
  RecordFile out;
  if (out.open(exp, FileStatus::Replace, FileAction::Write) != kIoOk) {
    write_error_box(exp);  // what is in the way: the file or its folder write-protected, a full disk
    return 1;
  }
  out.sync_on_close();
  write_exp_counts(out, title, n, raw_spectrum.x.begin(), raw_spectrum.y.begin());
  out.write_record(exp_second_end_record(state_flags.calibration_spectrum ? shell.measuring_time
                                                                           : 0.0));
  if (out.close() != kIoOk) {
    write_error_box(exp);  // what is in the way: the file or its folder write-protected, a full disk
    return 1;
  }
  std::printf("Task: %s\n", series_files.task_names(1).str().c_str());
  std::printf("Title: %s\n", title.str().c_str());
  if (state_flags.calibration_spectrum)
    std::printf("Laser calibration measurement: %.3f s\n", shell.measuring_time);
  std::printf("Wrote %s: %d points\n", exp.c_str(), n);
  return 0;
}

}  // namespace pelmar::cli

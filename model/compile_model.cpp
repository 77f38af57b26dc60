#include "model/compile_model.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <span>

#include "common/compiled_model.h"
#include "common/field_format.h"
#include "common/failed_writes.h"
#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_lines.h"
#include "common/model_records.h"
#include "common/record_file.h"
#include "common/member_folders.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "model/byte_code.h"
#include "model/compile_listing.h"
#include "model/data_verification.h"
#include "model/global_parameters.h"
#include "model/matrix_generator.h"
#include "model/memory_scan.h"
#include "model/model_code.h"
#include "model/model_columns.h"
#include "model/model_description_file.h"
#include "model/parameter_file.h"
#include "model/scanner.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"

namespace pelmar {

constinit SeriesReference series_reference;

namespace {

constexpr int kListing = -kCompileListingUnit;   // records reach the listing only with an error
constexpr std::size_t kBannerLength = 75;
constexpr int kRuleLength = 71;
constexpr int kNameListCapacity = 1845;          // 205 names of 8 characters with separators
constexpr int kPresetTitleNuls = 40;

// The parameter table that a compilation reads the parameter file into; the shared table is not
// touched.
constinit ParameterTable compile_table;
std::array<char, kNameListCapacity> name_list;

std::string task_file(int k, std::string_view suffix) { return member_data_side_file(k, suffix); }

std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string cannot_open_detail(const std::string& path) {
  const std::string detail = "FILE CANNOT BE OPENED: " + file_name_of(path);
  return detail.substr(0, kDiagnosticTextLength);
}

// The units of one compilation.
void close_files(int k) {
  unit(data_unit(k)).close();
  unit(par_unit(k)).close();
  unit(kModelFileUnit).close();
  unit(kCompileListingUnit).close();
  unit(kStandardMatrixUnit).close();
  unit(kSupplementaryUnit).close();
}

class Compilation {
 public:
  Compilation(int k, int q, int alpha, bool verify_only) : k_(k), q_(q), alpha_(alpha), verify_only_(verify_only) {}
  int run();
  bool listing_cancelled = false;

 private:
  int stop() { return finish(names_differ_ ? kCompileModelDiffers : kCompileStopped); }
  int finish(int result);
  int leave(int result) {
    close_files(k_);
    return result;
  }
  int errors() const { return scanner.diag_count(kCountErrors); }
  bool verify_parameters();
  int compile_components();
  int verify();
  void reset_model_records();

  int k_;
  int q_;                   // the accuracy settings
  int alpha_;
  bool verify_only_;  // the data and parameters only: the model records are left alone
  bool series_ = false;
  bool names_differ_ = false;
  int count_ = 0;           // parameters in the file
  int last_free_ = 0;       // the last slot whose error estimate is not 0
  int point_count_ = 0;     // N of the data (0 when unknown)
  BlankText<20> code_;
  BlankText<kTitleLength> data_title_;
  bool data_title_known_ = false;
};

int Compilation::finish(int result) {
  if (!listing_cancelled) {
    listing_record(kListing, "");
    listing_record(kListing, "");
    listing_record(kListing, " END OF VERIFICATION");
    listing_record(kListing, "");
    listing_record(kListing, "   ERRORS:" + format_integer(scanner.diag_count(kCountErrors), 3));
    listing_record(kListing, " WARNINGS:" + format_integer(scanner.diag_count(kCountWarnings), 3));
    listing_record(kListing, " COMMENTS:" + format_integer(scanner.diag_count(kCountComments), 3));
    listing_record(kListing, "");
    listing_record(kListing, errors() == 0 ? " THE COMPUTATION WILL BE STARTED" : " THE COMPUTATION WILL BE NOT STARTED");
  }
  return leave(result);
}

int Compilation::run() {
  scanner.diag_count.fill(0);
  scanner.listing_unit = kListing;
  series_ = fit_control.spectrum_count > 1;
  if (!verify_only_) reset_model_records();
  return verify();
}

// Nothing of an earlier compilation survives.
void Compilation::reset_model_records() {
  model_description.scorr_param = 0;
  model_description.width_correction = false;
  model_description.transmission_mode = 0;
  model_description.source_param.fill(0);
  clear_compiled_model(compiled_model);
  component_counts = ComponentCounts{};
  background_model.background_mode = 1;
  background_model.background_shape = 1;
  background_model.background_param_count = 0;
  matrix_model.component_kind_count = 0;
  matrix_model.line_count = 0;
  matrix_model.column_count = 0;
  matrix_model.lines_per_kind.fill(0);
  model_lines = ModelLines{};
}

int Compilation::verify() {
  // The banner.
  std::string banner = " INPUT DATA VERIFICATION AND MODEL FILE COMPILATION FOR PROGRAM \"MIRLEX\"";
  banner.resize(kBannerLength, ' ');
  listing_record(kListing, banner);
  listing_record(kListing, " " + std::string(kRuleLength, '-'));
  listing_record(kListing, "");

  // The data.
  const bool text_data = state_flags.data_kind_text || state_flags.data_kind_wis;
  float first_x = 0.0f;
  bool first_x_known = false;
  if (!text_data) {
    const std::string path = series_files.data_files(k_).str();
    const DataVerification v =
        verify_experimental_data(data_unit(k_), kListing, q_, alpha_, k_,
                                 fit_control.spectrum_count, series_reference.point_count, cannot_open_detail(path));
    if (v.point_count_differs) return leave(kCompilePointCountDiffers);
    point_count_ = std::max(v.point_count, 0);
    if (v.points_read && !verify_only_) background_model.spectrum_middle = v.spectrum_middle;
    first_x = v.first_x;
    first_x_known = v.has_first_record;
    data_title_ = v.title;
    data_title_known_ = v.has_first_record;
  } else {
    point_count_ = fit_control.points();
    first_x = spectrum_points.x(k_, 1);
    first_x_known = true;
  }

  // The members of a series must be velocity-calibrated.
  if (series_ && first_x_known && first_x >= 0.0f) return leave(kCompileNotCalibrated);

  // The parameters.
  listing_record(kListing, "");
  listing_record(kListing, " PARAMETER VERIFICATION:");
  if (!verify_parameters()) return leave(kCompileModelDiffers);

  // Errors so far end the compilation before the components.
  if (errors() != 0) return stop();
  if (verify_only_) return finish(names_differ_ ? kCompileModelDiffers : kCompileOk);
  return compile_components();
}

// The verification of the parameter file.  False when the result -2 must be returned at once.
bool Compilation::verify_parameters() {
  RecordFile& par = unit(par_unit(k_));
  std::string record1;
  if (!par.is_open() || par.read_record(record1) != kIoOk) {
    listing_diagnostic(kListing, 6, par.is_open() ? "" : cannot_open_detail(series_files.par_files(k_).str()));
    return true;
  }
  code_ = std::string_view(record1).substr(0, std::min<std::size_t>(record1.size(), 20));
  if (series_) {
    if (k_ == 1) {
      series_reference.model_code = code_;
    } else if (!(series_reference.model_code.view() == code_.view())) {
      return false;
    }
  }

  std::array<char, kTitleLength> title;
  title.fill(' ');
  std::fill_n(title.begin(), kPresetTitleNuls, '\0');
  const int a0 = fit_control.a0;
  scanner.input_unit = par_unit(k_);
  scanner.listing_unit = kListing;
  bool isotope = state_flags.isotope_fe57;
  compile_table.names.fill(ParameterName());
  read_parameter_input(title, kMaxSlots, kMaxSlots, count_, compile_table, k_, isotope);
  fit_control.a0 = a0;
  if (scanner.diag_count(kLastMessage) == 28) return true;

  // The title: compared over its text up to the first NUL (a title that begins with NUL, over
  // its NULs up to the first blank).
  const std::string_view par_title(title.data(), title.size());
  std::size_t nul = par_title.find('\0');
  int p = nul == std::string_view::npos ? -1 : static_cast<int>(nul);
  if (nul == 0) {
    const std::size_t blank = par_title.find(' ');
    p = blank == std::string_view::npos ? -1 : static_cast<int>(blank);
  }
  if (p == 0) p = kTitleLength;
  if (p > 0 && data_title_known_ &&
      data_title_.view().substr(0, static_cast<std::size_t>(p)) != par_title.substr(0, static_cast<std::size_t>(p))) {
    listing_diagnostic(kListing, 8);
    listing_record(kListing, " MEASUREMENT NAME: " + std::string(par_title.substr(0, std::min(nul, par_title.size()))));
  }

  if (count_ == 0) {
    listing_diagnostic(kListing, 16);
    return true;
  }
  if (series_) {
    if (k_ == 1) {
      series_reference.param_count = count_;
    } else if (series_reference.param_count != count_) {
      return false;
    }
  }

  int end = 1;
  name_list.fill(' ');
  int negative = 0;
  last_free_ = 0;
  const int stored = std::min(count_, kMaxSlots);
  for (int i = 1; i <= stored; ++i) {
    const ParameterName& name = compile_table.names(i);
    if (series_) {
      if (k_ == 1) {
        series_reference.names(i) = name;
      } else if (!(series_reference.names(i) == name)) {
        names_differ_ = true;
      }
    }
    load_scanner_text(name.view(), 1);
    scanner.item_text = name.trimmed();
    scanner.item_length = static_cast<int>(name.trimmed().size());
    scanner.current_column = scanner.item_length + 2;
    add_to_name_list(std::span<char>(name_list), end, kNameListCapacity, kParameterNameLength);
    const float error = compile_table.errors(i, k_);
    if (error < 0.0f) ++negative;
    if (error != 0.0f) last_free_ = i;
  }
  if (negative > 0) {
    listing_diagnostic(kListing, 12);
    listing_count_line(kListing, negative);
  }
  if (last_free_ < 1 || last_free_ > kMaxModelParameters) listing_diagnostic(kListing, 13);
  return true;
}

// The model code, the background, the width correction and transmission, the matrix model, the
// byte code and the model description file.
int Compilation::compile_components() {
  const std::span<const ParameterName> names(compile_table.names.begin(), static_cast<std::size_t>(count_));

  // The model code.
  const ModelCode code = [&] {
    std::string field(code_.view());
    field.resize(kModelSpecificationLength, ' ');
    listing_record(kListing, "");
    listing_record(kListing, " SYNTAX SCAN AND COMPILATION OF MODEL:");
    listing_record(kListing, " MODEL SPECIFICATION: " + field);
    listing_record(kListing, "");
    const std::string folder =
        std::filesystem::path(series_files.par_files(k_).str()).parent_path().string();
    return scan_model_code(code_.view(), state_flags.emission_spectrum, folder);
  }();
  component_counts = code.counts;
  const int tm = code.transmission_mode;
  model_description.transmission_mode = tm;

  // The background parameters.
  const BackgroundCheck background = check_background_parameters(names);
  background_model.background_mode = background.mode;
  background_model.background_shape = background.shape;
  background_model.background_param_count = background.param_count;
  if (background.too_few_parameters) return stop();
  const int bpc = background.param_count;

  // A background alone is not compiled further.
  if (component_counts.component_kind_count == 0) {
    total_components = 0;
    // It is evaluated as a model of discrete lines that has none: the background alone.
    compiled_model.model_class = kClassDiscrete;
    return stop();
  }

  // The width correction.
  const int scorr = width_correction_slot(names, tm);
  model_description.scorr_param = scorr;
  model_description.width_correction = scorr > 0;

  // The source parameters of a transmission integral.
  if (tm != 0 && !check_source_parameters(names, bpc, model_description.source_param)) return stop();

  // The component parameters and the matrix model.
  const int first = bpc + 1;
  const int last = count_ - 3 * (tm != 0 ? 1 : 0) - (scorr > 0 ? 1 : 0);
  if (last < first) {
    listing_diagnostic(kListing, 36);
    return stop();
  }
  if (errors() != 0) return stop();
  if (!unit(kStandardMatrixUnit).is_open()) {
    listing_diagnostic(kListing, 6, cannot_open_detail(series_files.model_spec_path_settings.str()));
    return stop();
  }
  const std::span<const ParameterName> component_names = names.subspan(static_cast<std::size_t>(first - 1),
                                                                       static_cast<std::size_t>(last - first + 1));
  const int complete = compile_model_spec(component_counts, component_names, bpc, code.supplementary_open, matrix_model);
  if (complete == 0 || errors() != 0) return stop();

  // The submatrices.
  const int submatrices = matrix_model.submatrix_count;
  if (submatrices != 3 && submatrices != 4) {
    listing_diagnostic(kListing, 37);
    return stop();
  }
  const std::string_view letters = submatrices == 4 ? "DHPS" : "HPS";
  for (int j = 1; j <= matrix_model.column_count; ++j) {
    if (letters.find(matrix_model.column_names(j)[0]) == std::string_view::npos) {
      listing_diagnostic(kListing, 38);
      return stop();
    }
  }

  // The byte code of the model.
  std::array<float, kMaxSlots> error_estimates{};
  for (int i = 1; i <= std::min(count_, kMaxSlots); ++i) error_estimates[static_cast<std::size_t>(i - 1)] = compile_table.errors(i, k_);
  const ByteCodeResult built = build_model_byte_code(
      matrix_model, bpc, tm, std::span<const float>(error_estimates.data(), static_cast<std::size_t>(std::min(count_, kMaxSlots))),
      first, last_free_, compiled_model);
  if (built.no_continuous_lines) listing_diagnostic(kListing, 40);
  if (built.overflow) {
    listing_diagnostic(kListing, 41);
    return stop();
  }
  if (built.zero_rows > 0) {
    listing_diagnostic(kListing, 39);
    listing_count_line(kListing, built.zero_rows);
  }

  // Both transform lengths of the passes must suit the Fourier transform: L = Q·N·Alpha (checked
  // with the data, or here for text data) and, in the classes that transform, M = Q·N.
  if (point_count_ > 0) {
    const long long q = q_;
    const long long fine = q * point_count_ * alpha_;
    bool refused = false;
    if (state_flags.data_kind_text || state_flags.data_kind_wis) {
      if (fine > kMaxTransformLength) listing_diagnostic(kListing, 15);
      refused = !transform_length_ok(fine);
    }
    const int model_class = compiled_model.model_class;
    if (!refused && model_class >= 1 && model_class <= 4) refused = !transform_length_ok(q * point_count_);
    if (refused) {
      listing_diagnostic(kListing, 2);
      return stop();
    }
  }

  // The model description file.
  write_model_description_file(kModelFileUnit, kListing, compiled_model.model_class, background_model,
                               scorr > 0, tm, code, matrix_model, component_names);

  // The coefficients.
  fill_coefficients(matrix_model, compiled_model);
  // The lines of each kind's components and the compiled line of every row, for the results.
  model_lines.lines_per_kind = matrix_model.lines_per_kind;
  model_lines.row_to_line = compiled_model.row_to_line;
  return finish(names_differ_ ? kCompileModelDiffers : kCompileOk);
}

}  // namespace

std::string compile_listing_path(int k, int command) {
  std::string suffix = command == kCommandTransform ? "v.pr" : ".pr";
  // Modify only compiles: its listing goes where Zero's goes, so that the protocol of the last
  // fit stays (Modify compiles before it sets component mode).  So does a compilation for an
  // evaluation alone (command Zero).
  if (command == kCommandModify || command == kCommandZero || state_flags.component_mode ||
      state_flags.results_recompile || model_description.approximations_limit == 0) {
    suffix += "1";
  }
  return task_file(k, suffix);
}

std::string model_description_path(int k) { return task_file(k, ".m"); }

namespace {

// The compilation of member k with its listing and its model description file at the paths given.
// model_path empty: the data and parameter files verified only (no model description file).
// aside: the files are the caller's own, thrown away afterwards; a listing that cannot be created
// is left to the caller, which names its folder (write_failed tells it), and is not named here.
int compile_into(int k, int& errors, int& warnings, int& comments, int accuracy_q, int accuracy_alpha,
                 const std::string& listing_path, const std::string& model_path, bool aside) {
  close_files(k);

  // The standard matrix and the model description file.
  const bool verify_only = model_path.empty();
  if (!verify_only) {
    unit(kStandardMatrixUnit).open(series_files.model_spec_path_settings.str(), FileStatus::Old, FileAction::Read);
    wait_file_not_in_use(model_path);
    unit(kModelFileUnit).open(model_path, FileStatus::Replace, FileAction::Write);
  }
  Compilation compilation(k, accuracy_q, accuracy_alpha, verify_only);
  compilation.listing_cancelled = wait_file_not_in_use(listing_path) < 0;
  int result = kCompileStopped;
  if (unit(kCompileListingUnit).open(listing_path, FileStatus::Replace, FileAction::Write) != kIoOk) {
    if (!aside) report_cannot_create(listing_path);
    scanner.diag_count.fill(0);
    scanner.diag_count(kCountErrors) = 1;
    close_files(k);
  } else {
    unit(kCompileListingUnit).write_readable_text();
    if (k == 1 && !verify_only)
      run_state.protocol_begun =
          listing_path == task_file(1, model_description.approximations_limit > 0 ? ".pr" : ".pr1");
    // The parameter file.
    const std::string par_path = series_files.par_files(k).str();
    wait_file_not_in_use(par_path);
    unit(par_unit(k)).open(par_path, FileStatus::Old, FileAction::Read);
    if (!state_flags.data_kind_text && !state_flags.data_kind_wis) {
      unit(data_unit(k)).open(series_files.data_files(k).str(), FileStatus::Old, FileAction::Read);
    }
    result = compilation.run();
  }
  errors = scanner.diag_count(kCountErrors);
  warnings = scanner.diag_count(kCountWarnings);
  comments = scanner.diag_count(kCountComments);
  return result;
}

}  // namespace

int compile_model(int k, int& errors, int& warnings, int& comments, int command, int accuracy_q,
                  int accuracy_alpha) {
  if (k < 1 || k > kMaxSpectra) {
    errors = 1;
    warnings = 0;
    comments = 0;
    return kCompileStopped;
  }
  return compile_into(k, errors, warnings, comments, accuracy_q, accuracy_alpha, compile_listing_path(k, command),
                      model_description_path(k), false);
}

int compile_member_aside(int k, int& errors, int accuracy_q, int accuracy_alpha, const std::string& listing_path,
                         const std::string& model_path) {
  int warnings = 0, comments = 0;
  if (k < 1 || k > kMaxSpectra || listing_path.empty() || model_path.empty()) {
    errors = 1;
    return kCompileStopped;
  }
  return compile_into(k, errors, warnings, comments, accuracy_q, accuracy_alpha, listing_path, model_path, true);
}

int verify_member(int k, int& errors, int accuracy_q, int accuracy_alpha, const std::string& listing_path) {
  int warnings = 0, comments = 0;
  if (k < 1 || k > kMaxSpectra || listing_path.empty()) {
    errors = 1;
    return kCompileStopped;
  }
  return compile_into(k, errors, warnings, comments, accuracy_q, accuracy_alpha, listing_path, "", true);
}

}  // namespace pelmar

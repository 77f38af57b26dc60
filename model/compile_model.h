// The model compilation of a series member: verifies its data and parameter files, compiles the
// model of the parameter file into the compiled model, and writes the compilation listing (the
// task's protocol in its compilation form) and the model description file.
#pragma once

#include <string>
#include <string_view>

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "common/parameter_table.h"
#include "common/text_field.h"
#include "resources/command_ids.h"

namespace pelmar {

// Results of compile_model.
inline constexpr int kCompileOk = 1;                    // compiled; the listing holds no error
inline constexpr int kCompileStopped = 0;               // stopped early; see the error counter
inline constexpr int kCompilePointCountDiffers = -1;    // N differs from member 1
inline constexpr int kCompileModelDiffers = -2;         // model code, count or a name differs
inline constexpr int kCompileNotCalibrated = -3;        // a series member on the channel scale

// The unit of the compilation listing.
inline constexpr int kCompileListingUnit = 92;

// What the callers show (caption "Error") for the results -1, -2 and -3.
inline constexpr std::string_view kPointCountsDifferMessage =
    "Number of points in the spectra series does not agree.\n\nComputation will be terminated!";
inline constexpr std::string_view kModelsDifferMessage =
    "Models in the series are not identical.\n\nComputation will be terminated!";
inline constexpr std::string_view kNotCalibratedMessage =
    "Measurement series contains spectrum that is not calibrated.\n\nComputation will be terminated!";

// What member 1 of a series left for the other members to agree with.
struct SeriesReference {
  int point_count = 0;
  BlankText<20> model_code;
  int param_count = 0;
  Array1<ParameterName, kMaxSlots> names;
};

extern SeriesReference series_reference;

// The listing of member k: the data folder, the task name and "v.pr" for Transform or ".pr"
// otherwise, with a further "1" in component mode, during the recompilations of the results and
// when no approximations are requested.
std::string compile_listing_path(int k, int command);

// The model description file of member k: the data folder, the task name and ".m".
std::string model_description_path(int k);

// Compiles series member k (1..16) and returns one of the results above; the counts of errors,
// warnings and comments of the listing are copied to the out-parameters.  accuracy_q and
// accuracy_alpha are the accuracy settings Q and Alpha of the tools (1..8), which give the
// transform lengths Q·N·Alpha and Q·N.
int compile_model(int k, int& errors, int& warnings, int& comments, int command, int accuracy_q,
                  int accuracy_alpha);

// Verifies member k as compile_model does before it compiles the model: the data file, the
// parameter file and, in a series, the point count, the velocity scale and the model code,
// parameter count and names against member 1 (whose verification stores them).  The listing is
// written to listing_path (a file the caller throws away); no model description file is written
// and the model records of the last compilation are left as they are.  Returns a result as above
// (1 when the verification holds no error) and the count of errors of the listing.  A listing that
// cannot be written is not reported here: write_failed(listing_path) tells the caller.
int verify_member(int k, int& errors, int accuracy_q, int accuracy_alpha, const std::string& listing_path);

// Compiles member k as compile_model does, its listing and model description written to the files
// given (which the caller throws away) instead of the task's: the errors of the model itself,
// which verify_member does not reach.  The model records hold member k's model afterwards.  A
// listing that cannot be written is left to the caller, as by verify_member.
int compile_member_aside(int k, int& errors, int accuracy_q, int accuracy_alpha, const std::string& listing_path,
                         const std::string& model_path);

}  // namespace pelmar

/*
 * Writes the model description file of a compiled model, then copies that file into the fit
 * protocol behind a header about the evaluation. write_model_description_file puts the class,
 * background, optional width-correction and source records, the matrix origin and the chart onto
 * model_unit, closing with kModelDescriptionEnd, and sends the class, background and origin
 * records to the listing as well. write_model_description must run after that file exists: it
 * rewinds model_unit and copies its records until the end record. It reads the weight option and
 * model code from model_description and the point count from fit_control.
 */
#include "model/model_description_file.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "common/field_format.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/record_file.h"
#include "fit/evaluation_grid.h"
#include "model/compile_listing.h"
#include "model/model_chart.h"

namespace pelmar {
namespace {

// Fixed widths of the class and weight texts, so every record built from them keeps its length.
constexpr std::size_t kClassTextLength = 28;
constexpr std::size_t kWeightNameLength = 48;
// Copied records longer than this are cut before trimming.
constexpr std::size_t kCopyRecordLength = 120;
constexpr int kIntervalWidth = 14;
constexpr int kIntervalDigits = 7;

constexpr std::string_view kClassTexts[5] = {
    "S*TR(C+D) WITH TRANSMISSION", "S*TR(D) WITH TRANSMISSION", "C+D WITHOUT TRANSMISSION",
    "C WITHOUT TRANSMISSION", "D WITHOUT TRANSMISSION"};

constexpr std::string_view kWeightNames[5] = {
    "EQUAL TO W ON INPUT", "POISSON TRANSFORM  W/Z -> W", "RELATIVE ERROR WEIGHT TRANSFORM  W/Z**2 -> W",
    "RELATIVE ERROR TRANSFORM  1/(Z*W)**2 -> W", "ABSOLUTE ERROR TRANSFORM  1/W**2 -> W"};

// Cuts the text to width and fills with blanks to exactly width; for example, "C WITHOUT
// TRANSMISSION" (22 characters) gets 6 blanks to reach 28.
std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

// A value formed in single precision when it fits one, for the fields of the protocol.
double as_single(double v) { return std::fabs(v) <= FLT_MAX ? static_cast<double>(static_cast<float>(v)) : v; }

}  // namespace

std::string model_class_text(int model_class) {
  // Classes 1..5 index kClassTexts from 0; any other value still yields 28 blanks so the record
  // width is kept.
  if (model_class < 1 || model_class > 5) return std::string(kClassTextLength, ' ');
  return padded(kClassTexts[model_class - 1], kClassTextLength);
}

std::string weight_transform_name(int weight_option) {
  if (weight_option < 1 || weight_option > 5) return std::string(kWeightNameLength, ' ');
  return padded(kWeightNames[weight_option - 1], kWeightNameLength);
}

void write_model_description_file(int model_unit, int listing_unit, int model_class,
                                  const BackgroundModel& background, bool width_correction,
                                  int transmission_mode, const ModelCode& code,
                                  const MatrixModel& matrix, std::span<const ParameterName> component_names) {
  RecordFile& out = unit(model_unit);
  const std::string class_record = " MODEL: " + model_class_text(model_class);
  // Mode 2 gives ABSOLUTE and every other mode RELATIVE; the shape number takes two columns.
  const std::string background_record = " " + std::string(background.background_mode == 2 ? "ABSOLUTE" : "RELATIVE") +
                                        " BACKGROUND NO. " + format_integer(background.background_shape, 2);
  std::string origin_record;
  if (code.supplementary_named) {
    origin_record = " NONSTANDARD MATRIX MODEL OF C+D BY " + std::string(code.field.data(), code.field.size());
  } else {
    origin_record = " STANDARD MATRIX MODEL OF C+D";
  }

  out.write_record(class_record);
  out.write_record(background_record);
  if (width_correction) out.write_record(" SCORR = CORRECTION PARAMETER OF LINE BROADENING");
  // Any nonzero mode, of either sign, adds all three source records.
  if (transmission_mode != 0) {
    out.write_record(" SRCS  = AREA OF THE SOURCE SHAPE");
    out.write_record(" SRCWG = GAUSSIAN COMPONENT OF THE SOURCE WIDTH");
    out.write_record(" SRCWL = LORENTZIAN COMPONENT OF THE SOURCE WIDTH");
  }
  out.write_record("");
  out.write_record(origin_record);
  write_model_chart(model_unit, kChartWidth, matrix, component_names);
  out.write_record("");
  out.write_record("");
  // write_model_description stops copying at this record; without it, the copy runs to the end of
  // the file.
  out.write_record(kModelDescriptionEnd);

  listing_record(listing_unit, class_record);
  listing_record(listing_unit, background_record);
  listing_record(listing_unit, "");
  listing_record(listing_unit, origin_record);
}

void write_model_description(int protocol_unit, int model_unit, int k, int accuracy_q, int accuracy_alpha) {
  RecordFile& out = unit(protocol_unit);
  RecordFile& in = unit(model_unit);
  // Rewinds so the copy starts at the first record, whatever was read from the unit before.
  in.rewind();
  out.write_record("");
  out.write_record("");
  out.write_record(" WEIGHTS: " + weight_transform_name(model_description.weight_option));
  out.write_record("");
  out.write_record(" ACCURACY PARAMETERS OF MODEL FUNCTION EVALUATION ELIMINATING:");
  out.write_record(" -DISCRETIZATION ERROR IN T-DOMAIN AND/OR TRUNCATION ERROR IN F-DOMAIN: A=" +
                   format_integer(accuracy_alpha, 3));
  out.write_record(" -TRUNCATION ERROR IN T-DOMAIN AND/OR DISCRETIZATION ERROR IN F-DOMAIN: Q=" +
                   format_integer(accuracy_q, 3));
  out.write_record("");
  const GridAxis axis = spectrum_axis(k);
  const double first = axis.first_x;
  const double step = axis.step;
  // Both the product and the sum are rounded to single precision when they fit; for example, first
  // -10, step 0.1 and 200 points give -10 + 20 = 10.
  const double last = as_single(first + as_single(static_cast<double>(fit_control.point_count) * step));
  out.write_record(" SAMPLED INTERVAL: " + format_general(first, kIntervalWidth, kIntervalDigits) + " - " +
                   format_general(last, kIntervalWidth, kIntervalDigits));
  out.write_record("    SAMPLING STEP: " + format_general(step, kIntervalWidth, kIntervalDigits));
  out.write_record("");
  out.write_record("");
  out.write_record(" MODEL FUNCTION DEFINED BY: " + std::string(model_description.model_code.view()));
  out.write_record("");

  std::string record;
  // Stops on a closed unit, a failed read, or the end record.
  while (in.is_open() && in.read_record(record) == kIoOk) {
    if (record.size() > kCopyRecordLength) record.resize(kCopyRecordLength);
    // Trailing blanks are removed before the comparison, so an end record padded with blanks still
    // ends the copy.
    record.resize(trimmed_size(record));
    if (record == kModelDescriptionEnd) break;
    out.write_record(record);
  }
}

}  // namespace pelmar

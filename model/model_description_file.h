// The model description file of a task (".m"): the class of the compiled model, its background,
// width-correction and source parameters, the origin of its matrix and the chart of the matrix;
// and the copy of that file into the fit protocol, after a header about the evaluation settings.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/model_records.h"
#include "common/parameter_table.h"
#include "model/matrix_generator.h"
#include "model/model_code.h"

namespace pelmar {

inline constexpr std::string_view kModelDescriptionEnd = "END OF MODEL DESCRIPTION";

// The 28-character text of a model class 1..5 (blanks for any other value).
std::string model_class_text(int model_class);

// The 48-character name of a weight transform 1..5 (blanks for any other value).
std::string weight_transform_name(int weight_option);

// Writes the model description file on model_unit, and its class, background and matrix-origin
// records also to the listing on |listing_unit|.
void write_model_description_file(int model_unit, int listing_unit, int model_class,
                                  const BackgroundModel& background, bool width_correction,
                                  int transmission_mode, const ModelCode& code,
                                  const MatrixModel& matrix, std::span<const ParameterName> component_names);

// Writes the header about the evaluation of spectrum k (weights, the accuracy settings Q and Alpha,
// the interval sampled on the spectrum's axis of the evaluation grid, model code) to protocol_unit
// and copies the model description file open for reading on model_unit after it, up to its end
// record or the end of the file, each record without trailing blanks.
void write_model_description(int protocol_unit, int model_unit, int k, int accuracy_q, int accuracy_alpha);

}  // namespace pelmar

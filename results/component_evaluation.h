// What evaluating single components of a spectrum needs besides the compiled model: the grid and
// the work storage set up for the model, and a scratch copy of the parameter file for a model
// restructured for the evaluation, so that the user's file never holds it.
#pragma once

#include <functional>
#include <string>

#include "fit/line_request.h"

namespace pelmar {

// The grid of the compiled model with the work storage opened for it and the kernel in place;
// accuracy_q and accuracy_alpha are the accuracy settings Q and Alpha of the tools.
void prepare_component_evaluation(int accuracy_q, int accuracy_alpha);

// Evaluates the model of member k as it stands in memory on a scratch copy of its parameter file,
// with the intensities made absolute when the model has intensity ratios: once the copy compiles
// and the evaluation is prepared, `evaluate` gets the parameter values of the copy.  The names,
// the values and the compiled model are back as they were on every path.  False, after the
// message "Input data error!", when the copy does not compile.
bool evaluate_on_scratch_copy(int k, const std::function<void(const ParameterValues&)>& evaluate);

// Points the parameter file of member k to a copy while a restructured model is evaluated, and
// back to the user's file (removing the copy) when it ends, on every path.
class ParameterFileCopy {
 public:
  explicit ParameterFileCopy(int k);
  ~ParameterFileCopy() { finish(); }
  ParameterFileCopy(const ParameterFileCopy&) = delete;
  ParameterFileCopy& operator=(const ParameterFileCopy&) = delete;
  void finish();

 private:
  int k_;
  std::string original_;
  std::string copy_;
  bool finished_ = false;
};

}  // namespace pelmar

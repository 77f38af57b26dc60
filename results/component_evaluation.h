// What evaluating single components of a spectrum needs besides the compiled model: the grid and
// the work storage set up for the model, and a scratch copy of the parameter file for a model
// restructured for the evaluation, so that the user's file never holds it.
#pragma once

#include <string>

namespace pelmar {

// The grid of the compiled model with the work storage opened for it and the kernel in place;
// accuracy_q and accuracy_alpha are the accuracy settings Q and Alpha of the tools.
void prepare_component_evaluation(int accuracy_q, int accuracy_alpha);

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

// pelmar-cli fit: a whole fit of a task (or a series of up to 16) from its files, over the routines
// the window calls: the compilation of member 1, then the fit run one approximation at a time,
// with Ctrl-C as the STOP button.
#pragma once

namespace pelmar::cli {

// Exit codes of the fit command.
inline constexpr int kFitDone = 0;            // the run ended by a stop reason (STOP included)
inline constexpr int kFitRefused = 1;         // the model has errors, a file is missing, faulty or
                                              // cannot be written, the run failed to start, or
                                              // its end lost the work storage of its grid
inline constexpr int kFitUsage = 2;           // bad arguments

// pelmar-cli fit TASK.par [TASK2.par ...] [--approximations N] [--time S] [--zero]
//                 [--link NAME ...] [--calibration FILE]
int fit_command(int argc, char** argv);

}  // namespace pelmar::cli

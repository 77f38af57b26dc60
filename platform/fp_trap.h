// Traps on floating-point faults (invalid operation, division by zero, overflow) while the
// system's own numerics run.  A fault shows the system's message and ends the program; Qt's own
// code never runs with traps on.
#pragma once

#include <functional>
#include <string>

namespace pelmar::platform {

// The kind codes of a floating-point fault as the message names them.
enum FpFault { kFpInvalid = 129, kFpDenormal = 130, kFpZeroDivide = 131, kFpOverflow = 132,
               kFpUnderflow = 133, kFpInexact = 134 };

// "In the program following floating point exception occures:\n \"zero divide\"\n\n..."
std::string fp_exception_message(int fault_code);

// Runs body with traps enabled.  On a fault the message is shown (caption "Error") and the
// program ends with exit status 3.  Nested calls keep the outer trap state when they return.
void run_trapped(const std::function<void()>& body);

// Enables or disables the traps for the calling thread, without a handler of its own; a fault
// then raises SIGFPE, which the handler installed by install_fp_handler() reports.
void enable_fp_traps(bool on);

// Installs the SIGFPE handler: outside run_trapped it writes the message to stderr and ends.
void install_fp_handler();

}  // namespace pelmar::platform

/*
 * Turns floating-point faults into a fatal report. run_trapped installs a SIGFPE handler, turns on
 * traps for invalid, divide-by-zero and overflow, and records a per-thread jump point. A trapped
 * fault jumps back there, restores the floating-point environment, shows a message box and exits
 * with 3. Where traps cannot be turned on, the flags raised by the body are checked afterwards. A
 * fault outside any run_trapped writes a line to stderr and ends the process at once.
 */
#include "platform/fp_trap.h"

#include <cfenv>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/hooks.h"

namespace pelmar::platform {
namespace {

// Underflow and inexact are not trapped, so their codes only arrive from a signal's si_code.
constexpr int kTrapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The guard of the calling thread's run_trapped: a fault on another thread never jumps into it.
thread_local sigjmp_buf* g_active_jump = nullptr;
// Written in the handler and read after the jump, hence volatile sig_atomic_t.
volatile sig_atomic_t g_fault_code = 0;

int fault_from_si_code(int si_code) {
  switch (si_code) {
    case FPE_FLTINV: return kFpInvalid;
    case FPE_FLTDIV: return kFpZeroDivide;
    case FPE_INTDIV: return kFpZeroDivide;
    case FPE_FLTOVF: return kFpOverflow;
    case FPE_FLTUND: return kFpUnderflow;
    case FPE_FLTRES: return kFpInexact;
    default: return 0;
  }
}

void on_sigfpe(int, siginfo_t* info, void*) {
  g_fault_code = fault_from_si_code(info ? info->si_code : 0);
  // Jumps back to the sigsetjmp in run_trapped, which saved the signal mask and so restores it.
  if (g_active_jump) siglongjmp(*g_active_jump, 1);
  // Outside any guard: no message box inside a signal handler, only write(2).
  static const char kText[] = "Error: In the program following floating point exception occures.\n";
  // write is async-signal-safe; a failed write is ignored because the process ends next anyway.
  ssize_t ignored = write(STDERR_FILENO, kText, sizeof kText - 1);
  (void)ignored;
  // _exit runs no atexit handlers and flushes no stdio buffers; the exit code 3 matches
  // report_and_end.
  _exit(3);
}

int fault_from_flags(int flags) {
  // The order of the tests sets priority: with several flags raised, invalid wins over zero
  // divide, and zero divide over overflow.
  if (flags & FE_INVALID) return kFpInvalid;
  if (flags & FE_DIVBYZERO) return kFpZeroDivide;
  if (flags & FE_OVERFLOW) return kFpOverflow;
  return 0;
}

[[noreturn]] void report_and_end(int code) {
  message_box(fp_exception_message(code), "Error", kOk, kIconError);
  std::exit(3);
}

}  // namespace

std::string fp_exception_message(int fault_code) {
  // Used for any code not listed below, including 0 from an unknown si_code.
  const char* kind = "\"non-IEEE type\"";
  switch (fault_code) {
    case kFpInvalid: kind = "\"invalid number\""; break;
    case kFpDenormal: kind = "\"denormalized number\""; break;
    case kFpZeroDivide: kind = "\"zero divide\""; break;
    case kFpOverflow: kind = "\"overflow\""; break;
    case kFpUnderflow: kind = "\"underflow\""; break;
    case kFpInexact: kind = "\"inexact precision\""; break;
    default: break;
  }
  return std::string("In the program following floating point exception occures:\n ") + kind +
         "\n\nProgram will be terminated!";
}

void enable_fp_traps(bool on) {
  if (on) {
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(kTrapped);
  } else {
    fedisableexcept(kTrapped);
  }
}

void install_fp_handler() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = on_sigfpe;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
}

void run_trapped(const std::function<void()>& body) {
  install_fp_handler();
  std::fenv_t saved;
  std::fegetenv(&saved);
  sigjmp_buf jump;
  // The enclosing guard is kept so that a nested run_trapped hands it back on return.
  sigjmp_buf* outer = g_active_jump;
  // sigsetjmp returns 0 when it saves and nonzero when siglongjmp arrives from the handler.
  if (sigsetjmp(jump, 1) != 0) {
    g_active_jump = outer;
    std::fesetenv(&saved);
    report_and_end(g_fault_code);
  }
  g_active_jump = &jump;
  std::feclearexcept(FE_ALL_EXCEPT);
  // feenableexcept returns -1 where the traps cannot be turned on.
  const bool hardware_traps = feenableexcept(kTrapped) != -1;
  body();
  // The flags are read before fesetenv, which replaces them with the saved environment.
  const int raised = std::fetestexcept(kTrapped);
  g_active_jump = outer;
  std::fesetenv(&saved);
  // Where the processor cannot trap, the raised flags tell the same fault afterwards.
  if (!hardware_traps && raised) report_and_end(fault_from_flags(raised));
}

}  // namespace pelmar::platform

/*
 * Keeps the window procedure, the quit request and the modal-loop count in file-local globals
 * behind small accessors; ModalScope raises the count for as long as it lives.
 */
#include "platform/window.h"

namespace pelmar::platform {
namespace {

WindowProcedure g_procedure;
bool g_quit = false;
int g_quit_code = 0;
int g_modal_depth = 0;

}  // namespace

void set_window_procedure(WindowProcedure procedure) { g_procedure = std::move(procedure); }

const WindowProcedure& window_procedure() { return g_procedure; }

bool send_command(int command) {
  // An empty on_command counts as not handled, so commands sent before a procedure is installed
  // give false.
  if (!g_procedure.on_command) return false;
  return g_procedure.on_command(command);
}

void request_quit(int exit_code) {
  g_quit = true;
  g_quit_code = exit_code;
}

bool quit_requested() { return g_quit; }
int quit_code() { return g_quit_code; }

void clear_quit() {
  g_quit = false;
  g_quit_code = 0;
}

int modal_depth() { return g_modal_depth; }
// The destructor undoes the constructor, so the count stays balanced on early returns and
// exceptions.
ModalScope::ModalScope() { ++g_modal_depth; }
ModalScope::~ModalScope() { --g_modal_depth; }

}  // namespace pelmar::platform

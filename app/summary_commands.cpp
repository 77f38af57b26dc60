/*
 * Binds the three Summary commands to the summary editor of their kind for the current spectrum,
 * and gives the summary host and the fit-run link their entry points. The shell keeps one applied
 * flag per kind. The host reaches that flag through shell_applied_flag, and a command posts Zero
 * when the flag is set after its editor returns.
 */
#include "app/summary_commands.h"

#include "app/command_table.h"
#include "app/message_loop.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"
#include "summary/summary_records.h"
#include "summary/summary_tables.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

// Any kind other than sextet or doublet, an unknown one included, maps to the singlet flag.
bool& shell_applied_flag(int kind) {
  if (kind == kKindSextet) return shell_state.show_sextets_summary;
  if (kind == kKindDoublet) return shell_state.show_doublets_summary;
  return shell_state.show_singlets_summary;
}

// The flag is cleared before the editor opens, so Zero is posted only when it was set during this
// showing.
void run_summary_command(int kind) {
  bool& applied = shell_applied_flag(kind);
  applied = false;
  show_summary_editor(kind, shell_state.current_spectrum);
  if (applied) platform::post_command(kCommandZero);
}

}  // namespace

void install_summary_commands() {
  summary_host().applied = shell_applied_flag;
  set_command_handler(kCommandSextetSummary, [] { run_summary_command(1); });
  set_command_handler(kCommandDoubletSummary, [] { run_summary_command(2); });
  set_command_handler(kCommandSingletSummary, [] { run_summary_command(3); });
  FitRunLink& link = fit_run_link();
  link.show_sextet_summary_editor = [](int k) { show_sextet_summary_editor(k); };
  link.show_doublet_summary_editor = [](int k) { show_doublet_summary_editor(k); };
  link.show_singlet_summary_editor = [](int k) { show_singlet_summary_editor(k); };
}

}  // namespace pelmar

#include "components/component_editing.h"

#include <algorithm>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/edit_doublet_dialog.h"
#include "components/edit_sextet_dialog.h"
#include "components/edit_singlet_dialog.h"
#include "components/parameter_names.h"
#include "model/component_lookup.h"
#include "model/par_backup.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"

namespace pelmar {

int current_component_kind() {
  return kind_of_component(current_component_state.current_component);
}

int edit_component(int k) {
  const int kind = current_component_kind();
  current_component_state.current_kind = kind;
  if (kind != kKindSinglet && kind != kKindDoublet && kind != kKindSextet) return -1;
  StateFlags& f = state_flags;
  f.reopen_sextets_summary = false;
  f.reopen_doublets_summary = false;
  f.reopen_singlets_summary = false;
  const int result = kind == kKindSinglet   ? edit_singlet_dialog(k)
                     : kind == kKindDoublet ? edit_doublet_dialog(k)
                                            : edit_sextet_dialog(k);
  current_component_record.edited_component = 0;
  if (result != 1) return result;
  const int c = current_component_state.current_component;
  if (kind == kKindSinglet) {
    find_singlet_params(c);
  } else if (kind == kKindDoublet) {
    find_doublet_params(c);
  } else {
    find_sextet_params(c);
  }
  const int n = std::clamp(fit_control.spectrum_count, 1, kMaxSpectra);
  for (int s = 1; s <= n; ++s) save_par_with_backup(SaveOwner::kMainWindow, s, true, true);
  platform::Hooks& h = platform::hooks();
  h.focus_main_window(0);
  h.set_button_enabled(kCommandZero, true);
  h.set_button_enabled(kCommandEdit, true);
  platform::post_command(kCommandZero);
  return result;
}

}  // namespace pelmar

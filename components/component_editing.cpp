/*
 * Picks the edit dialog for a component kind from a table of function pointers and runs it.
 * edit_component records the kind, clears the three summary-reopen flags, runs the dialog and
 * clears edited_component whatever the result. Only after OK does it re-find the component's
 * parameters and save every spectrum's members with backup. It then hands control back to the main
 * window by enabling Zero and Edit and posting Zero.
 */
#include "components/component_editing.h"

#include <algorithm>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "components/edit_dialogs.h"
#include "components/parameter_names.h"
#include "model/component_lookup.h"
#include "model/par_backup.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"
#include "resources/component_dialogs.h"

namespace pelmar {

namespace {

// What the edit dialog of each kind is made of.
struct EditKind {
  const platform::DialogTemplate& (*box)();
  // proc receives spectrum k and the kind's own chooser, just as edit_component_dialog passes them
  // from the same entry.
  platform::DialogProc (*proc)(int k, DeterminingChooser choose);
  int (*choose)(int k, char letter);
  void (*find_params)(int c);
};

const EditKind& edit_kind(int kind) {
  static const EditKind sextet{resources::sextet_box_template, edit_sextet_dialog_proc,
                               choose_determining_sextet, find_sextet_params};
  static const EditKind doublet{resources::doublet_box_template, edit_doublet_dialog_proc,
                                choose_determining_doublet, find_doublet_params};
  static const EditKind singlet{resources::singlet_box_template, edit_singlet_dialog_proc,
                                choose_determining_singlet, find_singlet_params};
  // Any kind other than sextet or doublet gets the singlet entry; edit_component returns -1 first
  // for any kind outside the three.
  return kind == kKindSextet ? sextet : kind == kKindDoublet ? doublet : singlet;
}

}  // namespace

int edit_component_dialog(int kind, int k) {
  const EditKind& e = edit_kind(kind);
  return platform::run_dialog(e.box(), e.proc(k, e.choose));
}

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
  const int result = edit_component_dialog(kind, k);
  // edited_component is reset after OK and Cancel alike, before the result is checked.
  current_component_record.edited_component = 0;
  if (result != 1) return result;
  edit_kind(kind).find_params(current_component_state.current_component);
  save_members_with_backup(1, fit_control.series(), true);
  platform::Hooks& h = platform::hooks();
  h.focus_main_window(0);
  h.set_button_enabled(kCommandZero, true);
  h.set_button_enabled(kCommandEdit, true);
  platform::post_command(kCommandZero);
  return result;
}

}  // namespace pelmar

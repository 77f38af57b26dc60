/*
 * Turns a component dialog's rules into its procedure: opening runs the open rule, text changes go
 * to the field rule, button clicks to the OK, Cancel or other-button rule, and help requests show
 * the help rule's text.
 */
#include "components/dialog_controls.h"

#include <utility>

#include "spectra/file_utils.h"

namespace pelmar {

platform::DialogProc add_dialog_proc(AddDialogRules rules) {
  platform::DialogProc p;
  p.on_init = rules.open;
  p.on_command = [rules](platform::Dialog& d, int id, int notify) {
    if (notify == platform::kEnChange) {
      if (rules.field) rules.field(d, id);
    } else if (notify == platform::kBnClicked) {
      // OK ends nothing here: the dialog stays open unless the ok rule ends it.
      if (id == platform::kIdOk) {
        if (rules.ok) rules.ok(d);
      } else if (id == platform::kIdCancel) {
        if (rules.cancel) rules.cancel(d);
        d.end_dialog(0);
      } else if (rules.button) {
        rules.button(d, id);
      }
    }
  };
  p.on_help = [help = rules.help](platform::Dialog&, int id, platform::Point screen) {
    // With no help rule, a help request shows no popup.
    if (help != nullptr) show_help_popup(help(id), screen);
  };
  return p;
}

}  // namespace pelmar

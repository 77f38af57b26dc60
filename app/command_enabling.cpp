/*
 * Sets the enabled state of menu items, toolbar buttons and push buttons through the platform
 * hooks, reading the shared flags, model description, component counts and parameter table.
 * finish_compute_command acts only for the Fitting command. It greys Zero, then takes one of two
 * branches on the approximation limit. After that it enables the result and output commands and
 * calls offer_levelled for the background slope. It calls update_shift_commands only in the branch
 * without a limit, and sets the fit run state to 1 last. grey_task_commands disables a fixed list
 * in one pass.
 */
#include "app/command_enabling.h"

#include <algorithm>
#include <string_view>

#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_shift.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "results/distribution_tables.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

void menu(int id, bool enabled) { platform::hooks().set_menu_enabled(id, enabled); }

void menu_and_toolbar(int id, bool enabled) {
  platform::hooks().set_menu_enabled(id, enabled);
  platform::hooks().set_toolbar_enabled(id, enabled);
}

void button(int id, bool enabled) { platform::hooks().set_button_enabled(id, enabled); }

}  // namespace

void finish_compute_command(int param_count, int k, int command) {
  if (command != kCommandFitting) return;
  StateFlags& s = state_flags;
  CurrentComponent& current = current_component_state;
  // Clamped so the selection loop below never runs past kSelectionRows, and does not run at all
  // for a negative count.
  const int components = std::clamp(total_components, 0, kSelectionRows);
  button(kCommandZero, false);
  // With a positive approximation limit, every component of every member is deselected, component
  // mode is left, and the Add and shift commands are greyed while STOP is enabled.
  if (model_description.approximations_limit > 0) {
    for (int spectrum = 1; spectrum <= fit_control.series(); ++spectrum)
      for (int i = 1; i <= components; ++i) component_selection(i, spectrum) = 0;
    current.current_kind = 0;
    s.component_mode = false;
    button(kCommandFittingButton, false);
    button(kCommandStop, true);
    for (int id : {kCommandAddSinglet, kCommandAddDoublet, kCommandAddSextet}) menu(id, false);
    menu_and_toolbar(kCommandShiftUp, false);
    menu_and_toolbar(kCommandShiftDown, false);
  } else {
    // With no components the kind becomes -1, so the tests below that need a kind above 0 leave
    // Transmission, Widths Correction and the shift commands as they were.
    if (total_components == 0) current.current_kind = -1;
    if (current.current_kind > 0) {
      menu(kCommandTransmission, true);
      menu(kCommandWidthCorrection, true);
    }
    menu(kCommandBackground, true);
    if (s.component_mode && current.current_kind > 0) update_shift_commands();
  }
  menu(kCommandTitle, true);
  if (s.velocity_calibrated) menu(kCommandRecalculate, true);
  menu_and_toolbar(kCommandSaveResults, true);
  menu(kCommandPageSetup, true);
  menu_and_toolbar(kCommandPrint, true);
  if (s.velocity_calibrated || s.calibration_file_present) menu(kCommandSaveRtf, true);
  for (int id : {kCommandSaveBmp, kCommandShowComponents, kCommandComparison}) menu(id, true);
  if (s.comparison_shown) menu(kCommandHideComparison, true);
  menu(kCommandModify, true);
  // Each summary is only enabled here, when its kind has at least one component; it is never
  // greyed here.
  if (component_counts.sextets() > 0) menu(kCommandSextetSummary, true);
  if (component_counts.doublets() > 0) menu(kCommandDoubletSummary, true);
  if (component_counts.singlets() > 0) menu(kCommandSingletSummary, true);
  offer_levelled(param_count, k);
  if (!s.calibration_spectrum) menu(kCommandDroppedPoints, true);
  // The navigation commands are greyed only outside component mode; in component mode their state
  // is left untouched.
  if (!s.component_mode)
    for (int id :
         {kCommandPreviousComponent, kCommandNextComponent, kCommandSelectComponent,
          kCommandSaveComponents})
      menu(id, false);
  const DistributionParameterSlots& d = distribution_parameter_slots;
  // Distr. is only greyed here and never enabled; it keeps its state when either distribution slot
  // is set.
  if (d.distribution_sextet == 0 && d.distribution_doublet == 0) button(kCommandDistribution, false);
  // The calibrations with a reference absorber on 57Fe: an α-iron foil fitted as six, four or
  // two singlets (model codes beginning 000006, 000004, 000002) or as one sextet, SNP as two
  // singlets or one doublet.
  const bool fe57 = s.isotope_fe57;
  const ComponentCounts& n = component_counts;
  const int model_components = n.sextets() + n.doublets() + n.singlets();
  const std::string_view code = model_description.model_code.view();
  // Example: a code starting "000002" allows both the iron and the SNP calibration, while "000004"
  // or "000006" allows only the iron one. Both items are set explicitly, so they are greyed again
  // when the conditions fail.
  const bool two_singlets = code.starts_with("000002");
  const bool iron_singlets = two_singlets || code.starts_with("000004") || code.starts_with("000006");
  menu(kCommandCalibrationIron, fe57 && (iron_singlets || (n.sextets() == 1 && model_components == 1)));
  menu(kCommandCalibrationSnp, fe57 && (two_singlets || (n.doublets() == 1 && model_components == 1)));
  run_state.fit_run_state = 1;
}

void grey_task_commands() {
  for (int id :
       {kCommandFitting, kCommandClean, kCommandBackground, kCommandLevelled,
        kCommandTransmission, kCommandWidthCorrection, kCommandAddSinglet, kCommandAddDoublet,
        kCommandAddSextet, kCommandDelete, kCommandChange, kCommandModify, kCommandComparison,
        kCommandHideComparison, kCommandSextetSummary, kCommandDoubletSummary, kCommandSingletSummary,
        kCommandShiftUp, kCommandShiftDown, kCommandRecalculate, kCommandSaveResults, kCommandPageSetup,
        kCommandPrint, kCommandSaveRtf, kCommandSaveBmp, kCommandCalibrationIron, kCommandCalibrationSnp,
        kCommandCalibrationCalibrator, kCommandShowComponents, kCommandPreviousComponent,
        kCommandNextComponent, kCommandSelectComponent, kCommandSaveComponents, kCommandBasicGraph,
        kCommandPreviousSpectrum, kCommandNextSpectrum, kCommandSeriesSummaryGraph, kCommandSaveSeries})
    menu_and_toolbar(id, false);
  // The push buttons have their own hook, separate from the menu and toolbar list above.
  for (int id : {kCommandStop, kCommandFittingButton, kCommandLogfile, kCommandZero, kCommandDistribution})
    button(id, false);
}

void offer_levelled(int param_count, int k) {
  const int shape = background_model.background_shape;
  // Only shapes 2 and 8 qualify, and the bounds on param_count and k keep the look-up inside row 2
  // of a valid member. Example: shape 2, param_count 2, k 1 and a value of 0.5 enable Levelled; a
  // value of exactly 0 leaves it as it was, since this never greys it.
  if ((shape == 2 || shape == 8) && param_count >= 2 && k >= 1 && k <= kMaxSpectra &&
      parameter_table.values(2, k) != 0.0f)
    menu(kCommandLevelled, true);
}

void update_shift_commands() {
  // Both states come from shift_offer for the current spectrum and go to menu and toolbar, so each
  // call can enable as well as grey them.
  const ShiftOffer offer = shift_offer(current_spectrum());
  menu_and_toolbar(kCommandShiftUp, offer.up);
  menu_and_toolbar(kCommandShiftDown, offer.down);
}

}  // namespace pelmar

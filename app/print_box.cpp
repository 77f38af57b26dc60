/*
 * Runs the print dialog: four part boxes, a new-page box and context help. The count of checked
 * part boxes lives in a shared_ptr, so the lambdas copied into the DialogProc all share one
 * counter. The new-page box is enabled only in portrait with two or more parts checked. OK copies
 * every box into shell_state and returns 1 only when a part is chosen; Cancel returns 0.
 */
#include "app/print_box.h"

#include <memory>
#include <string_view>

#include "app/shell_state.h"
#include "common/state_records.h"
#include "platform/dialog.h"
#include "resources/print_box.h"
#include "results/distribution_tables.h"
#include "spectra/file_utils.h"

namespace pelmar {

namespace {

using platform::Dialog;
using namespace resources;


// Help text by control id; ids 1 and 2 are the OK and Cancel buttons.
std::string_view help_text(int id) {
  switch (id) {
    case kPrintSpectrum:
      return "Prints graphical representation of measured points and fitted curve including differences; similar "
             "to that shown in the application window. If there are any components selected, these components "
             "together with their sum are printed instead.";
    case kPrintFieldDistribution:
      return "The graphical representation of the hyperfine fields distribution is printed, corresponding to that "
             "from the application window. This Gaussian curves are printed for individual sextets (where the "
             "distribution is used) together with the envelope curve of the total distribution.";
    case kPrintQsDistribution:
      return "The graphical representation of the quadrupole shift distribution is printed, corresponding to that "
             "from the application window. This Gaussian curves are printed for individual doublets (where the "
             "distribution is used) together with the envelope curve of the total distribution.";
    case kPrintOverview:
      return "Overview of the most important physical results with their characteristics and their values "
             "including errors is printed. Required is either the treatment of a spectrum already transformed into "
             "the absolute velocity scale, or a setting of a calibration file before the treatment.";
    case kPrintNewPage:
      return "Here it is possible to switch on/off moving to the new page after printig each individual part of "
             "the output. This possibility is activ only in case of the portrait orientation.";
    case 1:
      return "Closes this dialogue window saving the realized changes.";
    case 2:
      return "Closes this dialogue window without saving the realized changes.";
    default:
      return "No help subject is associated with this item.";
  }
}

}  // namespace

int run_print_box() {
  // The lambdas are copied into the DialogProc, so a plain int would give each copy its own count.
  auto checked = std::make_shared<int>(0);
  // A part box that is enabled is checked from its flag (and counted); a disabled one keeps its
  // check mark.
  auto part = [checked](Dialog& d, int id, bool available, bool flag) {
    if (!available) {
      d.enable_item(id, false);
      return;
    }
    d.check(id, flag);
    if (flag) ++*checked;
  };
  platform::DialogProc p;
  p.on_init = [checked, part](Dialog& d) {
    const ShellState& s = shell_state;
    *checked = 0;
    const DistributionParameterSlots& slots = distribution_parameter_slots;
    part(d, kPrintSpectrum, true, s.print_spectrum);
    part(d, kPrintFieldDistribution, slots.distribution_sextet > 0, s.print_field_distribution);
    part(d, kPrintQsDistribution, slots.distribution_doublet > 0, s.print_qs_distribution);
    part(d, kPrintOverview, state_flags.velocity_calibrated || state_flags.calibration_file_present, s.print_overview);
    d.check(kPrintNewPage, s.new_page_portrait);
    // A portrait printout with a single part has no page to break between parts.
    d.enable_item(kPrintNewPage, !s.landscape_layout && *checked >= 2);
  };
  p.on_command = [checked](Dialog& d, int id, int) {
    ShellState& s = shell_state;
    if (id == kPrintNewPage) {
      // The new-page flag is written as soon as it is toggled, so it stays even after Cancel.
      s.new_page_portrait = d.is_checked(kPrintNewPage);
      return;
    }
    // The part boxes are taken as the contiguous ids from kPrintSpectrum to kPrintOverview.
    if (id >= kPrintSpectrum && id <= kPrintOverview) {
      if (d.is_checked(id)) {
        ++*checked;
        if (!s.landscape_layout && *checked > 1) d.enable_item(kPrintNewPage, true);
        d.check(kPrintNewPage, s.new_page_portrait);
      } else {
        --*checked;
        // Falling below two parts clears and disables the box but leaves the stored flag, which is
        // checked again when a second part returns.
        if (s.landscape_layout || *checked < 2) {
          d.check(kPrintNewPage, false);
          d.enable_item(kPrintNewPage, false);
        }
      }
      return;
    }
    if (id == 1) {
      // A disabled box is read too, with the check mark it kept; print_order then drops any part
      // the model cannot give.
      s.print_spectrum = d.is_checked(kPrintSpectrum);
      s.print_field_distribution = d.is_checked(kPrintFieldDistribution);
      s.print_qs_distribution = d.is_checked(kPrintQsDistribution);
      s.print_overview = d.is_checked(kPrintOverview);
      s.new_page_portrait = d.is_checked(kPrintNewPage);
      const bool any = s.print_spectrum || s.print_field_distribution || s.print_qs_distribution || s.print_overview;
      // With no part chosen the dialog returns 0, and print_command prints nothing.
      d.end_dialog(any ? 1 : 0);
    }
    if (id == 2) d.end_dialog(0);
  };
  p.on_help = [](Dialog&, int id, platform::Point screen) { show_help_popup(help_text(id), screen); };
  return platform::run_dialog(print_box_template(), p);
}

}  // namespace pelmar

#include "app/output_commands.h"

#include <string>

#include "app/command_table.h"
#include "app/main_window.h"
#include "app/message_loop.h"
#include "app/print_box.h"
#include "app/shell_state.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/undo_store.h"
#include "driver/fit_run.h"
#include "graphs/bmp_spectrum_file.h"
#include "graphs/print_job.h"
#include "graphs/rtf_report_file.h"
#include "graphs/series_overview.h"
#include "model/par_backup.h"
#include "results/component_curves_file.h"
#include "results/distribution_tables.h"
#include "resources/command_ids.h"
#include "spectra/file_dialogs.h"

namespace pelmar {

namespace {

PrintOrder print_order() {
  const ShellState& s = shell_state;
  PrintOrder o;
  o.k = s.current_spectrum;
  o.spectrum = s.print_spectrum;
  // A part the model cannot give keeps its choice for later but is not printed.
  const DistributionParameterSlots& d = distribution_parameter_slots;
  o.field_distribution = s.print_field_distribution && d.distribution_sextet > 0;
  o.qs_distribution = s.print_qs_distribution && d.distribution_doublet > 0;
  o.overview = s.print_overview && (state_flags.velocity_calibrated || state_flags.calibration_file_present);
  o.new_page_portrait = s.new_page_portrait;
  o.page = print_setup;
  o.client_width = ui_handles.client_width;
  o.status_line_top = ui_handles.status_line_top;
  return o;
}

void page_setup_command() {
  PrintOrder order = print_order();
  if (page_setup(order, shell_state.landscape_layout) == 1) print_setup = order.page;
}

// The printout, the report and the summary graph show the marks of the statistics: a Zero's
// statistics are judged when one of them asks.
void print_command() {
  if (run_print_box() != 1) return;
  judge_zero_run_statistics();
  print_job(print_order(), shell_state.landscape_layout);
}

// Save results: the current parameters of the current spectrum in the layout of a parameter
// file, to be taken up later through History in Settings.
void save_results_command() {
  if (save_intermediate_results_dialog(on_file_dialog_help) == 0) return;
  const int k = shell_state.current_spectrum;
  const std::string path = file_dialog_paths.intermediate_results_file.str();
  // The file named may be one of the task's own (its parameter file): it is written only as the
  // window last read or wrote it, never over a change another program made during the dialog.
  // While the window's own fit runs, the task is the run's, and a change is not read again into it.
  if (!fit_run_active() && !task_files_ready({path})) return;
  write_parameter_file(k, path, par_unit(k));
}

// Save components: the curves of the marked components and their sum, as columns.
void save_components_command() {
  if (save_graph_data_dialog(on_file_dialog_help) == 0) return;
  write_component_curves_file(series_files.last_text_file.str(), shell_state.current_spectrum);
}

}  // namespace

void install_output_commands() {
  set_command_handler(kCommandSaveResults, save_results_command);
  set_command_handler(kCommandSaveComponents, save_components_command);
  set_command_handler(kCommandPageSetup, page_setup_command);
  set_command_handler(kCommandPrint, print_command);
  set_command_handler(kCommandSaveRtf, [] {
    judge_zero_run_statistics();
    save_rtf_report(shell_state.current_spectrum, on_file_dialog_help);
  });
  set_command_handler(kCommandSaveBmp,
                      [] { save_spectrum_bmp(shell_state.current_spectrum, on_file_dialog_help); });
  set_command_handler(kCommandSeriesSummaryGraph, [] {
    judge_zero_run_statistics();
    show_series_summary_graph();
  });
}

}  // namespace pelmar

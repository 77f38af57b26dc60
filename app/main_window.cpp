/*
 * Builds the main window and its window procedure. create_main_window routes commands, mouse,
 * wheel and scroll through handlers that each run inside a WindowWork, creates the maximised
 * window with the version caption and menu, and posts Settings when a command line was kept.
 * on_create measures the lines and the screen, lays out the plot frame and status line, and
 * creates the toolbar, push buttons and accelerators. Each command number is remembered in
 * ui_handles.last_command_id, which on_file_dialog_help later reads to choose the help text of an
 * open file dialog.
 */
#include "app/main_window.h"

#include <cstdint>

#include "app/command_table.h"
#include "app/exit_sequence.h"
#include "app/graph_mouse.h"
#include "app/outside_changes.h"
#include "app/shell_state.h"
#include "app/start_picture.h"
#include "app/window_painting.h"
#include "common/state_records.h"
#include "graphs/handle_positions.h"
#include "platform/frame.h"
#include "platform/hooks.h"
#include "platform/window.h"
#include "resources/accelerators.h"
#include "resources/main_menu.h"
#include "resources/toolbar.h"
#include "resources/version.h"
#include "spectra/file_utils.h"
#include "treatment/spectrum_combination.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

// The point where the file dialogs' help appears.
constexpr platform::Point kFileDialogHelpPoint{750, 500};

// Push buttons sit on the status line: the top is half a line above status_line_top and the height
// is five quarters of a line, e.g. line height 16 and status line top 700 give rows 692 to 712.
platform::Rect button_rect(int left, int width) {
  const int top = ui_handles.status_line_top - ui_handles.line_height / 2;
  return {left, top, left + width, top + (5 * ui_handles.line_height) / 4};
}

}  // namespace

int register_main_class() {
  ui_handles.program_cursor_name = "NoxelCur";
  return 1;
}

std::string main_window_caption() {
  return "Mössbauer Spectra Pelmar, version (" + std::string(resources::product_version()) + ")";
}

int create_main_window() {
  platform::WindowProcedure procedure;
  procedure.on_create = on_create;
  // Commands, mouse, wheel and scroll are the window's own work on the task's files.
  procedure.on_command = [](int id) {
    // When task_read_again reports true, the || stops there: the command is not run and the
    // message counts as handled.
    const WindowWork work(command_number(id));
    return work.task_read_again() || main_window_command(id);
  };
  procedure.on_destroy = on_destroy;
  procedure.on_file_dialog_help = on_file_dialog_help;
  procedure.on_paint = paint_main_window;
  procedure.on_mouse = [](const platform::MouseEvent& event) {
    const WindowWork work;
    on_main_window_mouse(event);
  };
  procedure.on_wheel = [](int rotation) {
    const WindowWork work;
    on_main_window_wheel(rotation);
  };
  procedure.on_vscroll = [](int control, int request, int position) {
    const WindowWork work;
    on_main_window_vscroll(control, request, position);
  };
  platform::set_window_procedure(std::move(procedure));
  shell_state.base_caption = main_window_caption();
  platform::MainWindowSpec spec;
  spec.caption = shell_state.base_caption;
  spec.menu = resources::main_menu();
  spec.maximised = true;
  // On failure window_created is left as it was and no Settings command is posted.
  if (!platform::hooks().create_main_window(spec)) return 0;
  ui_handles.window_created = true;
  // Settings is posted, not run, so it runs from the message loop after creation has returned.
  if (!shell_state.command_line_copy.empty()) platform::post_command(kCommandSettings);
  return 1;
}

void on_create() {
  platform::Hooks& h = platform::hooks();
  platform::WindowMetrics metrics = h.window_metrics();
  // Line height is needed before frame_top, which is the toolbar height plus two lines.
  ui_handles.line_height = metrics.line_height;
  plot_frame.toolbar_height = h.create_toolbar(resources::main_toolbar());
  plot_frame.frame_top = plot_frame.toolbar_height + 2 * ui_handles.line_height;
  placement_state.transmission_corrected = false;
  state_flags.summary_reopen = false;
  placement_state.clicks_pending = 0;
  ui_handles.screen_width = metrics.screen_width;
  ui_handles.screen_height = metrics.screen_height;
  ui_handles.marker_size = 16;
  ui_handles.second_cursor_name = "NoxelCur1";
  // Metrics are read again after the toolbar exists; line height is taken from this second read,
  // and char_width only from it.
  metrics = h.window_metrics();
  ui_handles.line_height = metrics.line_height;
  ui_handles.char_width = metrics.char_width;
  plot_frame.table_width = 16 * ui_handles.char_width;
  plot_frame.plot_right = ui_handles.screen_width;
  ui_handles.client_width = ui_handles.screen_width;
  // The status line sits five lines above the screen bottom, e.g. screen height 1024 with line
  // height 16 gives 944.
  ui_handles.status_line_top = ui_handles.screen_height - 5 * ui_handles.line_height;
  ui_handles.last_client_right = 0;
  ui_handles.last_client_bottom = 0;
  state_flags.isotope_fe57 = true;
  h.set_menu_checked(kCommandIron57, true);
  h.set_menu_checked(state_flags.decimal_comma ? kCommandDecimalComma : kCommandDecimalPoint, true);
  ui_handles.start_bitmap_loaded =
      load_start_picture(std::string(shell_state.start_bitmap_path.view()));
  const int width = ui_handles.client_width;
  const int c = ui_handles.char_width;
  // Each button's left edge is counted back from the client's right edge in characters: left_chars
  // 10, width_chars 8 and char width 8 give x from width−80 to width−16.
  for (const auto& b : resources::push_buttons())
    h.create_button(b.id, std::string(b.text), button_rect(width - b.left_chars * c, b.width_chars * c),
                    false);
  // A status-strip repaint invalidates only the strip, measured when it is asked for.
  h.invalidate_status_strip = [] {
    const platform::Rect strip = status_strip_rect();
    platform::hooks().invalidate(&strip, true);
  };
  // An accelerator table held in ui_handles replaces the built-in one.
  h.install_accelerators(ui_handles.accelerator_table != nullptr ? *ui_handles.accelerator_table
                                                                 : resources::main_accelerators());
}

// The mask keeps the low 16 bits and the int16 cast makes them signed: 0x0001FFFF gives −1, 0x79
// gives 121.
int command_number(int id) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(id & 0xFFFF)); }

bool main_window_command(int id) {
  const int command = command_number(id);
  // Stored before the command runs, so a file dialog the command opens finds its help text.
  ui_handles.last_command_id = command;
  return run_command(command);
}

std::string file_dialog_help_text(int last_command_id) {
  // Only the calibration, save-components, save-results, RTF and BMP commands have a text; any
  // other number gives an empty string, which shows nothing.
  switch (last_command_id) {
    case kCommandCalibrationIron:
    case kCommandCalibrationSnp:
    case kCommandCalibrationCalibrator:
      return "This dialogue serves for setting of the calibration file name. The best solution is "
             "to keep the default name (derived from the measurement label) by clicking on the "
             "“Save” button.";
    case kCommandSaveComponents:
      return "This dialogue serves for setting of the file name containing data of selected "
             "components as well as of the envelope curve in the form of space separated columns "
             "(“blanking”) suitable for the creation of graphs. The best solution is to keep the "
             "default name (derived from the measurement label) by clicking on the “Save” button.";
    case kCommandSaveResults:
      return "This dialogue is used to set the name of the text file the intermediate results of "
             "parameters should be saved to. It is identical with the file for the common input "
             "and output of parameters. In addition, the default name corresponds to it. The file "
             "name extension can be chosen arbitrarily (“text file”) or set to *.P (“file of "
             "intermediate results”), that allows to add some other distinction later.";
    case kCommandSaveRtf:
      return "This dialogue is used to set the name of the file the resulting report in the RTF "
             "format should be saved to. The file contains final physical values of individual "
             "components characteristics together with their summary and also a simple figure "
             "with a final fit of the spectrum.";
    case kCommandSaveBmp:
      return "This dialogue is used to set the name of the BMP file where the simple figure with a "
             "final fit of the spectrum should be saved to. This is a compressed bitmap with up "
             "to 16 colours.";
    default:
      return {};
  }
}

std::string combine_dialog_help_text(int step) { return std::string(combination_dialog_help(step)); }

void on_file_dialog_help() {
  // The two texts are checked separately, so when both are non-empty two popups appear at the same
  // point, the file-dialog one first.
  if (const std::string text = file_dialog_help_text(ui_handles.last_command_id); !text.empty())
    show_help_popup(text, kFileDialogHelpPoint);
  if (const std::string text = combine_dialog_help_text(shell_state.combine_dialog_step);
      !text.empty())
    show_help_popup(text, kFileDialogHelpPoint);
}

void on_destroy() { run_exit_sequence(); }

}  // namespace pelmar

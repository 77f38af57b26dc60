// The main window: its class, its creation with the caption, menu, toolbar, push buttons and
// accelerators, and its window procedure, which routes every command number, the window's
// close, the file dialogs' Help and its paint.
#pragma once

#include <string>

namespace pelmar {

// Prepares the class of the main window (the program's cursor name); 1, or 0 on failure.
int register_main_class();

// "Mössbauer Spectra Pelmar, version (" + ProductVersion + ")".
std::string main_window_caption();

// Creates, shows (maximised) and sets up the main window, then posts Settings (98) when the
// command line is not empty.  1, or 0 when the window cannot be made.
int create_main_window();

// The window procedure's parts, also called directly by tests.
void on_create();
// The command a number of the window procedure names: its low 16 bits taken as a signed value.
int command_number(int id);
// A command: false when the number goes to the default procedure (no entry).  The number is the
// low 16 bits taken as a signed value; it is remembered as the last command.
bool main_window_command(int id);
void on_file_dialog_help();
void on_destroy();

// The help text a file dialog's Help button shows after a command, or "" for none.
std::string file_dialog_help_text(int last_command_id);
// The help text while a file dialog of Add or Subtract spectra is open, or "" for none.
std::string combine_dialog_help_text(int combine_dialog_step);

}  // namespace pelmar

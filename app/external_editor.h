// The external editor: at most one editor process is known; each start ends the previous one.
// The editor is a program started with the file as one argument (no shell, so a path with blanks
// stays one argument).
#pragma once

#include <string>

#include "platform/dialog.h"

namespace pelmar {

// The editor a Linux desktop offers: $VISUAL, else $EDITOR, else a text editor found on PATH,
// else "xdg-open".
std::string default_editor_program();

// Ends the editor started last, when there is one; its unsaved changes are lost.
void end_editor();

// Ends the previous editor and starts editor_path on the file.  False (after the message "The
// editor can't be launched!" with the given icon) when the program cannot be started.
bool start_editor(const std::string& file, int icon);

// After the editor saved the parameter file of member k (Edit may have started from the start
// screen): the caption names the tasks of the series, and a title the editor changed goes to an
// EXP data file at once, its other bytes kept.
void follow_edited_parameter_file(int k);

// Makes the parameter file of the member shown the one the editor watch follows, and remembers
// its last-write time, taken when the editor starts: an editor that returns at once (a
// single-instance editor hands the file to a running one) then reloads nothing until the file
// really changed.
void remember_watched_par_time();

// The parameter file whose last-write time the editor watch compares: the one Edit opened last,
// else member 1's.
std::string watched_par_path();

// The dialog "Editor": the editor program, checked before it is kept.
inline constexpr int kEditorName = 481;
inline constexpr int kEditorBrowse = 480;
const platform::DialogTemplate& editor_box_template();
const platform::DialogProc& editor_box_procedure();

// An editor setting that is empty or the old "NOTEPAD.EXE" becomes the desktop's editor.
void use_desktop_editor_for_old_setting();

// The commands Touch up (82), Logfile (202), Edit (203) and Editor Choice (106).
void install_editor_commands();

}  // namespace pelmar

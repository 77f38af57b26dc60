// The command numbers the main window handles, and the handler of each.  A number without an
// entry goes to the default window procedure (nothing happens).  Subsystems install their
// handlers here; an entry without a handler accepts the command and does nothing yet.
#pragma once

#include <functional>
#include <vector>

namespace pelmar {

using CommandHandler = std::function<void()>;

// Whether the number has an entry (80..302 without the gaps of the table).
bool is_command(int id);

// Every number with an entry, ascending.
const std::vector<int>& command_ids();

// Installs the handler of a command with an entry; false for any other number.
bool set_command_handler(int id, CommandHandler handler);

// A guard runs before the command's handler and takes the command instead of it when it returns
// true (Esc and STOP end a pick mode before they stop anything else).  False for a number
// without an entry.
bool set_command_guard(int id, std::function<bool()> guard);

// Runs the command (its guard first); false when the number has no entry.  A command that changes
// the task's model or files is refused with a message while a fit of this window runs.
bool run_command(int id);

// The handlers back to their start (those the shell itself provides), without guards.
void reset_command_handlers();

}  // namespace pelmar

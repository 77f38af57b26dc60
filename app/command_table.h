// The command numbers the main window handles, and the handler of each.  A number without an
// entry goes to the default window procedure (nothing happens).  Subsystems install their
// handlers here; an entry without a handler accepts the command and does nothing yet.  Each
// entry also says whether its command may run while a fit of the window iterates.
#pragma once

#include <functional>
#include <vector>

namespace pelmar {

using CommandHandler = std::function<void()>;

// How a command meets a fit of this window that iterates: refused with a message that names it
// (every command whose entry says nothing else), left to run, or ignored without a message.
enum class DuringFit {
  kRefused,
  // The run goes on as it would without the command, which changes nothing the run reads or
  // writes (a file it writes is one the user names in its dialog); or it is STOP or Exit, which
  // end the run as the user asks, its files finished.
  kRuns,
  kIgnored,
};

// A command's entry: its number, the name its refusal gives it, and, for a command that runs or
// is ignored while a fit iterates, the reason; a refused command gives one where its refusal
// needs saying (it looks as harmless as one that runs).
struct CommandEntry {
  int id;
  const char* name;
  DuringFit during_fit = DuringFit::kRefused;
  const char* reason = nullptr;
};

// Whether the number has an entry (80..302 without the gaps of the table).
bool is_command(int id);

// The entry of a number, nullptr for a number without one.
const CommandEntry* command_entry(int id);

// Whether a fit of this window iterates, as the window above the table tells it; until one is
// installed no fit does.
void set_fit_iterating_check(std::function<bool()> check);

// Every number with an entry, ascending.
const std::vector<int>& command_ids();

// Installs the handler of a command with an entry; false for any other number.
bool set_command_handler(int id, CommandHandler handler);

// A guard runs before the command's handler and takes the command instead of it when it returns
// true (Esc and STOP end a pick mode before they stop anything else).  False for a number
// without an entry.
bool set_command_guard(int id, std::function<bool()> guard);

// Runs the command (its guard first); false when the number has no entry.  While a fit of this
// window iterates, a command that does not run then (its entry) is refused before its guard.
bool run_command(int id);

// The handlers back to their start (those the shell itself provides), without guards.
void reset_command_handlers();

}  // namespace pelmar

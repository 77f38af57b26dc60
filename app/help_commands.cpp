/*
 * Builds the About dialog and runs Help Topics. The template and the procedure are each built
 * once, on first use, and then shared. The procedure fills four fields from the resource strings
 * at initialisation and closes on either button id. Help Topics tries two help paths in turn and
 * shows a system-modal error box when neither opens.
 */
#include "app/help_commands.h"

#include <filesystem>
#include <system_error>

#include "app/command_table.h"
#include "app/shell_state.h"
#include "platform/help_window.h"
#include "platform/hooks.h"
#include "resources/help_document.h"
#include "resources/version.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

enum AboutControl { kAboutFor = 1000, kAboutDescription = 1001, kAboutNotice = 1002, kAboutVersion = 1003 };

std::string current_folder_help() {
  std::error_code error;
  const auto folder = std::filesystem::current_path(error);
  // If the current folder can't be read, the bare file name is tried instead.
  return error ? std::string(kHelpFileName) : (folder / kHelpFileName).string();
}

}  // namespace

const platform::DialogTemplate& about_box_template() {
  // Built on the first call; later calls return the same object.
  static const platform::DialogTemplate t = [] {
    using platform::ControlKind;
    using platform::kStyleCentre;
    platform::DialogTemplate d;
    d.name = "AboutBox";
    d.caption = "About Pelmar";
    d.cx = 177;
    d.cy = 91;
    d.controls = {
        {kAboutDescription, ControlKind::Static, "FileDescription", 7, 5, 163, 8, kStyleCentre},
        {kAboutFor, ControlKind::Static, "for Windows", 7, 14, 163, 8, kStyleCentre},
        {kAboutNotice, ControlKind::Static, "LegalCopyright", 7, 26, 163, 8, kStyleCentre},
        {platform::kStaticId, ControlKind::Static, "Version", 7, 40, 163, 8, kStyleCentre},
        {kAboutVersion, ControlKind::Static, "ProductVersion", 7, 48, 163, 8, kStyleCentre},
        {platform::kStaticId, ControlKind::Static, "English (United Kingdom)", 7, 56, 163, 8,
         kStyleCentre},
        {1, ControlKind::DefPushButton, "OK", 64, 70, 50, 14, 0},
    };
    return d;
  }();
  return t;
}

const platform::DialogProc& about_box_procedure() {
  static const platform::DialogProc proc = [] {
    platform::DialogProc p;
    p.on_init = [](platform::Dialog& d) {
      d.set_item_text(kAboutDescription, resources::file_description());
      d.set_item_text(kAboutNotice, resources::legal_notice());
      d.set_item_text(kAboutVersion, resources::product_version());
      d.set_item_text(kAboutFor, resources::platform_line());
    };
    p.on_command = [](platform::Dialog& d, int id, int) {
      // Ids 1 (OK) and 2 both end the dialog with 1; other commands are ignored.
      if (id == 1 || id == 2) d.end_dialog(1);
    };
    return p;
  }();
  return proc;
}

void help_topics() {
  // The first path that opens ends the search.
  if (platform::show_help_document(current_folder_help())) return;
  if (platform::show_help_document(shell_state.help_file_path.str())) return;
  platform::MessageBoxRequest request;
  request.text = "Unable to activate help!";
  request.caption = "Error";
  request.icon = platform::kIconError;
  request.system_modal = true;
  platform::hooks().message_box(request);
}

void install_help_commands() {
  set_command_handler(kCommandHelpTopics, help_topics);
  set_command_handler(kCommandAbout,
                      [] { platform::run_dialog(about_box_template(), about_box_procedure()); });
}

}  // namespace pelmar

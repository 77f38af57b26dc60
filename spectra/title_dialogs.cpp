/*
 * Builds the procedures of three title dialogs that differ only in their title field, in the
 * read-only text they fill in at start, and in their help texts. title_proc holds the shared
 * behaviour. At start it writes title_buffer into the title field and then runs the kind's fill
 * step. On OK it refuses a title longer than kTitleLength and keeps the dialog open; otherwise it
 * stores the title in title_buffer (and in edit_title for Name and Web) and ends with 1. Cancel
 * ends with 0, and the run functions hand each procedure with its resource template to
 * platform::run_dialog.
 */
#include "spectra/title_dialogs.h"

#include <string>

#include "resources/title_dialogs.h"
#include "spectra/file_utils.h"

namespace pelmar {

CText<kTitleBufferLength> title_buffer;
TitleText edit_title;

namespace {

using platform::Dialog;
using platform::DialogProc;

constexpr std::string_view kOkHelp = "Closes this dialogue window saving the realized changes.";
constexpr std::string_view kCancelHelp =
    "Closes this dialogue window without saving the realized changes.";
constexpr std::string_view kNoHelp = "No help subject is associated with this item.";

// The kind chooses the title field, the help texts, and whether a confirmed title also reaches
// edit_title.
enum class Kind { Name, Web, Plain };

int title_field(Kind kind) {
  switch (kind) {
    case Kind::Name: return resources::kNameTitle;
    case Kind::Web: return resources::kWebTitle;
    default: return resources::kTitleField;
  }
}

// Ids 1 and 2 are tested before the kind, so OK and Cancel get the same help in every dialog, and
// any id not matched falls through to kNoHelp.
std::string_view help_text(Kind kind, int id) {
  if (id == 1) return kOkHelp;
  if (id == 2) return kCancelHelp;
  switch (kind) {
    case Kind::Name:
      if (id == resources::kNameSampleId)
        return "The *.MCS file contains character strings with sample identification. This "
               "string is available in the read-only field for creation of a final title of "
               "measurement in the lower edit field.";
      if (id == resources::kNameDetectorId)
        return "The *.MCS file contains character strings with detector identification. This "
               "string is available in the read-only field for creation of a final title of "
               "measurement in the lower edit field.";
      if (id == resources::kNameTitle)
        return "Here the final title of measurement should be set. It can be edited using texts "
               "in upper two read-only fields with sample and detector identifications. The "
               "title will be a part of the experimental data file.";
      break;
    case Kind::Web:
      // All six read-only lines, kWebFirstLine through kWebFirstLine + 5, share one help text.
      if (id >= resources::kWebFirstLine && id < resources::kWebFirstLine + 6)
        return "The file *.B contains among others 6 lines of eventual text with 72 characters "
               "each, that could be used also for measurement identification. These strings are "
               "available in read-only fields to be used for editing of the final title of "
               "measurement in the lower edit field.";
      if (id == resources::kWebTitle)
        return "Here the final title of measurement should be set. For its editing, strings with "
               "measurement identification can be available in the above six read-only fields. "
               "The title will be a part of the experimental data file.";
      break;
    case Kind::Plain:
      if (id == resources::kTitleField)
        return "This edit field allows setting or changing the title of measurement as a part "
               "of fitting parameter file.";
      break;
  }
  return kNoHelp;
}

// What the three dialogs share: OK reads and checks the title, Cancel ends with 0, help.
DialogProc title_proc(Kind kind, std::function<void(Dialog&)> fill) {
  DialogProc p;
  const int field = title_field(kind);
  // An empty fill, as title_box_proc passes, is skipped, so the plain dialog only shows the
  // proposal.
  p.on_init = [field, fill = std::move(fill)](Dialog& d) {
    d.set_item_text(field, title_buffer.view());
    if (fill) fill(d);
  };
  p.on_command = [kind, field](Dialog& d, int id, int notify) {
    // Only button clicks act; any other notification leaves the dialog as it is.
    if (notify != platform::kBnClicked) return;
    if (id == platform::kIdOk) {
      // Checked before it is stored, so that a refused title followed by Cancel leaves the
      // caller's text as it was.
      const std::string title = d.item_text(field, kTitleBufferLength - 1);
      if (title.size() > static_cast<std::size_t>(kTitleLength)) {
        platform::message_box("Number of character is greater then 64!", "Error", platform::kOk,
                              platform::kIconWarning);
        // Focus returns to the field and the dialog stays open, so the user can shorten the title
        // or cancel.
        d.set_focus(field);
        return;
      }
      title_buffer = title;
      // The plain dialog leaves edit_title unchanged.
      if (kind != Kind::Plain) edit_title = title;
      d.end_dialog(1);
    } else if (id == platform::kIdCancel) {
      d.end_dialog(0);
    }
  };
  p.on_help = [kind](Dialog&, int id, platform::Point screen) {
    show_help_popup(help_text(kind, id), screen);
  };
  return p;
}

}  // namespace

DialogProc name_box_proc(std::string_view sample_id, std::string_view detector_id) {
  // The identifications are copied into strings because the fill step runs later, when the dialog
  // starts, and must not rely on the caller's views.
  return title_proc(Kind::Name, [sample = std::string(sample_id),
                                 detector = std::string(detector_id)](Dialog& d) {
    d.set_item_text(resources::kNameSampleId, sample);
    d.set_item_text(resources::kNameDetectorId, detector);
  });
}

DialogProc web_title_box_proc(const std::array<std::string_view, 6>& header_lines) {
  // The six views are copied for the same reason, and the copied array is captured by value in the
  // fill step.
  std::array<std::string, 6> lines;
  for (std::size_t j = 0; j < 6; ++j) lines[j] = std::string(header_lines[j]);
  return title_proc(Kind::Web, [lines](Dialog& d) {
    for (std::size_t j = 0; j < 6; ++j)
      d.set_item_text(resources::kWebFirstLine + static_cast<int>(j), lines[j]);
  });
}

DialogProc title_box_proc() { return title_proc(Kind::Plain, {}); }

// The result is the value passed to end_dialog: 1 after a confirmed title, 0 after Cancel.
int name_box(std::string_view sample_id, std::string_view detector_id) {
  return platform::run_dialog(resources::name_box_template(),
                              name_box_proc(sample_id, detector_id));
}

int web_title_box(const std::array<std::string_view, 6>& header_lines) {
  return platform::run_dialog(resources::web_title_box_template(),
                              web_title_box_proc(header_lines));
}

int title_box() { return platform::run_dialog(resources::title_box_template(), title_box_proc()); }

}  // namespace pelmar

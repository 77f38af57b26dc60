// The measurement-title dialogs: NAMEBOX for MCS files (with the file's sample and detector
// identification), WEBTITBOX for WEB files (with the six header lines), TITLEBOX for a plain
// title.  Each starts from the proposal in title_buffer and leaves the confirmed title there.
#pragma once

#include <array>
#include <string_view>

#include "common/series_files.h"
#include "common/text_field.h"
#include "platform/dialog.h"

namespace pelmar {

inline constexpr int kTitleBufferLength = 256;

// The proposal in, the confirmed title out (read from the title field with room for 255
// characters).
extern CText<kTitleBufferLength> title_buffer;
// The current title; NAMEBOX and WEBTITBOX copy a confirmed title into it.
extern TitleText edit_title;

// Each returns 1 after a confirmed title, 0 after Cancel.
int name_box(std::string_view sample_id, std::string_view detector_id);
int web_title_box(const std::array<std::string_view, 6>& header_lines);
int title_box();

// The dialog procedures, for hosts that run them themselves.
platform::DialogProc name_box_proc(std::string_view sample_id, std::string_view detector_id);
platform::DialogProc web_title_box_proc(const std::array<std::string_view, 6>& header_lines);
platform::DialogProc title_box_proc();

}  // namespace pelmar

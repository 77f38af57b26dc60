// Message boxes on Qt with the platform's answers, and the help popup.
#pragma once

#include <QMessageBox>

#include "platform/hooks.h"

namespace pelmar::platform::qt {

// The box for a request (not yet shown); a Yes/No box ignores Esc and has no close button.
QMessageBox* make_message_box(const MessageBoxRequest& request, QWidget* parent);

// The platform answer (kIdOk ...) of the box's clicked button.
int message_box_answer(const QMessageBox& box);

int show_message_box(const MessageBoxRequest& request);
int show_help_popup_at(std::string_view text, Point screen);

}  // namespace pelmar::platform::qt

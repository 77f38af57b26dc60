// Accelerator keys of the platform as Qt key sequences.
#pragma once

#include <QKeySequence>
#include <QList>

#include "platform/frame.h"

namespace pelmar::platform::qt {

// The sequences one accelerator answers to.  A virtual key covers the main key and its keypad
// twin where the desktop tells them apart (Enter, Home, Page Up/Down, Del); the keypad "+" and
// "-" keep the keypad modifier; a character accelerator is its key without modifiers.  Empty for
// a key that has no Qt counterpart.
QList<QKeySequence> accelerator_sequences(const Accelerator& accelerator);

}  // namespace pelmar::platform::qt

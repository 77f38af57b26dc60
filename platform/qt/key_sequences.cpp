/*
 * Turns one Accelerator into the Qt key sequences that trigger it. A character accelerator becomes
 * its printable character without modifiers; a virtual key takes the Control, Alt and Shift
 * modifiers from its flags and is matched by name, then by the F1 to F12 range, then as a letter
 * or digit.
 */
#include "platform/qt/key_sequences.h"

namespace pelmar::platform::qt {

QList<QKeySequence> accelerator_sequences(const Accelerator& a) {
  if ((a.flags & kVirtKey) == 0) {
    if (a.key == '.') return {QKeySequence(Qt::Key_Period)};
    // Only printable ASCII above the space maps; any other character gives no sequence.
    if (a.key > 0x20 && a.key < 0x7F) return {QKeySequence(QString(QChar(a.key)))};
    return {};
  }
  Qt::KeyboardModifiers mods;
  if (a.flags & kControl) mods |= Qt::ControlModifier;
  if (a.flags & kAlt) mods |= Qt::AltModifier;
  if (a.flags & kShift) mods |= Qt::ShiftModifier;
  auto seq = [&](Qt::Key key, Qt::KeyboardModifiers extra = {}) {
    return QKeySequence(QKeyCombination(mods | extra, key));
  };
  auto with_keypad_twin = [&](Qt::Key key) {
    return QList<QKeySequence>{seq(key), seq(key, Qt::KeypadModifier)};
  };
  switch (a.key) {
    // Return also answers to the keypad Enter.
    case kVkReturn: return {seq(Qt::Key_Return), seq(Qt::Key_Enter, Qt::KeypadModifier)};
    case kVkEscape: return {seq(Qt::Key_Escape)};
    case kVkSpace: return {seq(Qt::Key_Space)};
    case kVkPrior: return with_keypad_twin(Qt::Key_PageUp);
    case kVkNext: return with_keypad_twin(Qt::Key_PageDown);
    case kVkHome: return with_keypad_twin(Qt::Key_Home);
    case kVkDelete: return with_keypad_twin(Qt::Key_Delete);
    case kVkAdd: return {seq(Qt::Key_Plus, Qt::KeypadModifier)};
    case kVkSubtract: return {seq(Qt::Key_Minus, Qt::KeypadModifier)};
    default: break;
  }
  if (a.key >= kVkF1 && a.key < kVkF1 + 12)
    return {seq(static_cast<Qt::Key>(Qt::Key_F1 + (a.key - kVkF1)))};
  // Letters and digits map by offset, so 'C' with kControl gives Ctrl+C.
  if (a.key >= 'A' && a.key <= 'Z') return {seq(static_cast<Qt::Key>(Qt::Key_A + (a.key - 'A')))};
  if (a.key >= '0' && a.key <= '9') return {seq(static_cast<Qt::Key>(Qt::Key_0 + (a.key - '0')))};
  return {};
}

}  // namespace pelmar::platform::qt

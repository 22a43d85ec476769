/*
 * Decides whether a key press continues a held key, using the window system's event times and Qt's
 * repeat mark, and whether a hold's repeats are kept from a control. KeyHolds keeps each key's
 * last press and release between calls, so presses and releases must reach it in arrival order.
 */
#include "core/held_keys.h"

namespace core {

int KeyIdentity(int key, quint32 nativeScanCode) {
    // Qt's key codes stay below 0x02000000; a scan code is put above them.
    return nativeScanCode != 0 ? static_cast<int>(0x40000000u | (nativeScanCode & 0x3fffffffu)) : key;
}

bool KeyHolds::Press(int key, quint64 timestamp, bool markedRepeat) {
    // An event with no time is judged by Qt's mark alone and leaves the key's state untouched.
    if (timestamp == 0) return markedRepeat;
    Key& k = keys_[key];
    // The same press again: its shortcut override, then its key event, each
    // seen by every control it goes to.
    if (k.down && k.pressedAt == timestamp) return k.continues;
    bool continues = markedRepeat;
    if (k.down)
        continues = continues || (timestamp >= k.pressedAt && timestamp - k.pressedAt < kRepeatDelayMs);
    else if (k.released)
        continues = continues || (timestamp >= k.releasedAt && timestamp - k.releasedAt < kRepeatGapMs);
    k.down = true;
    k.pressedAt = timestamp;
    k.continues = continues;
    return continues;
}

bool KeyHolds::Release(int key, quint64 timestamp, bool markedRepeat) {
    if (timestamp != 0) {
        Key& k = keys_[key];
        k.down = false;
        k.released = true;
        k.releasedAt = timestamp;
    }
    return markedRepeat;
}

namespace {
bool Moves(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return true;
        default: return false;
    }
}
}  // namespace

bool HoldPresses(int key, Qt::KeyboardModifiers modifiers, KeyTarget target) {
    // With Ctrl+Alt (AltGr) both bits are set, so it fails this test.
    if ((modifiers & (Qt::AltModifier | Qt::ControlModifier)) == Qt::AltModifier) return true;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return target != KeyTarget::Lines;
        case Qt::Key_Escape: return true;
        default: return target == KeyTarget::Other && !Moves(key);
    }
}

}  // namespace core

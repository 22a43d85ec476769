// A key the clerk holds presses what it presses once (core/held_keys.h): a
// button a key presses is pressed once for each press of the key, and a
// question or message box takes its answer only from a key pressed after it
// opened, never from the repeats of the key that opened it. Qt itself
// presses a focused default button on every Enter, a dialog's default on
// every Enter and a button on every release of Space, whatever the repeat
// mark says; so the repeats are kept back before any control sees them, in
// every window and box of the program.
#pragma once

class QApplication;
class QKeyEvent;

namespace shell {

// Installs the program-wide watcher (once; the application object does it
// when it is made). It sees every key event before the control it is for.
// A press that continues a held key is kept from the control where the key
// presses something (core::HoldPresses), and with it the release Qt marks
// as its; its shortcut override is taken, so that no shortcut (an access
// key, a menu's key) fires again while the key is held.
void PressOncePerKey(QApplication& app);

// Whether a key event continues a key the clerk holds (core::KeyHolds): for
// a press, by the window system's times or Qt's mark; for a release, by
// Qt's mark. The one rule every guard of the program against a held key
// asks.
bool ContinuesHeldKey(const QKeyEvent& event);

}  // namespace shell

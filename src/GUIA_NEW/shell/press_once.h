// A key the clerk holds presses what it presses once (core/key_holds.h): a
// button a key presses is pressed once for each press of the key, and a
// question or message box takes its answer only from a key pressed after it
// opened, never from the repeats of the key that opened it. Qt itself
// presses a focused default button on every Enter, a dialog's default on
// every Enter and a button on every release of Space, whatever the repeat
// mark says; so the repeats are kept back before any control sees them, in
// every window and box of the program.
#pragma once

#include <QtGlobal>

#include <functional>

class QAbstractNativeEventFilter;
class QApplication;
class QEvent;
class QObject;
class QKeyEvent;

namespace shell {

// Installs the program-wide watcher (once; the application object does it
// when it is made). It sees every key event before the control it is for.
// A press that continues a held key is kept where the key's hold began
// says (core::KeepsRepeat): a key whose first press reached a control where
// it presses something (a button, a list) presses and types nothing more
// until it is let go, whatever window its repeats reach; one that began in
// a text box repeats in that box alone. The release Qt marks as a repeat's
// goes with its press, and the press's shortcut override is taken, so that
// no shortcut (an access key, a menu's key) fires again while the key is
// held. Under X11 it also installs WindowSystemKeys, and the way the key
// events it keeps back go back to the program (through the X server,
// SendKeptKeysThrough).
void PressOncePerKey(QApplication& app);

// Takes a shortcut event (an access key) for a control in a window a modal
// window blocks, and says so: Qt gives such a window no key, yet tries the
// shortcut map for it while it is still the active window (a box just
// opened, before the window manager gives it the keys, while the key that
// opened it goes on repeating). The application object asks it of every
// event before any event filter sees it: filters of the program act on
// shortcut events too.
bool TakeShortcutOfABlockedWindow(QObject* receiver, QEvent* event);

// Whether a key event continues a key the clerk holds (core::KeyHolds): for
// a press, whether it is the window system's repeat (the key's release and
// at once its press, at the same time) or Qt marks it; for a release, by
// Qt's mark. The one rule every guard of the program against a held key
// asks.
bool ContinuesHeldKey(const QKeyEvent& event);

// Where the keys' state asks the window system's delay before a held key
// first repeats, in ms (core::KeyHolds::AskFirstRepeatDelay; 0 or none: not
// known). Under X11 PressOncePerKey makes it the X server's keyboard
// extension; elsewhere it is none, unless a test gives a delay of its own.
void AskFirstRepeatDelay(std::function<quint64()> delay);

// The watcher of the window system's own key events ("xcb_generic_event_t"
// under X11): it gives core::KeyHolds every press and release X11 sends the
// program, before Qt gives them to a window or drops them (for a window
// that is closing or that a modal window blocks), so that a key let go
// while a box closed and another opened is known as released (an event the
// program kept back and sent back to itself is seen once, as it first
// arrived). It keeps from Qt, until a window takes the keys, the key events
// typed ahead while one window gives way to the next (KeepTypedAhead,
// keys_kept_back.h). The tests give it events they make.
QAbstractNativeEventFilter& WindowSystemKeys();

}  // namespace shell

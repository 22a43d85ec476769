// Keys typed ahead while one window gives way to the next reach the window
// that takes over (core/typed_ahead.h): the window system's key events that
// would reach no open window, or that Qt reads while it has not yet given
// the key read before them, are kept back, and sent back to the program
// once a window takes the keys, one after another, each to reach the focus
// box of the window that takes the keys as it comes back.
//
// Under X11 the program's watcher of the window system's own events
// (shell::WindowSystemKeys, press_once.h) asks KeepTypedAhead of every key
// event as Qt reads it, before Qt handles it. Qt gives the events of a read
// to their windows once it has read them all; an event the program posts as
// it lets a key go on is handled after that, and tells that Qt has given it.
// A kept event goes back through the X server, addressed to an unmapped
// window of the program's own that lives as long as the program (so that
// no event sent back is lost to a window destroyed meanwhile), and comes
// back after the events the program has been given already, marked as
// sent; as it comes back it is addressed to the window that takes the keys
// (the focus window, when it is open; where there is none, or it hides
// already, the modal window shown last, else the active window), and Qt
// handles it as any key event (the modifiers the event carries are its
// own).
#pragma once

#include <QtGlobal>

#include <array>
#include <functional>

class QWindow;

namespace shell {

// A key event of the window system (an xcb key press or release, its 32
// bytes) as the program's watcher sees it before Qt: true when it is kept
// back, and Qt must not handle it; false when it goes on (an event sent back
// then addressed to the window that takes the keys).
bool KeepTypedAhead(void* event);
// Whether a key event is one the program sent back, coming back (the
// watcher of held keys saw it when it first arrived).
bool IsSentBack(const void* event);

// How kept events go back to the program: `send` is given each, addressed
// to `mailbox` and marked, in order. Under X11 the watcher's installer sets
// the X server's way (xcb_send_event to a window of the program's own); the
// tests give their own. Without a way back (nullptr) no event is kept, and
// those kept are forgotten.
void SendKeptKeysThrough(std::function<void(const std::array<unsigned char, 32>&)> send, quint32 mailbox);
// How many key events are kept back or on their way back.
int KeysTypedAhead();

// Whether a modal window blocks `window`, as Qt decides it from the modal
// window shown last: every window but that one, those that stand on it and
// popups, when it is application-modal (every modal form and box of the
// program); the windows it stands on, when it is window-modal.
bool BlockedByAModalWindow(const QWindow* window);

}  // namespace shell

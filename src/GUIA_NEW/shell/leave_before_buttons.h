// A button pressed by a key acts as the key arrives, after the box the
// clerk is in has been left.
//
// Clicking a button moves the focus to it before it acts, so the box's leave
// handling (its focus-out: an emptied box taking its default, a refill) has
// run by the time the click's own handling starts. A button pressed by its
// access key (Alt+C for "&Confirmar") would act with the focus still in the
// box; here it takes the focus first too, so both ways see the same values.
// Buttons that never take the focus (tool buttons of a toolbar) act as they
// are pressed.
//
// Qt presses a button by its access key (and a message box's button by its
// letter, "n" for "&Não") with an animated click: the button goes down at
// once and acts 100 ms later, from a timer. The keys the clerk types
// meanwhile would reach the window the button is about to close (a Tab
// moving on in it, a digit choosing in one of its lists) and never the
// window that takes over. Every such press acts at once instead, as the key
// arrives, as Enter on a focused button does: the keys typed after it come
// to whatever window the button's action leaves in place (and wait for it
// where that is another window: shell/keys_kept_back.h).
#pragma once

class QAbstractButton;

namespace shell {

// A button pressed by its key (an access key, a box's letter, a window's own
// choice among buttons that share a key): a button inside a form that takes
// the focus takes it first, so that the box the clerk was in is left, then
// the button acts at once, unless leaving the box closed its form or turned
// the button off.
void PressByItsKey(QAbstractButton* button);

// Makes every button pressed by a key act at once, and every button inside a
// form (shell::QuillarForm) take the focus before it acts on its access key;
// one watcher per application, installed on the first call (the application
// object makes it, before the watcher of held keys: that one sees the keys
// first).
void LeaveBoxBeforeButtons();

// Whether a focus change of `reason` (a Qt::FocusReason) only leaves or
// comes back to the window's box (another window active, a menu open)
// rather than moving between boxes: a box's leave handling does not run
// for it.
bool OnlyAwayAndBack(int reason);

}  // namespace shell

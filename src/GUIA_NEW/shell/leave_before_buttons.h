// A button of a form acts only after the box the clerk is in has been left.
//
// Clicking a button moves the focus to it before it acts, so the box's leave
// handling (its focus-out: an emptied box taking its default, a refill) has
// run by the time the click's own handling starts. A button pressed by its
// access key (Alt+C for "&Confirmar") would act with the focus still in the
// box; here it takes the focus first too, so both ways see the same values.
// Buttons that never take the focus (tool buttons of a toolbar) act as they
// are pressed.
#pragma once

namespace shell {

// Makes every button inside a form (shell::QuillarForm) take the focus
// before it acts on its access key; one watcher per application, installed
// on the first call.
void LeaveBoxBeforeButtons();

// Whether a focus change of `reason` (a Qt::FocusReason) only leaves or
// comes back to the window's box (another window active, a menu open)
// rather than moving between boxes: a box's leave handling does not run
// for it.
bool OnlyAwayAndBack(int reason);

}  // namespace shell

// What every number box of a window does with the editing keys and with an
// input method's commit, checked by each window's tests over its own boxes,
// found as the window runs: a number box is a one-line box with a key
// filter (shell::KeyFilter).
#pragma once

#include <QStringList>

class QWidget;

// Into every enabled, shown number box of `form`: Delete and Backspace, with
// the control character the window system gives them as their text ("\x7f",
// "\b"), each remove one character, and Ctrl+Z brings it back. An input
// method's commit (a letter composed with a dead key, "5á") is taken as
// typed keys are: each character a typed key would leave in the box, the
// commit whole when it fits; else none of it, not cut to the room left, and
// a stored text longer than the box's limit takes none. The accent a dead
// key shows before its commit does not stay. Each box is left holding what
// it held. Returns the names of the boxes tried.
QStringList EditEveryNumberBox(QWidget* form);

// How a text box takes what the clerk enters, whatever way it comes: which
// keys type, the ways a paste arrives, an insert made as one edit, an input
// method's commit, and the answer to a text dragged in. The boxes' own rules
// are built on these: a number's box takes a number whole or not at all
// (shell/key_filters), a box with a limit the start that fits
// (shell/stored_text). This file uses neither.
#pragma once

#include <QString>

#include <functional>

class QDropEvent;
class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace shell {

// The box a key goes to: a one-line box, or a multi-line one (where Return
// types a line break and Tab a tab).
enum class Lines { One, Many };

// Whether a key types its text into a box, decided as Qt's text boxes decide
// it before they insert a key's text: by the text and not by the modifiers
// alone, for AltGr (which comes as Ctrl+Alt on some systems) and Meta type
// characters on some keyboards, while Ctrl and Ctrl+Shift keys (Ctrl+Z,
// Ctrl+V) type nothing. The editing and moving keys type nothing, though the
// window system gives some of them a control character as their text
// (Backspace "\b", Delete "\x7f", Return "\r", Esc "\x1b", Tab "\t"); in a
// multi-line box Return and Tab type.
bool KeyTypes(const QKeyEvent& key, Lines lines);

// Runs `edit`, an edit of the box, and tells whether the box kept it: false
// when its validator refused it (Qt then undoes it: the box holds what it
// held).
bool EditKept(QLineEdit* box, const std::function<void()>& edit);

// Inserts `text` where the box's cursor stands (over its selection) as one
// edit that Ctrl+Z takes back, as Qt's own paste is one: false when the
// box refused it (its validator), which then holds what it held.
bool InsertAsOneEdit(QLineEdit* box, const QString& text);

// How a box takes a pasted text: true when it took it.
using PasteRule = bool (*)(QLineEdit* box, const QString& text);

// Takes over the ways a paste arrives in a one-line box (a key matching
// QKeySequence::Paste, "Colar" of the box's own menu, the middle button's
// paste of the selection) so that what they bring goes through `paste`.
// True when it took `event`, which the caller then swallows.
bool TakePasteWays(QLineEdit* box, QEvent* event, PasteRule paste);

// Has a box take `taken` of an input method's commit in place of the whole
// commit; with nothing taken, the event brings only what the input method
// still composes, which replaces what it showed (a dead key's accent).
void TakeOfCommit(QInputMethodEvent& event, const QString& taken);

// What a box takes of a text dragged into it: all of it, the start that
// fits (cut), or nothing.
enum class DragTaken { Whole, Cut, Nothing };

// The one rule of every box for a text dragged into it from elsewhere, the
// answer while the text is over the box and the drop alike: a drag's source
// deletes what it dragged when the drag ends as a move, so a text the box
// takes whole ends as the drag proposes (a move as a rule); one the box
// would cut is taken as a copy where the drag offers one and is not taken
// where it does not; one the box refuses is not taken. (A number's box
// never cuts: it takes a number whole or refuses it.)
DragTaken AsTheDragOffers(DragTaken taken, const QDropEvent* event);
// Answers a drag, over the box or dropped, as the box takes its text:
// accepted as proposed, as a copy, or not accepted.
void AnswerDrag(QDropEvent* event, DragTaken taken);
// Hides the place a drag showed in `target` (the widget that has the drag's
// events: a one-line box, a multi-line box's viewport), as Qt's own drop
// does.
void HideDropPlace(QWidget* target);
// A drop the box does not take: a beep, the drop not accepted (the drag's
// source keeps its text), and the place it showed hidden.
void RefuseDrop(QDropEvent* drop, QWidget* target);

}  // namespace shell

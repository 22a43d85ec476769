// A stored value shown in a box that limits what the clerk enters. What is
// stored may be longer than the box takes (an earlier version's database
// brought in by the import, the library's own callers): such a text is
// shown whole, so that what the box shows is what is stored and, when the
// clerk leaves the box alone, what a save stores again, never a part of it.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

#include "shell/text_taking.h"

namespace shell {

// Shows a stored value in a box as it is: the box's validator is for what
// the clerk enters, and a value it let pass would leave the box unable to
// tell the clerk's next edits.
void ShowStored(QLineEdit* box, const QString& text);

// Shows a stored text in a box with a length limit (the limit it was
// designed with, taken the first time): a longer text is shown whole, from
// its beginning, and kept while the clerk leaves the box alone. The limit
// only limits what the clerk enters: an edit that shortens or corrects a
// longer text keeps every character the clerk did not remove, and undo
// (Ctrl+Z) brings removed ones back. A key that would leave the box longer
// than both its limit and what it held is refused; a text box (a
// LimitedLineEdit) takes of a paste, a commit or a drop the start that fits
// the room left. A validator the box already has (digits only, say) still
// decides what else an edit may hold. (A number's box takes a paste, a drop
// or a commit whole or not at all, never cut: shell/key_filters.)
void ShowStoredUntilEdited(QLineEdit* box, const QString& text);

// The most characters the clerk may enter in a one-line box: the limit it
// was designed with (ShowStoredUntilEdited may have widened its length
// limit to show a longer stored text), else its length limit.
int EntryLimit(const QLineEdit* box);

// Puts a pasted text into a one-line box with a limit where its cursor
// stands (over its selection), as one edit: the start that fits the room
// the limit leaves, cut only between two characters as the clerk sees them
// (Qt's own cut at a box's length may split an emoji in two). A text of
// which nothing fits is refused: a beep, and the box keeps what it held.
// True when the box took (a part of) it.
bool PasteStartThatFits(QLineEdit* box, const QString& text);

// A one-line box with a length limit (the forms' .ui files make every
// one-line text box with a limit of this class; a number's box takes its
// pastes and drops through its key filter, whole or not at all). A text
// dragged into it from another box or another program is inserted where it
// falls, beside the text, as Qt's box inserts it, but under AsTheDragOffers:
// a text that fits whole ends as the drag proposes, and of a longer one the
// start that fits is taken as a copy (nothing where the drag offers no
// copy). A paste (the paste keys, "Colar" of its menu, the middle button)
// and an input method's commit take the start that fits; a key whose
// character does not fit whole (an emoji, two units of text, with one place
// left) is refused. Every cut falls between two characters as the clerk
// sees them, and a stored text longer than the limit
// (ShowStoredUntilEdited) takes nothing more.
class LimitedLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What the box takes of the dragged text (`fits`: that part), by the
    // room its limit leaves and its validator, under AsTheDragOffers.
    DragTaken TakenFrom(const QDropEvent* event, QString* fits);
};

// The same rule for a multi-line box, which Qt gives no length limit (the
// forms' .ui files make their observations boxes of this class): whatever
// way the clerk's text comes in (a key, one typed with AltGr or Meta among
// them; an input method's commit, such as a dead key's accent; a paste; a
// drop), an edit may not leave the box longer than both its limit and what
// it held before that edit. A key that would is refused; a commit, paste or
// drop that would is cut to the room left, as a box at its limit takes the
// start of a paste, and only between two characters as the clerk sees them
// (an emoji, a letter with its combining accent are taken whole or not at
// all). Words dragged to another place in the box are one edit that leaves
// its length as it was, so such a move is always taken. A text dragged in
// from elsewhere (another box, another program) that the box cuts is
// taken as a copy, or not at all where the drag offers no copy, and one it
// refuses is not taken, so that the drag's source keeps what the box did
// not take. A text the form
// sets (a stored one) is never cut, and undo and redo bring back only what
// the box held.
class LimitedTextEdit : public QPlainTextEdit {
public:
    explicit LimitedTextEdit(QWidget* parent = nullptr);
    // The most characters the clerk may enter; 0 (as made) for no limit.
    void SetEntryLimit(int limit) { limit_ = limit; }
    int EntryLimit() const { return limit_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int Length() const;
    // How many characters an entry may bring in place of the selection and
    // of `replaced` characters more (those an input method replaces).
    int Room(int replaced = 0) const;
    // How many characters an entry may bring beside `kept` ones.
    int RoomBeside(int kept) const;
    int limit_ = 0;
    int held_ = 0;  // characters the box held when its last edit ended
    // What the box takes of a text, given the room for it (`fits`: that part).
    DragTaken Take(const QMimeData* source, int room, QString* fits) const;
    // Whether a drag comes from elsewhere (not a move within the box).
    bool FromElsewhere(const QDropEvent* event) const;
    // What the box takes of a text dragged in from elsewhere: the one rule
    // of the answer while it is over the box and of the drop.
    DragTaken TakenFrom(const QDropEvent* event) const;
    // What insertFromMimeData did with the last text it was given.
    DragTaken taken_ = DragTaken::Whole;
};

}  // namespace shell

// Keystroke filters of number boxes, as event filters: what the clerk types
// into such a box, by a key or through an input method (a letter composed
// with a dead key), is taken only when every character of it is one of the
// filter's. A key is judged only when it types (shell::KeyTypes): the
// editing and moving keys (Backspace, Delete, the arrows, Home, Ctrl+A,
// Ctrl+C, Ctrl+X, Ctrl+Z, ...), Tab and Esc reach the box as in any other
// box, whatever control character the window system gives them as their
// text; Enter is cancelled, as Module1's filters cancel it, but in the
// settings' digit boxes (Digits). What an input method is still composing
// (a dead key's accent) is not shown, so it never takes the box's selection
// away. What is pasted into a one-line box so filtered (the paste
// keys, "Colar" of its menu, a drop, the middle button) loses the blanks and
// line breaks around it before the box counts its length (a number copied
// from a spreadsheet cell pastes with a line break after it): see
// PasteInto.
#pragma once

#include <QObject>
#include <QString>

class QEvent;
class QInputMethodEvent;
class QLineEdit;
class QWidget;

namespace shell {

class KeyFilter : public QObject {
    Q_OBJECT

public:
    // The characters a box takes: Numeric, the digits, "/" and ":"
    // (Module1::KeyNumeric); Decimal, those and the comma
    // (Module1::KeyDecimal); Digits, the digits alone.
    enum Kind { Numeric, Decimal, Digits };

    // Filters the keystrokes, commits and pastes of `box`; the filter is a
    // child of the box. A one-line box without a validator of its own gets
    // one that drops surrounding blanks (DropSurroundingBlanks), for what
    // arrives otherwise.
    static KeyFilter* Install(QWidget* box, Kind kind);

    Kind kind() const { return kind_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyFilter(QObject* parent, Kind kind) : QObject(parent), kind_(kind) {}
    // Whether the box takes `text` typed, by a key or an input method's
    // commit: every character of it is one of the filter's.
    bool Takes(const QString& text) const;
    // An input method's commit into a one-line box is taken whole when the
    // filter takes it and it leaves a number the box takes (its length, its
    // validator), as typed keys would be; else none of it is taken.
    void TakeCommit(QLineEdit* box, QInputMethodEvent& input) const;
    Kind kind_;
};

// Drops the blanks, tabs and line breaks at either end of a box's text (as
// a validator sees it), keeping `pos` on the same character; true when
// anything was dropped.
bool DropSurroundingBlanks(QString& text, int& pos);

// Puts a pasted text into a number's box where its cursor stands (over its
// selection), without the blanks, tabs and line breaks at its ends, as one
// edit that Ctrl+Z takes back. Qt would cut the text to the box's length
// before a validator could drop them, keeping a shorter number than the one
// copied. What would leave the box longer than it takes is refused whole,
// never cut, as is what its validator refuses (a stored text longer than
// the box's limit may not grow): a beep, and the box keeps what it held.
// Whether the rest is all digits is the form's check. True when the box
// took the text.
bool PasteInto(QLineEdit* box, const QString& text);

// For an event filter of a number's box: takes over the ways a paste
// arrives (a key matching QKeySequence::Paste, "Colar" of the box's own
// menu, a drop, the middle button's paste of the selection) so that what
// they bring goes through PasteInto. A drop the box refuses is not
// accepted, and a drag over the box that it would refuse is not taken (by
// the same rule, length and validator: another program's drag ends with
// that answer), so that a text dragged from elsewhere stays where it was.
// True when it took `event`, which the filter then swallows.
bool TakePaste(QLineEdit* box, QEvent* event);

inline KeyFilter* InstallKeyNumeric(QWidget* box) { return KeyFilter::Install(box, KeyFilter::Numeric); }
inline KeyFilter* InstallKeyDecimal(QWidget* box) { return KeyFilter::Install(box, KeyFilter::Decimal); }

}  // namespace shell

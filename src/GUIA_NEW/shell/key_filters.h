// Keystroke filters of numeric text boxes, as event filters: a typed
// character that KeyNumeric (or KeyDecimal) turns into 0 never reaches the
// box. Keys that type nothing (arrows, Delete, Home, ...), the editing keys
// (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z, ...) and the focus keys Tab and
// Esc are not filtered. A one-line box so filtered also drops the blanks
// and line breaks around what it holds, however they arrive (a number
// copied from a spreadsheet cell pastes with a line break after it).
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace shell {

class KeyFilter : public QObject {
    Q_OBJECT

public:
    enum Kind { Numeric, Decimal };

    // Filters the keystrokes of `box`; the filter is a child of the box. A
    // one-line box without a validator of its own gets one that drops
    // surrounding blanks (DropSurroundingBlanks).
    static KeyFilter* Install(QWidget* box, Kind kind);

    Kind kind() const { return kind_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyFilter(QObject* parent, Kind kind) : QObject(parent), kind_(kind) {}
    Kind kind_;
};

// Drops the blanks, tabs and line breaks at either end of a box's text (as
// a validator sees it), keeping `pos` on the same character; true when
// anything was dropped.
bool DropSurroundingBlanks(QString& text, int& pos);

inline KeyFilter* InstallKeyNumeric(QWidget* box) { return KeyFilter::Install(box, KeyFilter::Numeric); }
inline KeyFilter* InstallKeyDecimal(QWidget* box) { return KeyFilter::Install(box, KeyFilter::Decimal); }

}  // namespace shell

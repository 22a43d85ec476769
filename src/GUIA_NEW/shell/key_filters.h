// Keystroke filters of numeric text boxes, as event filters: a typed
// character that KeyNumeric (or KeyDecimal) turns into 0 never reaches the
// box. Keys that type nothing (arrows, Delete, Home, ...), the editing keys
// (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z, ...) and the focus keys Tab and
// Esc are not filtered.
#pragma once

#include <QObject>

class QWidget;

namespace shell {

class KeyFilter : public QObject {
    Q_OBJECT

public:
    enum Kind { Numeric, Decimal };

    // Filters the keystrokes of `box`; the filter is a child of the box.
    static KeyFilter* Install(QWidget* box, Kind kind);

    Kind kind() const { return kind_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyFilter(QObject* parent, Kind kind) : QObject(parent), kind_(kind) {}
    Kind kind_;
};

inline KeyFilter* InstallKeyNumeric(QWidget* box) { return KeyFilter::Install(box, KeyFilter::Numeric); }
inline KeyFilter* InstallKeyDecimal(QWidget* box) { return KeyFilter::Install(box, KeyFilter::Decimal); }

}  // namespace shell

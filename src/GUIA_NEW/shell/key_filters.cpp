#include "shell/key_filters.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <QWidget>

#include <algorithm>

#include "core/Module1_core.h"

namespace shell {

namespace {
bool EditingKey(const QKeyEvent& key) {
    for (QKeySequence::StandardKey k : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                        QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(k)) return true;
    return false;
}
// What a numeric box holds once what arrived has lost its surrounding
// blanks; whether the rest are digits is the form's check.
class BlanksDropped : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        DropSurroundingBlanks(input, pos);
        return Acceptable;
    }
};

}  // namespace

bool DropSurroundingBlanks(QString& text, int& pos) {
    qsizetype first = 0, end = text.size();
    while (first < end && text.at(first).isSpace()) ++first;
    while (end > first && text.at(end - 1).isSpace()) --end;
    if (first == 0 && end == text.size()) return false;
    text = text.mid(first, end - first);
    pos = static_cast<int>(std::clamp<qsizetype>(pos - first, 0, text.size()));
    return true;
}

KeyFilter* KeyFilter::Install(QWidget* box, Kind kind) {
    auto* filter = new KeyFilter(box, kind);
    box->installEventFilter(filter);
    if (auto* line = qobject_cast<QLineEdit*>(box); line && !line->validator())
        line->setValidator(new BlanksDropped(line));
    return filter;
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape: return false;
        default: break;
    }
    // The editing keys (select all, copy, cut, paste, undo, redo) type no
    // character, though a key event may carry their control character or
    // their letter: the box acts on them. What a paste brings is checked
    // where the form checks its boxes.
    if (EditingKey(*key)) return false;
    const QString text = key->text();
    if (text.isEmpty()) return false;  // a key that types nothing
    int code = text.at(0).unicode();
    const int kept = kind_ == Decimal ? Module1::KeyDecimal(code) : Module1::KeyNumeric(code);
    return kept == 0;  // swallowed
}

}  // namespace shell

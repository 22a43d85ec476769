#include "shell/key_filters.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QValidator>
#include <QWidget>

#include <algorithm>

#include "core/Module1_core.h"
#include "shell/text_taking.h"

namespace shell {

namespace {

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

// Whether the box takes `after` as its text, its cursor at `pos`: what would
// leave the box longer than it takes, or what its validator refuses (a
// stored text longer than the box's limit may not grow), is not taken.
bool TakesText(const QLineEdit* box, QString after, int pos) {
    if (after.size() > box->maxLength()) return false;
    const QValidator* check = box->validator();
    return !check || check->validate(after, pos) != QValidator::Invalid;
}

// Whether the box takes a number (its blanks dropped) in place of the
// `removed` characters from `at` on: the one rule of a paste, a drop and the
// answer to a drag over the box. Nothing to take is not taken either.
bool TakesNumber(const QLineEdit* box, qsizetype at, qsizetype removed, const QString& number) {
    // Blanks alone bring nothing to take (over a selection they remove it).
    if (number.isEmpty() && removed == 0) return false;
    QString after = box->text();
    after.replace(at, removed, number);
    return TakesText(box, after, static_cast<int>(at + number.size()));
}

// Puts a number (its blanks dropped) into the box where its cursor stands,
// over its selection, whole and as one edit: false, the box unchanged, when
// the box does not take it.
bool TakeNumber(QLineEdit* box, const QString& number) {
    const qsizetype at = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    return TakesNumber(box, at, box->selectedText().size(), number) && InsertAsOneEdit(box, number);
}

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

bool PasteInto(QLineEdit* box, const QString& pasted) {
    const QString text = pasted.trimmed();  // the blanks DropSurroundingBlanks drops
    // Blanks alone, pasted beside the text, change nothing and are no fault.
    if (box->isReadOnly() || (text.isEmpty() && !box->hasSelectedText())) return false;
    if (TakeNumber(box, text)) return true;
    QApplication::beep();
    return false;
}

bool TakePaste(QLineEdit* box, QEvent* event) {
    if (box->isReadOnly()) return false;
    switch (event->type()) {
        case QEvent::DragMove: {
            // Another program's drag takes the action the box answers while
            // the text is dragged over it: a number too long is not taken.
            auto* move = static_cast<QDragMoveEvent*>(event);
            const QString text = move->mimeData()->text();
            // A drop inserts where it falls, replacing nothing (see Drop).
            if (text.isNull() || move->source() == box ||
                TakesNumber(box, box->cursorPositionAt(move->position().toPoint()), 0, text.trimmed()))
                return false;
            AnswerDrag(move, DragTaken::Nothing);
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString text = drop->mimeData()->text();
            if (text.isNull()) return false;
            box->setCursorPosition(box->cursorPositionAt(drop->position().toPoint()));
            // A drop the box refuses is not taken: a text moved here from
            // another program stays there.
            if (!TakeNumber(box, text.trimmed())) {
                RefuseDrop(drop, box);
                return true;
            }
            AnswerDrag(drop, DragTaken::Whole);
            HideDropPlace(box);
            return true;
        }
        default: return TakePasteWays(box, event, PasteInto);
    }
}

KeyFilter* KeyFilter::Install(QWidget* box, Kind kind) {
    auto* filter = new KeyFilter(box, kind);
    box->installEventFilter(filter);
    if (auto* line = qobject_cast<QLineEdit*>(box); line && !line->validator())
        line->setValidator(new BlanksDropped(line));
    return filter;
}

bool KeyFilter::Takes(const QString& text) const {
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        int code = c.unicode();
        const bool kept = kind_ == Digits    ? c >= u'0' && c <= u'9'
                          : kind_ == Decimal ? Module1::KeyDecimal(code) != 0
                                             : Module1::KeyNumeric(code) != 0;
        // Backspace, which the filters keep as a key, is no character.
        if (!kept || !c.isPrint()) return false;
    }
    return true;
}

void KeyFilter::TakeCommit(QLineEdit* box, QInputMethodEvent& input) const {
    const QString commit = input.commitString();
    if (commit.isEmpty() || box->isReadOnly()) return;
    // The box's text once the commit is in: Qt removes the selection, then
    // puts the commit in place of what the input method replaces.
    QString after = box->text();
    qsizetype at = box->cursorPosition();
    if (box->hasSelectedText()) {
        at = box->selectionStart();
        after.remove(at, box->selectedText().size());
    }
    at = std::clamp<qsizetype>(at + input.replacementStart(), 0, after.size());
    after.replace(at, std::min<qsizetype>(input.replacementLength(), after.size() - at), commit);
    // Refused as a typed key is refused: without a word.
    if (!Takes(commit) || !TakesText(box, after, static_cast<int>(at + commit.size())))
        TakeOfCommit(input, QString());
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (line && TakePaste(line, event)) return true;
    switch (event->type()) {
        case QEvent::KeyPress: {
            // Only a key that types is judged, by all it types; one the
            // filter refuses is swallowed, as Module1's filters cancel it
            // (without a word). A key that types nothing reaches the box.
            const auto* key = static_cast<QKeyEvent*>(event);
            // Enter is cancelled as Module1::KeyNumeric and KeyDecimal
            // cancel it; the settings' digit boxes pass it to their dialog.
            if (kind_ != Digits && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) return true;
            return KeyTypes(*key, Lines::One) && !Takes(key->text());
        }
        case QEvent::InputMethod: {
            if (!line) return false;
            auto& input = *static_cast<QInputMethodEvent*>(event);
            TakeCommit(line, input);
            if (input.preeditString().isEmpty()) return false;
            // A number's box shows nothing of what an input method is still
            // composing (a dead key's accent): no letter so composed is one
            // of the filter's, and Qt's box would remove its selection to
            // show it, taking away digits a refused letter must leave. Only
            // the commit, judged above, reaches the box.
            QInputMethodEvent committed;
            committed.setCommitString(input.commitString(), input.replacementStart(), input.replacementLength());
            if (!committed.commitString().isEmpty()) QCoreApplication::sendEvent(line, &committed);
            return true;
        }
        default: return QObject::eventFilter(watched, event);
    }
}

}  // namespace shell

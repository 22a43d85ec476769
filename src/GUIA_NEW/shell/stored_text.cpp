#include "shell/stored_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QPointer>
#include <QValidator>

#include <algorithm>

namespace shell {

namespace {

// What a box showing stored texts takes: any edit that leaves it within its
// designed limit, or no longer than it was. The box's own length limit is
// widened to the longest text shown, so that Qt shows a longer stored text
// whole; this check is what then holds the designed limit. It refuses an
// edit (Qt then undoes it, keeping the undo history) rather than cutting
// it: setting a text, as a cut does, would clear that history.
class StoredOrLimited : public QValidator {
public:
    StoredOrLimited(QLineEdit* box, int limit, const QValidator* inner)
        : QValidator(box), limit_(limit), inner_(inner), held_(box->text()) {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { held_ = text; });
    }
    int Limit() const { return limit_; }

    State validate(QString& input, int& pos) const override {
        if (input.size() > limit_ && input.size() > held_.size()) return Invalid;
        return inner_ ? inner_->validate(input, pos) : Acceptable;
    }

private:
    const int limit_;
    QPointer<const QValidator> inner_;
    QString held_;  // what the box holds before the edit being checked
};

}  // namespace

void ShowStored(QLineEdit* box, const QString& text) {
    const QValidator* check = box->validator();
    box->setValidator(nullptr);
    box->setText(text);
    box->setValidator(check);
}

void ShowStoredUntilEdited(QLineEdit* box, const QString& text) {
    // The limit the box was designed with, and its own validator, are taken
    // the first time.
    auto* check = const_cast<StoredOrLimited*>(dynamic_cast<const StoredOrLimited*>(box->validator()));
    if (!check) {
        check = new StoredOrLimited(box, box->maxLength(), box->validator());
        box->setValidator(check);
    }
    box->setMaxLength(std::max<int>(check->Limit(), static_cast<int>(text.size())));
    ShowStored(box, text);
    // A text longer than the box was made for may not fit it: the box shows
    // its beginning, not its end.
    if (text.size() > check->Limit()) box->setCursorPosition(0);
}

LimitedTextEdit::LimitedTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

int LimitedTextEdit::Room() const {
    const int now = document()->characterCount() - 1;
    const QTextCursor cursor = textCursor();
    const int kept = now - (cursor.selectionEnd() - cursor.selectionStart());
    return std::max(limit_, now) - kept;
}

void LimitedTextEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    // Keys that type nothing, control keys (Backspace, Delete) and keys
    // held with Ctrl (Ctrl+Z, Ctrl+V: a paste comes through
    // insertFromMimeData) pass; Enter and Tab type.
    const char16_t first = typed.isEmpty() ? 0 : typed.front().unicode();
    const bool types = !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
                       (first >= 32 ? first != 127 : first == u'\r' || first == u'\t');
    if (limit_ > 0 && types && !isReadOnly() && typed.size() > Room()) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (limit_ <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The text as it would stand in the box: a line break is one character.
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const int room = Room();
    if (text.size() <= room) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    if (room <= 0) {
        QApplication::beep();
        return;
    }
    QMimeData cut;
    cut.setText(text.left(room));
    QPlainTextEdit::insertFromMimeData(&cut);
}

}  // namespace shell

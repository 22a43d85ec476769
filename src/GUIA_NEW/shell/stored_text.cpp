#include "shell/stored_text.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextBoundaryFinder>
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
// whole; this check is what then holds the designed limit. Qt cuts a paste
// to the box's length limit before this check sees it; the check refuses an
// edit (Qt then undoes it, keeping the undo history) rather than cutting it
// further: setting a text, as a cut would, clears that history.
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

namespace {

// Whether a key types into a multi-line box, decided as Qt's text boxes
// decide it before they insert the key's text: by the text and not by the
// modifiers alone, for AltGr (which comes as Ctrl+Alt on some systems) and
// Meta type characters on some keyboards, while Ctrl and Ctrl+Shift keys
// (Ctrl+Z, Ctrl+V: a paste comes through insertFromMimeData) type nothing.
bool KeyTypes(const QKeyEvent& key) {
    if (key.matches(QKeySequence::InsertParagraphSeparator) || key.matches(QKeySequence::InsertLineSeparator))
        return true;
    const QString text = key.text();
    if (text.isEmpty()) return false;
    const QChar first = text.front();
    // Formatting characters (zero-width joiners, direction marks) come with
    // Ctrl+Shift on some systems.
    if (first.category() == QChar::Other_Format) return true;
    const Qt::KeyboardModifiers held = key.modifiers();
    if (held == Qt::ControlModifier || held == (Qt::ControlModifier | Qt::ShiftModifier)) return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
           (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()) || first == u'\t';
}

// The start of `text` that fits in `room` characters, cut only between two
// characters as the clerk sees them: an emoji (a surrogate pair) or a letter
// with its combining accent is taken whole or not at all.
QString StartThatFits(const QString& text, int room) {
    if (text.size() <= room) return text;
    if (room <= 0) return QString();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(room);
    if (!graphemes.isAtBoundary()) graphemes.toPreviousBoundary();
    return text.left(graphemes.position());
}

}  // namespace

LimitedTextEdit::LimitedTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    // The document tells a change when an edit ends: inside one edit (a
    // drop that moves words within the box removes them, then inserts
    // them), held_ is still what the box held before it.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { held_ = Length(); });
}

int LimitedTextEdit::Length() const { return document()->characterCount() - 1; }

int LimitedTextEdit::RoomBeside(int kept) const { return std::max({limit_, held_, Length()}) - kept; }

int LimitedTextEdit::Room(int replaced) const {
    const QTextCursor cursor = textCursor();
    return RoomBeside(Length() - (cursor.selectionEnd() - cursor.selectionStart()) - replaced);
}

void LimitedTextEdit::keyPressEvent(QKeyEvent* event) {
    if (limit_ > 0 && !isReadOnly() && KeyTypes(*event) &&
        std::max<qsizetype>(event->text().size(), 1) > Room()) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    // The committed text is entered text; the preedit (what the input
    // method still composes, a dead key's accent) is shown, not entered.
    const QString commit = event->commitString();
    if (limit_ <= 0 || isReadOnly() || commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const QString fits = StartThatFits(commit, Room(event->replacementLength()));
    if (fits.size() == commit.size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent taken(event->preeditString(), event->attributes());
    if (fits.isEmpty()) QApplication::beep();
    else taken.setCommitString(fits, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&taken);
    event->setAccepted(taken.isAccepted());
}

LimitedTextEdit::Taken LimitedTextEdit::Take(const QMimeData* source, int room, QString* fits) const {
    // The text as it would stand in the box: a line break is one character.
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    *fits = StartThatFits(text, room);
    return fits->size() == text.size() ? Taken::Whole : fits->isEmpty() ? Taken::Nothing : Taken::Cut;
}

bool LimitedTextEdit::FromElsewhere(const QDropEvent* event) const {
    return event->source() != this && event->source() != viewport();
}

LimitedTextEdit::Taken LimitedTextEdit::TakenFrom(const QDropEvent* event) const {
    // The drop inserts it where it falls, beside the text, replacing nothing.
    QString fits;
    const Taken taken = Take(event->mimeData(), RoomBeside(Length()), &fits);
    // A drag that offers no copy would end as a move: its source would
    // delete the whole text, of which the box took only a part.
    return taken == Taken::Cut && !(event->possibleActions() & Qt::CopyAction) ? Taken::Nothing : taken;
}

void LimitedTextEdit::Answer(QDropEvent* event, Taken taken) {
    // A drag's source deletes what it dragged when the drag ends as a move:
    // what the box did not take must stay there. A text the box cuts is
    // taken as a copy (TakenFrom took it only where the drag offers one),
    // one it refuses is not taken.
    if (taken == Taken::Nothing) event->ignore();
    else if (taken == Taken::Cut) event->setDropAction(Qt::CopyAction);
}

void LimitedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (limit_ <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString fits;
    taken_ = Take(source, Room(), &fits);
    if (taken_ == Taken::Whole) {
        QPlainTextEdit::insertFromMimeData(source);
    } else if (taken_ == Taken::Nothing) {
        QApplication::beep();
    } else {
        QMimeData cut;
        cut.setText(fits);
        QPlainTextEdit::insertFromMimeData(&cut);
    }
}

void LimitedTextEdit::dragMoveEvent(QDragMoveEvent* event) {
    QPlainTextEdit::dragMoveEvent(event);
    // Another program's drag ends with what the box answers while the text
    // is over it, not with the drop's answer: the box answers then too, as
    // the drop will insert it (beside the text, replacing nothing). A move
    // within the box is always taken whole.
    if (limit_ <= 0 || !event->isAccepted() || !event->mimeData()->hasText() || !FromElsewhere(event)) return;
    Answer(event, TakenFrom(event));
}

void LimitedTextEdit::dropEvent(QDropEvent* event) {
    // A text from elsewhere that the box does not take is refused before Qt
    // inserts any of it, as the drag over the box was answered.
    if (limit_ > 0 && event->mimeData()->hasText() && FromElsewhere(event) && TakenFrom(event) == Taken::Nothing) {
        QApplication::beep();
        event->ignore();
        // Hides the place the drag showed, as Qt's own drop does.
        QDragLeaveEvent leave;
        QPlainTextEdit::dragLeaveEvent(&leave);
        return;
    }
    taken_ = Taken::Whole;
    QPlainTextEdit::dropEvent(event);
    // Qt accepts the drop's proposed action, a move as a rule, whatever the
    // box took of it (insertFromMimeData). A move within the box is always
    // taken whole.
    Answer(event, taken_);
}

}  // namespace shell

#include "shell/stored_text.h"

#include <QApplication>
#include <QDropEvent>
#include <QEvent>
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
// whole; this check is what then holds the designed limit. A paste, a
// commit or a drop reaches the box already made to fit it (cut between
// whole characters in a text box, taken whole or not at all in a number's
// box); this check refuses an edit that would still grow the box beyond the
// limit (Qt then undoes it, keeping the undo history) rather than cutting
// it: setting a text, as a cut would, clears that history.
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

int EntryLimit(const QLineEdit* box) {
    const auto* check = dynamic_cast<const StoredOrLimited*>(box->validator());
    return check ? check->Limit() : box->maxLength();
}

namespace {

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

// What a box takes of `text` when `fits` is the start of it that fits.
DragTaken TakenOf(const QString& text, const QString& fits) {
    return fits.size() == text.size() ? DragTaken::Whole : fits.isEmpty() ? DragTaken::Nothing : DragTaken::Cut;
}

// Cuts an input method's commit to the start that fits `room` (none fits:
// a beep, and the event brings only what the method still composes). The
// committed text is entered text; the preedit (what the input method still
// composes, a dead key's accent) is shown, not entered.
void CutCommit(QInputMethodEvent& event, int room) {
    const QString commit = event.commitString();
    const QString fits = StartThatFits(commit, room);
    if (fits.size() == commit.size()) return;
    if (fits.isEmpty()) QApplication::beep();
    TakeOfCommit(event, fits);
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
    if (limit_ > 0 && !isReadOnly() && KeyTypes(*event, Lines::Many) &&
        std::max<qsizetype>(event->text().size(), 1) > Room()) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (limit_ > 0 && !isReadOnly()) CutCommit(*event, Room(event->replacementLength()));
    QPlainTextEdit::inputMethodEvent(event);
}

DragTaken LimitedTextEdit::Take(const QMimeData* source, int room, QString* fits) const {
    // The text as it would stand in the box: a line break is one character.
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    *fits = StartThatFits(text, room);
    return TakenOf(text, *fits);
}

bool LimitedTextEdit::FromElsewhere(const QDropEvent* event) const {
    return event->source() != this && event->source() != viewport();
}

DragTaken LimitedTextEdit::TakenFrom(const QDropEvent* event) const {
    // The drop inserts it where it falls, beside the text, replacing nothing.
    QString fits;
    return AsTheDragOffers(Take(event->mimeData(), RoomBeside(Length()), &fits), event);
}

void LimitedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (limit_ <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString fits;
    taken_ = Take(source, Room(), &fits);
    if (taken_ == DragTaken::Whole) {
        QPlainTextEdit::insertFromMimeData(source);
    } else if (taken_ == DragTaken::Nothing) {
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
    AnswerDrag(event, TakenFrom(event));
}

void LimitedTextEdit::dropEvent(QDropEvent* event) {
    // A text from elsewhere that the box does not take is refused before Qt
    // inserts any of it, as the drag over the box was answered.
    if (limit_ > 0 && event->mimeData()->hasText() && FromElsewhere(event) && TakenFrom(event) == DragTaken::Nothing) {
        RefuseDrop(event, viewport());
        return;
    }
    taken_ = DragTaken::Whole;
    QPlainTextEdit::dropEvent(event);
    // Qt accepts the drop's proposed action, a move as a rule, whatever the
    // box took of it (insertFromMimeData). A move within the box is always
    // taken whole.
    AnswerDrag(event, taken_);
}

namespace {

// The room a one-line box's limit leaves for an entry beside `kept` of its
// characters: a stored text longer than the limit may not grow.
int RoomBeside(const QLineEdit* box, qsizetype kept) {
    return static_cast<int>(std::max<qsizetype>(EntryLimit(box), box->text().size()) - kept);
}

// The room for an entry in place of the selection and of `replaced`
// characters more (those an input method replaces).
int RoomInLine(const QLineEdit* box, int replaced = 0) {
    return RoomBeside(box, box->text().size() - box->selectedText().size() - replaced);
}

}  // namespace

bool PasteStartThatFits(QLineEdit* box, const QString& text) {
    // Nothing pasted over a selection removes it, as Qt's paste does.
    if (text.isEmpty()) return box->hasSelectedText() && InsertAsOneEdit(box, text);
    const QString fits = StartThatFits(text, RoomInLine(box));
    if (!fits.isEmpty() && InsertAsOneEdit(box, fits)) return true;
    QApplication::beep();
    return false;
}

bool LimitedLineEdit::event(QEvent* event) {
    if (TakePasteWays(this, event, PasteStartThatFits)) return true;
    return QLineEdit::event(event);
}

void LimitedLineEdit::keyPressEvent(QKeyEvent* event) {
    // Qt cuts a key's text to the room its length leaves, which may fall
    // inside the character (an emoji a remote desktop types as one key); a
    // key with no room at all it refuses by itself, as before.
    const QString text = event->text();
    const int room = RoomInLine(this);
    if (!isReadOnly() && KeyTypes(*event, Lines::One) && room > 0 && StartThatFits(text, room).size() < text.size()) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LimitedLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!isReadOnly()) CutCommit(*event, RoomInLine(this, event->replacementLength()));
    QLineEdit::inputMethodEvent(event);
}

DragTaken LimitedLineEdit::TakenFrom(const QDropEvent* event, QString* fits) {
    // Qt's drop inserts the text as it is where it falls, beside the box's
    // text, replacing nothing. A stored text longer than the limit leaves
    // no room: it may not grow.
    const QString text = event->mimeData()->text();
    *fits = StartThatFits(text, RoomBeside(this, this->text().size()));
    DragTaken taken = TakenOf(text, *fits);
    if (taken != DragTaken::Nothing && validator()) {
        const int at = cursorPositionAt(event->position().toPoint());
        QString after = this->text();
        after.insert(at, *fits);
        int pos = static_cast<int>(at + fits->size());
        if (validator()->validate(after, pos) == QValidator::Invalid) taken = DragTaken::Nothing;
    }
    return AsTheDragOffers(taken, event);
}

void LimitedLineEdit::dragMoveEvent(QDragMoveEvent* event) {
    QLineEdit::dragMoveEvent(event);
    // Another program's drag ends with what the box answers while the text
    // is over it: the box answers as the drop will take it.
    if (!event->isAccepted() || !event->mimeData()->hasText()) return;
    QString fits;
    AnswerDrag(event, TakenFrom(event, &fits));
}

void LimitedLineEdit::dropEvent(QDropEvent* event) {
    if (isReadOnly() || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QString fits;
    const DragTaken taken = TakenFrom(event, &fits);
    if (taken == DragTaken::Nothing) {
        RefuseDrop(event, this);
        return;
    }
    // Should the box refuse the text all the same, Qt undoes the insert and
    // the drag is not taken.
    const bool kept = EditKept(this, [&] {
        if (taken == DragTaken::Whole) {
            QLineEdit::dropEvent(event);
        } else {
            QMimeData cut;
            cut.setText(fits);
            QDropEvent start(event->position(), event->possibleActions(), &cut, event->buttons(), event->modifiers());
            QLineEdit::dropEvent(&start);
        }
    });
    AnswerDrag(event, kept ? taken : DragTaken::Nothing);
}

}  // namespace shell

#include "shell/stored_text.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace shell {

namespace {

// What a box showing stored texts takes: the stored text shown, as it is;
// any other text (the clerk's edit of it, or what the clerk enters) at most
// the box's designed limit, cut to it. The first edit of a longer stored
// text is thus cut before the box tells anyone of it, and that edit brings
// the designed limit back, which then refuses keystrokes beyond it.
class StoredOrLimited : public QValidator {
public:
    StoredOrLimited(QLineEdit* box, int limit) : QValidator(box), limit_(limit) {
        connect(box, &QLineEdit::textEdited, this, [box, limit] {
            if (box->maxLength() == limit) return;
            // Setting the limit sets the text again: the cursor stays where
            // the clerk edits.
            const int at = box->cursorPosition();
            box->setMaxLength(limit);
            box->setCursorPosition(at);
        });
    }
    void Shown(const QString& stored) { stored_ = stored; }
    int Limit() const { return limit_; }
    State validate(QString& input, int& pos) const override {
        if (input.size() > limit_ && input != stored_) {
            input.truncate(limit_);
            pos = std::min(pos, limit_);
        }
        return Acceptable;
    }

private:
    const int limit_;
    QString stored_;
};

}  // namespace

void ShowStored(QLineEdit* box, const QString& text) {
    const QValidator* check = box->validator();
    box->setValidator(nullptr);
    box->setText(text);
    box->setValidator(check);
}

void ShowStored(QLineEdit* box, const QString& text, int maxLength) {
    box->setMaxLength(std::max<int>(maxLength, static_cast<int>(text.size())));
    ShowStored(box, text);
}

void ShowStoredUntilEdited(QLineEdit* box, const QString& text) {
    // The limit the box was designed with is taken the first time.
    auto* check = const_cast<StoredOrLimited*>(dynamic_cast<const StoredOrLimited*>(box->validator()));
    if (!check) {
        check = new StoredOrLimited(box, box->maxLength());
        box->setValidator(check);
    }
    // The text shown until now stays what it is while the limit widens.
    ShowStored(box, text, check->Limit());
    check->Shown(text);
    // A text longer than the box was made for may not fit it: the box shows
    // its beginning, not its end.
    if (text.size() > check->Limit()) box->setCursorPosition(0);
}

}  // namespace shell

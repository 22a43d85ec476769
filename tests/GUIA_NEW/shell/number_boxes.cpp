#include "number_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVariant>

#include "../program_fixture.h"
#include "shell/key_filters.h"
#include "shell/stored_text.h"

namespace {

// An input method's commit, with nothing shown before it.
void Commit(QLineEdit* box, const QString& commit) {
    QInputMethodEvent committed;
    committed.setCommitString(commit);
    QApplication::sendEvent(box, &committed);
}

// Where the box shows its cursor: after what an input method shows, if any.
QRect CursorShown(QLineEdit* box) { return box->inputMethodQuery(Qt::ImCursorRectangle).toRect(); }

// The box emptied as the clerk empties it (so that a window that keeps
// what its boxes hold follows), then `text` typed into it key by key.
void Retype(QLineEdit* box, const QString& text = QString()) {
    box->selectAll();
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier);
    TypeText(box, text);
}

}  // namespace

QStringList EditEveryNumberBox(QWidget* form) {
    QStringList tried;
    for (QLineEdit* box : form->findChildren<QLineEdit*>()) {
        if (!box->findChild<shell::KeyFilter*>(QString(), Qt::FindDirectChildrenOnly) || !box->isEnabled() ||
            !box->isVisible() || box->isReadOnly())
            continue;
        tried << box->objectName();
        SCOPED_TRACE(box->objectName().toStdString());
        const QString had = box->text();
        const int limit = shell::EntryLimit(box);

        // The editing keys, as the window system gives them.
        const QString digits = QStringLiteral("123").left(limit);
        const struct {
            const char* name;
            Qt::Key key;
            const char* text;
            qsizetype at;  // the cursor before the key
            QString after;
        } keys[] = {
            {"Delete", Qt::Key_Delete, "\x7f", 0, digits.mid(1)},
            {"Backspace", Qt::Key_Backspace, "\b", digits.size(), digits.left(digits.size() - 1)},
        };
        for (const auto& k : keys) {
            SCOPED_TRACE(k.name);
            Retype(box, digits);
            EXPECT_EQ(box->text().toStdString(), digits.toStdString()) << "typed";
            box->setCursorPosition(static_cast<int>(k.at));
            QTest::sendKeyEvent(QTest::Click, box, k.key, QString::fromLatin1(k.text), Qt::NoModifier);
            EXPECT_EQ(box->text().toStdString(), k.after.toStdString());
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(box->text().toStdString(), digits.toStdString()) << "Ctrl+Z";
        }

        // Commits into the emptied box; those after a dead key's accent into
        // the box's digits all selected (as Tab leaves them), which a refused
        // letter leaves as they were.
        const struct {
            const char* preedit;
            const char* commit;
            const char* takes;
        } commits[] = {
            {"", "\xC3\xA1", ""},           {"", "\xC3\xA3", ""},         {"", "5", "5"},
            {"", "5\xC3\xA1", ""},          {"", "a5", ""},               {"\xC2\xB4", "\xC3\xA1", ""},
            {"~", "\xC3\xA3", ""},          {"\xC2\xB4", "5", "5"},
        };
        for (const auto& c : commits) {
            SCOPED_TRACE(std::string("commit ") + c.commit + (*c.preedit ? std::string(" after ") + c.preedit : ""));
            Retype(box, *c.preedit ? digits : QString());
            box->selectAll();
            if (*c.preedit) {
                // Qt's box would remove its selection to show the accent.
                QInputMethodEvent composing(QString::fromUtf8(c.preedit), {});
                QApplication::sendEvent(box, &composing);
                EXPECT_EQ(box->text().toStdString(), digits.toStdString()) << "the accent took the selection";
                EXPECT_EQ(box->selectedText().toStdString(), digits.toStdString()) << "the accent took the selection";
            }
            Commit(box, QString::fromUtf8(c.commit));
            EXPECT_EQ(box->text().toStdString(), *c.takes || !*c.preedit ? std::string(c.takes) : digits.toStdString());
            // Nothing the input method showed stays: the cursor stands where
            // it stands once the box shows nothing of it.
            const QRect shown = CursorShown(box);
            QInputMethodEvent nothing;
            QApplication::sendEvent(box, &nothing);
            EXPECT_EQ(shown, CursorShown(box)) << "an accent stays shown";
        }
        // One rule for a typed key and a commit: each character a key would
        // leave in the box, and no other.
        for (const QChar ch : QStringLiteral("7/:,.a \u00E1\u20AC")) {
            SCOPED_TRACE(QString(ch).toStdString());
            Retype(box, QString(ch));
            const QString typed = box->text();
            Retype(box);
            Commit(box, QString(ch));
            EXPECT_EQ(box->text().toStdString(), typed.toStdString()) << "a commit takes what a typed key takes";
        }
        // The box's limit: a commit is taken whole or not at all, and a
        // stored text longer than the limit takes none.
        if (limit < 100) {
            for (const int length : {limit, limit + 1}) {
                SCOPED_TRACE("commit of " + std::to_string(length) + " digits into " + std::to_string(limit));
                Retype(box);
                Commit(box, QString(length, QLatin1Char('5')));
                EXPECT_EQ(box->text().size(), length <= limit ? length : 0);
            }
            const QString stored(limit + 2, QLatin1Char('1'));
            shell::ShowStoredUntilEdited(box, stored);
            box->end(false);
            Commit(box, QStringLiteral("5"));
            EXPECT_EQ(box->text().toStdString(), stored.toStdString()) << "a stored text longer than the limit grew";
        }
        shell::ShowStoredUntilEdited(box, had);
    }
    return tried;
}

#include "shell/text_taking.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace shell {

bool KeyTypes(const QKeyEvent& key, Lines lines) {
    if (lines == Lines::Many &&
        (key.matches(QKeySequence::InsertParagraphSeparator) || key.matches(QKeySequence::InsertLineSeparator)))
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
           (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()) ||
           (lines == Lines::Many && first == u'\t');
}

bool EditKept(QLineEdit* box, const std::function<void()>& edit) {
    // Qt undoes an edit the box's validator refuses, and says so.
    bool refused = false;
    const QMetaObject::Connection watch =
        QObject::connect(box, &QLineEdit::inputRejected, box, [&refused] { refused = true; });
    edit();
    QObject::disconnect(watch);
    return !refused;
}

namespace {

// Qt's own paste is an undo step of its own, while an insert joins the
// edits made just before or after it. Moving the cursor ends the step being
// made; an insert over a selection starts one by itself. In an empty box
// (one the clerk just emptied, say) the cursor cannot move: clearing it
// then removes nothing and only ends the step.
void EndUndoStep(QLineEdit* box) {
    if (box->hasSelectedText()) return;
    if (box->text().isEmpty()) {
        box->clear();
        return;
    }
    const int at = box->cursorPosition();
    box->setCursorPosition(at > 0 ? at - 1 : at + 1);
    box->setCursorPosition(at);
}

}  // namespace

bool InsertAsOneEdit(QLineEdit* box, const QString& text) {
    return EditKept(box, [box, &text] {
        EndUndoStep(box);
        box->insert(text);
        EndUndoStep(box);
    });
}

bool TakePasteWays(QLineEdit* box, QEvent* event, PasteRule paste) {
    if (box->isReadOnly()) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->matches(QKeySequence::Paste)) return false;
            // Ctrl+Shift+Insert pastes the selection where there is one, as
            // Qt's keys of X11 have it.
            const bool selection = key->key() == Qt::Key_Insert &&
                                   key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                                   clipboard->supportsSelection();
            paste(box, clipboard->text(selection ? QClipboard::Selection : QClipboard::Clipboard));
            break;
        }
        case QEvent::MouseButtonRelease:
            // The middle button pastes the selection where there is one.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton || !clipboard->supportsSelection())
                return false;
            box->deselect();
            paste(box, clipboard->text(QClipboard::Selection));
            break;
        case QEvent::ContextMenu: {
            if (box->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
            // The box's own menu, with its texts, its paste put through
            // `paste`. Qt's paste action is connected by the slot's name or
            // by its function, as Qt's version has it.
            QMenu* menu = box->createStandardContextMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            for (QAction* action : menu->actions())
                if (QObject::disconnect(action, SIGNAL(triggered()), box, SLOT(paste())) ||
                    QObject::disconnect(action, &QAction::triggered, box, &QLineEdit::paste))
                    QObject::connect(action, &QAction::triggered, box,
                                     [box, paste] { paste(box, QGuiApplication::clipboard()->text()); });
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            break;
        }
        default: return false;
    }
    event->accept();
    return true;
}

void TakeOfCommit(QInputMethodEvent& event, const QString& taken) {
    // What the input method replaces goes with what it brings.
    if (taken.isEmpty()) event.setCommitString(QString());
    else event.setCommitString(taken, event.replacementStart(), event.replacementLength());
}

DragTaken AsTheDragOffers(DragTaken taken, const QDropEvent* event) {
    // A drag that offers no copy would end as a move: its source would
    // delete the whole text, of which the box took only a part.
    return taken == DragTaken::Cut && !(event->possibleActions() & Qt::CopyAction) ? DragTaken::Nothing : taken;
}

void AnswerDrag(QDropEvent* event, DragTaken taken) {
    // A drag's source deletes what it dragged when the drag ends as a move:
    // what the box did not take must stay there.
    switch (taken) {
        case DragTaken::Whole:
            // As the box's own handling answered it, else as proposed.
            if (!event->isAccepted()) event->acceptProposedAction();
            break;
        case DragTaken::Cut:
            event->setDropAction(Qt::CopyAction);
            event->accept();
            break;
        case DragTaken::Nothing: event->ignore(); break;
    }
}

void HideDropPlace(QWidget* target) {
    // The box's own handling of a drag that leaves it; the drag manager's
    // drag goes on.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(target, &leave);
}

void RefuseDrop(QDropEvent* drop, QWidget* target) {
    QApplication::beep();
    AnswerDrag(drop, DragTaken::Nothing);
    HideDropPlace(target);
}

}  // namespace shell

#include "shell/qt_dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "core/Module1_core.h"
#include "core/desktop_opener.h"
#include "shell/file_icons.h"
#include "shell/forms.h"
#include "shell/main_window.h"

namespace shell {

namespace {

// The text as the box shows it: every line break becomes one "\n".
QString DisplayText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QWidget* Owner() { return BoxOwner(); }

class QtDialogs : public core::dialogs::Backend {
public:
    int Message(const core::dialogs::MessageRequest& r) override {
        QHash<QAbstractButton*, int> answerOf;
        std::unique_ptr<QMessageBox> box = MakeMessageBox(r, Owner(), &answerOf);
        box->exec();
        return answerOf.value(box->clickedButton(), r.buttons.contains(core::dialogs::vbCancel) ? core::dialogs::vbCancel : r.defaultButton);
    }

    std::optional<QString> Input(const core::dialogs::InputRequest& r) override {
        std::unique_ptr<QInputDialog> box = MakeInputBox(r, Owner());
        if (box->exec() != QDialog::Accepted) return std::nullopt;
        return box->textValue();
    }

    std::optional<QString> File(const core::dialogs::FileRequest& r) override {
        std::unique_ptr<QFileDialog> dialog = MakeFileDialog(r, Owner());
        if (dialog->exec() != QDialog::Accepted) return std::nullopt;
        const QStringList chosen = dialog->selectedFiles();
        if (chosen.isEmpty() || chosen.first().isEmpty()) return std::nullopt;
        return chosen.first();
    }

    // Qt's own way answers as soon as it could start the desktop's opener,
    // which then may find no browser: the opener is run here and watched.
    // Without one, Qt tries the browsers it knows.
    bool OpenUrl(const QUrl& url) override {
        const QString opener = core::DesktopOpener();
        if (opener.isEmpty()) return QDesktopServices::openUrl(url);
        return core::StartOpener(opener, url, [url] { core::dialogs::TellUrlNotOpened(url); });
    }
};

// How the name of an empty folder of the program's (NothingToList) begins.
constexpr QLatin1String kNothingToListPrefix("quillaros-dialog-");

}  // namespace

// Made on no folder, Qt's dialog lists the folder it was last accepted in
// (kept by Qt for the next dialog and in its settings), else the working
// folder, at once and with its own icon provider: the data folder, with its
// open database. Made here, it lists nothing until it has ours.
QString NothingToList() {
    static const QTemporaryDir empty(QDir::tempPath() + QLatin1Char('/') + kNothingToListPrefix +
                                     QStringLiteral("XXXXXX"));
    static const QString path = [] {
        if (!empty.isValid()) {
            Module1::WriteLog("File dialogs: no empty folder could be made in " + QDir::tempPath().toStdString() +
                              ": " + empty.errorString().toStdString() + "; they are made on the root folder");
            return QDir::rootPath();
        }
        QFile::setPermissions(empty.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return empty.path();
    }();
    return path;
}

namespace {

// This run's empty folder, or one an earlier run left (a program killed
// leaves it, and Qt's settings may still name it).
bool IsNothingToList(const QString& path) {
    const QFileInfo folder(QDir::cleanPath(path));
    return folder.fileName().startsWith(kNothingToListPrefix) &&
           QDir::cleanPath(folder.absolutePath()) == QDir::cleanPath(QDir::tempPath());
}

// Qt's own file dialog sizes its columns for English sample texts: "Data de
// Modificação" was cut, and so were the kinds of the files ("base de dados
// JET"). Each time the detailed list shows or a folder is listed, every
// column after the names gets the width of its title and of what it shows;
// the dialog widens until the list shows them all, as far as the screen
// allows, and the names take the room left, at least their title's.
//
// The folder the dialog is made on (NothingToList) would be the first of
// Qt's history of the folders shown, where Back and "Procurar em" lead, and
// Qt keeps no way to take it out. So Back and Forward (the buttons, and
// Alt+Left in the list) walk a history of the dialog's own, which takes only
// the folders the clerk is shown (FolderHistory): right after the dialog
// opens Back is off. The folder is kept out of "Procurar em" and of Qt's
// settings, and where the dialog shows it anyway (its path typed) it goes
// back to the folder it showed before.
class FileDialog : public QFileDialog {
public:
    explicit FileDialog(QWidget* owner) : QFileDialog(owner, QString(), NothingToList()) {
        back_ = findChild<QAbstractButton*>(QStringLiteral("backButton"));
        forward_ = findChild<QAbstractButton*>(QStringLiteral("forwardButton"));
        if (auto* model = findChild<QFileSystemModel*>()) {
            connect(model, &QFileSystemModel::directoryLoaded, this, [this] { FitColumns(); });
            // The kinds and sizes of the files listed come after the folder
            // is, from the model's own thread.
            connect(model, &QAbstractItemModel::dataChanged, this, [this] { FitColumnsLater(); });
            connect(model, &QAbstractItemModel::rowsInserted, this, [this] { FitColumnsLater(); });
            // Every way to a folder (Back, "Procurar em", a typed path) sets
            // the model's root; Qt sets its buttons first.
            connect(model, &QFileSystemModel::rootPathChanged, this, [this](const QString& folder) {
                if (!IsNothingToList(folder)) folders_.Shown(folder);
                else if (isVisible())
                    QMetaObject::invokeMethod(this, [this] { LeaveNothingToList(); }, Qt::QueuedConnection);
                ShowWhereBackAndForwardLead();
            });
        }
        // The buttons walk our history, not Qt's.
        for (const auto& [button, way] : {std::pair{back_.data(), &FolderHistory::Back},
                                          std::pair{forward_.data(), &FolderHistory::Forward}}) {
            if (!button) continue;
            disconnect(button, &QAbstractButton::clicked, this, nullptr);
            const auto go = way;  // clang before 16 lets no lambda capture a structured binding
            connect(button, &QAbstractButton::clicked, this, [this, go] { GoTo((folders_.*go)()); });
        }
        for (const char* name : {"treeView", "listView"})
            if (auto* list = findChild<QAbstractItemView*>(QLatin1String(name))) list->installEventFilter(this);
    }
    // Before Qt's own destructor keeps the history, and the folder shown
    // last, in its settings.
    ~FileDialog() override {
        LeaveNothingToList();
        KeepOutOfHistory();
    }

    void KeepOutOfHistory() {
        const QStringList shown = history();
        QStringList kept = shown;
        kept.removeIf([](const QString& folder) { return IsNothingToList(folder); });
        if (kept.size() != shown.size()) setHistory(kept);
    }

protected:
    void showEvent(QShowEvent* e) override {
        QFileDialog::showEvent(e);
        FitColumns();
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show) FitColumns();
        // The list's own key for Back (Qt's lists go back in Qt's history).
        if (e->type() == QEvent::KeyPress) {
            const auto* key = static_cast<const QKeyEvent*>(e);
            if (key->key() == Qt::Key_Back || (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier)) {
                GoTo(folders_.Back());
                return true;
            }
        }
        return QFileDialog::eventFilter(watched, e);
    }

private:
    void GoTo(const std::optional<QString>& folder) {
        if (folder) setDirectory(*folder);
        ShowWhereBackAndForwardLead();
    }
    void ShowWhereBackAndForwardLead() {
        if (back_) back_->setEnabled(folders_.CanGoBack());
        if (forward_) forward_->setEnabled(folders_.CanGoForward());
    }
    // Where the dialog shows an empty folder of the program's: the folder
    // it showed before, else the working folder.
    void LeaveNothingToList() {
        if (!IsNothingToList(directory().absolutePath())) return;
        setDirectory(folders_.Current().value_or(QDir::currentPath()));
    }

    // Once for all that came together.
    void FitColumnsLater() {
        if (fitPending_) return;
        fitPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                fitPending_ = false;
                FitColumns();
            },
            Qt::QueuedConnection);
    }

    void FitColumns() {
        auto* list = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!list || !layout() || !isVisible() || !list->isVisible()) return;
        QHeaderView* header = list->header();
        const QAbstractItemView* view = list;  // its column hint is public there
        int others = 0;
        for (int i = 1; i < header->count(); ++i) {
            if (header->isSectionHidden(i)) continue;
            header->resizeSection(
                i, std::max({header->sectionSize(i), header->sectionSizeHint(i), view->sizeHintForColumn(i)}));
            others += header->sectionSize(i);
        }
        header->resizeSection(0, std::max(header->sectionSize(0), header->sectionSizeHint(0)));
        layout()->activate();
        const int scrollBar = list->verticalScrollBar()->sizeHint().width();
        int viewport = list->viewport()->width();
        const int missing = header->sectionSize(0) + others + scrollBar - viewport;
        if (missing > 0) {
            const QRect area = ScreenArea(this);
            const DesktopFrame frame = FrameOf(this);
            const int wider = std::max(width(), std::min(width() + missing, area.width() - frame.extra.width()));
            viewport += wider - width();
            const QRect before = geometry();
            resize(wider, height());
            // Widened on both sides, its centre stays where it was (on the
            // window it stands over, where nobody moved it), and it is kept
            // whole on the screen, frame and all. One not placed yet (its
            // list shows before it does) is still placed, at its new width,
            // when it shows.
            const bool placed = testAttribute(Qt::WA_Moved);
            const QPoint inside = before.topLeft() - QPoint((wider - before.width()) / 2, 0);
            const QPoint corner = PlaceInside(area, size() + frame.extra, inside - frame.inside - area.topLeft());
            MoveWindow(*this, MovePointOf(frame, corner));
            if (!placed) setAttribute(Qt::WA_Moved, false);
        }
        // The names take the room left, never less than their title's: a
        // name longer than that is shown with its middle left out, as Qt
        // shows it.
        const int room = viewport - scrollBar - others;
        if (header->sectionSize(0) > room) header->resizeSection(0, std::max(header->sectionSizeHint(0), room));
    }

    // "" is the list of drives, always there.
    FolderHistory folders_{[](const QString& folder) { return folder.isEmpty() || QFileInfo(folder).isDir(); }};
    QPointer<QAbstractButton> back_;
    QPointer<QAbstractButton> forward_;
    bool fitPending_ = false;
};

}  // namespace

std::shared_ptr<core::dialogs::Backend> QtBackend() { return std::make_shared<QtDialogs>(); }

QWidget* BoxOwner() {
    // A modal window blocks every other: the one shown last is the clerk's.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
    QWidget* main = shell::MainWindowIfLoaded();
    return main && main->isVisible() ? main : nullptr;
}

int TitleWidth(const QString& title) {
    // Window managers draw the title in a bold face of about the application
    // font's size, beside an icon and three buttons.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtons;
}

QRect ScreenArea(const QWidget* widget) {
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

int WidestBox(const QRect& area) { return std::max(300, area.width() * 9 / 10); }

void FolderHistory::Shown(const QString& folder) {
    if (at_ >= 0 && folders_[at_] == folder) return;
    folders_.resize(at_ + 1);
    folders_.append(folder);
    ++at_;
}

// A folder passed over is dropped where it is gone, and so is one that,
// with a folder gone from between them, stands right beside the current
// folder as the same folder: Back and Forward always lead elsewhere.
std::optional<QString> FolderHistory::Back() {
    while (CanGoBack()) {
        const QString& before = folders_[at_ - 1];
        if (StillThere(before) && before != folders_[at_]) return folders_[--at_];
        folders_.removeAt(--at_);
    }
    return std::nullopt;
}

std::optional<QString> FolderHistory::Forward() {
    while (CanGoForward()) {
        const QString& after = folders_[at_ + 1];
        if (StillThere(after) && after != folders_[at_]) return folders_[++at_];
        folders_.removeAt(at_ + 1);
    }
    return std::nullopt;
}

std::optional<QString> FolderHistory::Current() const {
    if (at_ < 0) return std::nullopt;
    return folders_[at_];
}

FileDialogStart FileDialogStartOf(const QString& initialPath) {
    if (initialPath.isEmpty()) return {};
    const QFileInfo given(QDir::current(), initialPath);
    if (given.isDir()) return {QDir::cleanPath(given.absoluteFilePath()), QString()};
    const QString folder = given.absolutePath();
    return {QFileInfo(folder).isDir() ? QDir::cleanPath(folder) : QString(), given.fileName()};
}

void ChooseNamesOnly(QFileDialog& dialog) {
    // Qt's read-only dialog: its list renames nothing, takes no drop, makes
    // no folder, and its Delete key and "Delete" entry remove nothing.
    dialog.setOption(QFileDialog::ReadOnly);
    // Its menu shows neither entry, not even greyed.
    for (const char* name : {"qt_rename_action", "qt_delete_action"})
        if (auto* action = dialog.findChild<QAction*>(QLatin1String(name))) action->setVisible(false);
    // No entry is edited in place, nor dragged out to another program,
    // which a move would take away from its folder (the places beside the
    // list included).
    for (const char* name : {"listView", "treeView", "sidebar"}) {
        if (auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name))) {
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->setDragDropMode(QAbstractItemView::NoDragDrop);
        }
    }
}

std::unique_ptr<QFileDialog> MakeFileDialog(const core::dialogs::FileRequest& r, QWidget* owner) {
    // Made on a folder that holds nothing (NothingToList): Qt looks at a
    // path it is given as soon as it takes it, with its own icon provider
    // if ours is not set yet, and that provider opens a file whose name
    // does not tell its kind.
    auto dialog = std::make_unique<FileDialog>(owner);
    // So it tells the files' kinds by their names alone (file_icons.h)
    // before it is given any path.
    dialog->setIconProvider(NameOnlyIcons());
    ChooseNamesOnly(*dialog);
    switch (r.kind) {
        case core::dialogs::FileRequest::Open:
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(QFileDialog::ExistingFile);
            break;
        case core::dialogs::FileRequest::Save:
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            break;
        case core::dialogs::FileRequest::Folder:
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly);
            break;
    }
    if (r.kind != core::dialogs::FileRequest::Folder) {
        const QString filter = core::dialogs::QtFilter(r.filter);
        if (!filter.isEmpty()) dialog->setNameFilter(filter);
    }
    dialog->setWindowTitle(r.title);
    const FileDialogStart start = FileDialogStartOf(r.initialPath);
    // No folder proposed: the working folder, as Qt's own choice ends.
    dialog->setDirectory(start.folder.isEmpty() ? QDir::currentPath() : start.folder);
    if (!start.name.isEmpty())
        dialog->selectFile(start.folder.isEmpty() ? start.name : QDir(start.folder).filePath(start.name));
    dialog->KeepOutOfHistory();
    return dialog;
}

QDialog* FittedBox(QObject* object) {
    if (auto* box = qobject_cast<QMessageBox*>(object)) return box;
    if (auto* box = qobject_cast<QInputDialog*>(object)) return box;
    return nullptr;
}

namespace {
// The label of a box's text: a message box names it, an input box has one.
QLabel* TextOf(QDialog& box) {
    if (qobject_cast<QMessageBox*>(&box)) return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (qobject_cast<QInputDialog*>(&box)) return box.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}
}  // namespace

void FitBox(QDialog& box) { FitBox(box, ScreenArea(&box)); }

void FitBox(QDialog& box, const QRect& area) {
    QLabel* label = TextOf(box);
    QLayout* layout = box.layout();
    if (!label || !layout || !box.isVisible()) return;
    // The box is sized here; its layout only places the controls in it (an
    // input box's own layout would widen it to its text's longest line).
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    const int limit = WidestBox(area);
    label->setWordWrap(false);
    layout->invalidate();
    int width = layout->totalMinimumSize().width();
    if (width > limit) {
        // Only a line wider than the screen allows is broken.
        label->setWordWrap(true);
        width = limit;
    }
    width = std::max(width, std::min(TitleWidth(box.windowTitle()), limit));
    layout->activate();
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalMinimumSize().height();
    box.setFixedSize(width, height);
    // Qt placed the box at the size Qt chose; at this size it is centred
    // again on the window it belongs to (a window system may report the new
    // size of a shown window only later, so the centre is taken from that
    // window) and, frame and all, kept inside the area. A box the desktop
    // has not framed yet (or is still framing) takes the frame of its window
    // (FrameOf): move() then places its inside, and the desktop puts the
    // title bar above it.
    if (box.isWindow()) {
        const QWidget* owner = box.parentWidget() ? box.parentWidget()->window() : nullptr;
        const DesktopFrame frame = FrameOf(&box);
        const QPoint centred = (owner ? owner->geometry() : area).center() - QPoint(width / 2, height / 2);
        const QPoint at = shell::PlaceInside(area, QSize(width, height) + frame.extra, centred - frame.inside - area.topLeft());
        MoveWindow(box, MovePointOf(frame, at));
    }
    // What this posts would only size the box again.
    QCoreApplication::removePostedEvents(&box, QEvent::LayoutRequest);
}

std::unique_ptr<QInputDialog> MakeInputBox(const core::dialogs::InputRequest& r, QWidget* owner) {
    auto box = std::make_unique<QInputDialog>(owner);
    box->setWindowTitle(r.title);
    box->setLabelText(DisplayText(r.prompt));
    box->setTextValue(r.defaultText);
    box->setOkButtonText(QStringLiteral("OK"));
    box->setCancelButtonText(QStringLiteral("Cancelar"));
    return box;
}

std::unique_ptr<QMessageBox> MakeMessageBox(const core::dialogs::MessageRequest& r, QWidget* owner,
                                            QHash<QAbstractButton*, int>* answerOf) {
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(r.title);
    box->setTextFormat(Qt::PlainText);
    box->setText(DisplayText(r.text));
    switch (r.icon) {
        case core::dialogs::Icon::Critical: box->setIcon(QMessageBox::Critical); break;
        case core::dialogs::Icon::Question: box->setIcon(QMessageBox::Question); break;
        case core::dialogs::Icon::Exclamation: box->setIcon(QMessageBox::Warning); break;
        case core::dialogs::Icon::Information: box->setIcon(QMessageBox::Information); break;
        case core::dialogs::Icon::None: box->setIcon(QMessageBox::NoIcon); break;
    }
    struct Caption {
        int answer;
        const char* text;
        QMessageBox::ButtonRole role;
    };
    static const Caption captions[] = {
        {core::dialogs::vbOK, "OK", QMessageBox::AcceptRole},        {core::dialogs::vbCancel, "Cancelar", QMessageBox::RejectRole},
        {core::dialogs::vbAbort, "&Anular", QMessageBox::RejectRole}, {core::dialogs::vbRetry, "&Repetir", QMessageBox::AcceptRole},
        {core::dialogs::vbIgnore, "&Ignorar", QMessageBox::AcceptRole}, {core::dialogs::vbYes, "&Sim", QMessageBox::YesRole},
        {core::dialogs::vbNo, "&Não", QMessageBox::NoRole},
    };
    for (int answer : r.buttons) {
        for (const Caption& c : captions) {
            if (c.answer != answer) continue;
            QPushButton* b = box->addButton(QString::fromUtf8(c.text), c.role);
            if (answerOf) answerOf->insert(b, answer);
            if (answer == r.defaultButton) box->setDefaultButton(b);
            // The close box and Esc answer Cancel, or OK in a box with OK only.
            if (answer == core::dialogs::vbCancel || (r.buttons.size() == 1 && answer == core::dialogs::vbOK)) box->setEscapeButton(b);
        }
    }
    return box;
}

}  // namespace shell

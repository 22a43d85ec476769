#include "maintenance/frmImportacao.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QAbstractFileIconProvider>
#include <QStandardItemModel>
#include <QStorageInfo>

#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "maintenance/maintenance_commands.h"
#include "maintenance/import_rules.h"
#include "shell/file_icons.h"
#include "shell/dialog_keys.h"
#include "core/Module1_core.h"
#include "core/clerk_errors.h"
#include "core/records_notice.h"
#include "shell/qt_dialogs.h"
#include "shell/progress_object.h"
#include "ui_frmImportacao.h"

using maintenance::ImportCheck;
using maintenance::IsInFolder;

// The folder tree as a folder list shows it: the folders from the drive's
// root down to the chosen folder, and the folders inside the chosen one;
// the folders beside the way down are left out. A model of its own, read
// with one listing of the chosen folder whenever the folder changes: a
// filter over a file system model that kept reading folders in the
// background broke Qt's proxy tables when the folder changed as it read.
class FolderWayModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;

    // Shows `way` (the drive's root first, the chosen folder last) and
    // `inside`, the names of the chosen folder's folders in FolderOrder,
    // and nothing else. The rows of folders still shown are kept, so the
    // view keeps its place.
    void Show(const QStringList& way, const QStringList& inside) {
        if (way.isEmpty()) return;
        QStandardItem* top = invisibleRootItem();
        if (top->rowCount() == 1 && Path(top->child(0)->index()) != way.front()) top->removeRows(0, 1);
        Keep(top, {Name(way.front())}, {way.front()});
        QStandardItem* parent = top->child(0);
        for (qsizetype i = 1; i < way.size(); ++i) {
            Keep(parent, {QFileInfo(way[i]).fileName()}, {way[i]});
            parent = parent->child(0);
        }
        QStringList paths;
        for (const QString& name : inside) paths << QDir(way.back()).filePath(name);
        Keep(parent, inside, paths);
        // A folder inside may be one the way went through before: nothing
        // below it is shown now.
        for (int row = 0; row < parent->rowCount(); ++row)
            if (QStandardItem* folder = parent->child(row); folder->rowCount() > 0) folder->removeRows(0, folder->rowCount());
        wayLength_ = way.size();
    }
    // The chosen folder's row and the rows above it, the drive's root first.
    QList<QModelIndex> Way() const {
        QList<QModelIndex> way;
        QStandardItem* item = invisibleRootItem();
        for (qsizetype i = 0; i < wayLength_ && item->rowCount() > 0; ++i) {
            item = item->child(0);
            way << item->index();
        }
        return way;
    }
    static QString Path(const QModelIndex& index) { return index.data(Qt::UserRole).toString(); }

private:
    qsizetype wayLength_ = 0;

    static QString Name(const QString& path) {
        const QString name = QFileInfo(path).fileName();
        return name.isEmpty() ? path : name;
    }
    // The children of `parent` become `names` (with their `paths`): the
    // rows of other names go, the missing ones come in their place, the
    // rest stay. Both lists are in FolderOrder.
    void Keep(QStandardItem* parent, const QStringList& names, const QStringList& paths) {
        int row = 0;
        qsizetype next = 0;
        while (row < parent->rowCount() || next < names.size()) {
            const bool shown = row < parent->rowCount();
            const bool wanted = next < names.size();
            const QString name = shown ? parent->child(row)->text() : QString();
            if (shown && (!wanted || maintenance::FolderOrder(name, names[next]))) {
                parent->removeRow(row);
            } else if (!shown || maintenance::FolderOrder(names[next], name)) {
                parent->insertRow(row, Item(names[next], paths[next]));
                ++row;
                ++next;
            } else {
                ++row;
                ++next;
            }
        }
    }
    static QStandardItem* Item(const QString& name, const QString& path) {
        auto* item = new QStandardItem(shell::NameOnlyIcons()->icon(QAbstractFileIconProvider::Folder), name);
        item->setData(path, Qt::UserRole);
        item->setToolTip(path);
        item->setEditable(false);
        item->setDragEnabled(false);
        item->setDropEnabled(false);
        return item;
    }
};

namespace {

// The root of the volume `folder` lies on, as the tree shows its way: the
// file system's root where the folder's path does not go through the
// volume's (a link to a folder elsewhere).
QString DriveRoot(const QString& folder) {
    const QStorageInfo volume(folder);
    return volume.isValid() && IsInFolder(folder, volume.rootPath()) ? volume.rootPath() : QDir::rootPath();
}

}  // namespace

frmImportacao::frmImportacao(QWidget* parent) : shell::QuillarForm(parent), ui_(new Ui::frmImportacao) {
    ui_->setupUi(this);
    setWindowTitle(QStringLiteral("Importação de Dados para versão ") + Module1::ProgramVersion());
    ui_->txtcaminho->setText(QDir::home().filePath(QStringLiteral("Orvane/BACKUPS/Tarvelas200.mdb")));

    // The tree lists folders only, by their names: it never opens a file.
    way_ = new FolderWayModel(this);
    ui_->Dir1->setModel(way_);
    // A folder is opened as a folder list opens it: a double click, or
    // Enter; a click or the arrows only point at it, on a desktop that
    // opens things on a single click as well (Qt's "activated" follows the
    // desktop there). The tree is shown anew at once, so that the next key
    // acts on the new tree (the view keeps the double-clicked row by a
    // persistent index).
    ui_->Dir1->setExpandsOnDoubleClick(false);
    connect(ui_->Dir1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& folder) { AbrePasta(folder); });
    ui_->Dir1->installEventFilter(this);
    // The way down stays open: its folders are opened and left by choosing
    // them, not folded by their arrows.
    ui_->Dir1->setItemsExpandable(false);
    // A way deep down is scrolled to, not cut off at the tree's edge.
    ui_->Dir1->header()->setStretchLastSection(false);
    ui_->Dir1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(ui_->Drive1, &QComboBox::activated, this, [this](int index) { Drive1_Change(index); });
    connect(ui_->txtcaminho, &QLineEdit::textEdited, this, [this](const QString& text) { SegueCaminho(text); });
    // A file chosen in the list is taken as a click takes it, whether the
    // mouse or the keyboard chose it: the selection the arrows, Home, End,
    // a typed letter or Space move, Enter on the current file, and a click
    // on the file already chosen. The dialog's own changes of the list are
    // made with its signals blocked.
    connect(ui_->File1, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = ui_->File1->selectedItems();
        if (!chosen.isEmpty()) File1_Click(chosen.front()->text());
    });
    connect(ui_->File1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { File1_Click(item->text()); });
    connect(ui_->File1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { File1_Click(item->text()); });
    connect(ui_->cmdImporta, &QPushButton::clicked, this, [this] { cmdImporta_Click(); });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { Unload(); });
    // Esc closes the dialog as "&Fechar" does; there is no default button.
    shell::DialogKeys::Install(this, nullptr, ui_->cmdCancel);

    PreencheVersoes();
    PreencheDiscos();
    SetFolder(maintenance::ImportStartFolder());
}

frmImportacao::~frmImportacao() { delete ui_; }

bool frmImportacao::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->Dir1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AbrePasta(ui_->Dir1->currentIndex());
            return true;
        }
    }
    return shell::QuillarForm::eventFilter(watched, event);
}

void frmImportacao::AbrePasta(const QModelIndex& folder) {
    if (!folder.isValid()) return;
    // A folder removed since the tree listed it (a disc taken out): the
    // nearest folder of its way that is still there, shown anew.
    SetFolder(maintenance::NearestFolder(FolderWayModel::Path(folder)));
}

void frmImportacao::PreencheVersoes() {
    ui_->cmbVersao->clear();
    for (const maintenance::ImportVersion& v : maintenance::kImportVersions)
        ui_->cmbVersao->addItem(QString::fromUtf8(v.item), QString::fromUtf8(v.code));
    ui_->cmbVersao->setCurrentIndex(maintenance::kDefaultImportVersion);
}

void frmImportacao::PreencheDiscos() {
    ui_->Drive1->clear();
    for (const maintenance::Volume& v : maintenance::RealVolumes(maintenance::MountedVolumes()))
        ui_->Drive1->addItem(maintenance::VolumeText(v), v.rootPath);
    realDrives_ = ui_->Drive1->count();
}

void frmImportacao::Drive1_Change(int index) {
    const QString root = ui_->Drive1->itemData(index).toString();
    const QFileInfo drive(root);
    if (!drive.isDir() || !drive.isReadable()) {
        core::dialogs::MsgBox(QStringLiteral("Verifique se o disco está acessivel."), core::dialogs::vbOKOnly);
        MostraPasta(folder_);  // the drive list goes back to the folder's drive
        return;
    }
    SetFolder(root);
}

void frmImportacao::SetFolder(const QString& folder) {
    if (settingFolder_) return;
    settingFolder_ = true;
    ui_->txtcaminho->setText(folder);
    MostraPasta(folder);
    settingFolder_ = false;
}

void frmImportacao::MostraPasta(const QString& folder) {
    folder_ = folder;
    // The folder's drive, listed even when it is none of the real volumes
    // (a folder in memory, say).
    const QString root = DriveRoot(folder);
    int drive = ui_->Drive1->findData(root);
    if (drive < 0) {
        // One such drive at a time: the one a folder typed earlier added goes.
        while (ui_->Drive1->count() > realDrives_) ui_->Drive1->removeItem(ui_->Drive1->count() - 1);
        ui_->Drive1->addItem(root, root);
        drive = ui_->Drive1->count() - 1;
    }
    ui_->Drive1->setCurrentIndex(drive);

    MostraNaArvore();

    const QSignalBlocker quiet(ui_->File1);
    ui_->File1->clear();
    ui_->File1->addItems(QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void frmImportacao::MostraNaArvore() {
    way_->Show(maintenance::FolderWay(DriveRoot(folder_), folder_), maintenance::SubFolders(folder_));
    const QList<QModelIndex> way = way_->Way();
    for (const QModelIndex& index : way) ui_->Dir1->expand(index);
    if (!way.isEmpty()) {
        // The folders inside are shown closed, a folder the way went
        // through before as well.
        const int inside = way_->rowCount(way.back());
        for (int row = 0; row < inside; ++row) ui_->Dir1->collapse(way_->index(row, 0, way.back()));
        ui_->Dir1->setCurrentIndex(way.back());
        // As many of the folders inside as fit below it.
        if (inside > 0) ui_->Dir1->scrollTo(way_->index(inside - 1, 0, way.back()));
        ui_->Dir1->scrollTo(way.back());
        // Qt's view scrolls a row wider than the view to its left edge,
        // where a folder deep down shows only its indentation: the view
        // starts at the folder's arrow instead.
        QMetaObject::invokeMethod(this, [this] { MostraEscolhida(); }, Qt::QueuedConnection);
    }
}

void frmImportacao::MostraEscolhida() {
    QTreeView* tree = ui_->Dir1;
    const QModelIndex chosen = tree->currentIndex();
    if (!chosen.isValid()) return;
    QScrollBar* sideways = tree->horizontalScrollBar();
    const int start = tree->visualRect(chosen).left() + sideways->value();
    const int width = tree->sizeHintForIndex(chosen).width();
    sideways->setValue(start + width <= tree->viewport()->width() ? 0 : start - tree->indentation());
}

void frmImportacao::SegueCaminho(const QString& text) {
    if (!QDir::isAbsolutePath(text)) return;
    const QFileInfo typed(text);
    QString folder;
    QString file;
    if (typed.isDir()) {
        folder = typed.absoluteFilePath();
    } else if (!text.endsWith(QLatin1Char('/')) && QFileInfo(typed.absolutePath()).isDir()) {
        folder = typed.absolutePath();
        file = typed.fileName();
    } else {
        return;  // no folder to show: the lists stay as they are
    }
    folder = QDir::cleanPath(folder);
    if (folder != folder_) MostraPasta(folder);
    const QList<QListWidgetItem*> named = file.isEmpty() ? QList<QListWidgetItem*>{}
                                                         : ui_->File1->findItems(file, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    const QSignalBlocker quiet(ui_->File1);  // the typed text stays as typed
    if (named.isEmpty()) ui_->File1->setCurrentRow(-1);
    else ui_->File1->setCurrentItem(named.front());
}

void frmImportacao::File1_Click(const QString& name) { ui_->txtcaminho->setText(QDir(folder_).filePath(name)); }

void frmImportacao::cmdImporta_Click() {
    const int answer = core::dialogs::MsgBox(
        QStringLiteral("A acção de Importação irá remover a informação que se encontra atualmente na Base de Dados. "
                       "Deseja continuar?"),
        core::dialogs::vbOKCancel | core::dialogs::vbInformation, QStringLiteral("Importação de informação"));
    if (answer == core::dialogs::vbCancel) return;

    // The path checked is the path imported: the one typed or picked.
    const QString path = ui_->txtcaminho->text();
    const int version = ui_->cmbVersao->currentIndex();
    const ImportCheck check = maintenance::CheckImport(path.toStdString(), version, maintenance::LiveDatabase());
    if (check != ImportCheck::Ok) {
        core::dialogs::MsgBox(maintenance::ImportCheckText(check), core::dialogs::vbOKOnly | core::dialogs::vbInformation,
                        maintenance::ImportCheckTitle(check));
        return;
    }

    ui_->PrgBar->setVisible(true);
    ui_->PrgBar->setValue(10);
    const QFileInfo file(path);
    // The next import starts where this one took its file.
    maintenance::RememberImportFolder(file.absolutePath());
    std::string code = maintenance::kImportVersions[version].code;
    try {
        com::Ref<_cls_Importacao> import =
            com::QueryRef<_cls_Importacao>(com::CreateObject(Orvane_Quillar::CLSID_cls_Importacao));
        import->ImportaDados(file.absolutePath().toStdString(), file.fileName().toStdString(),
                             shell::ProgressBarObject::Wrap(ui_->PrgBar), code);
    } catch (const std::exception& e) {
        // The library reports its own failures; this is one it could not (no library).
        core::dialogs::MsgBox(core::ClerkError(e, "frmImportacao.ImportaDados"));
    }
    // The open lists and the report read the data again, whatever the
    // import's outcome (one that failed left the data as it was).
    core::RecordsReplaced();
}

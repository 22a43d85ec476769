#include "maintenance/frmImportacao.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPushButton>

#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "maintenance/database_maintenance.h"
#include "maintenance/import_choice.h"
#include "settings/dialog_keys.h"
#include "shell/Module1.h"
#include "shell/clerk_errors.h"
#include "shell/dialogs.h"
#include "shell/progress_object.h"
#include "ui_frmImportacao.h"

using maintenance::ImportCheck;

frmImportacao::frmImportacao(QWidget* parent) : forms::QuillarForm(parent), ui_(new Ui::frmImportacao) {
    ui_->setupUi(this);
    setWindowTitle(QStringLiteral("Importação de Dados para versão ") + Module1::ProgramVersion());
    ui_->txtcaminho->setText(QDir::home().filePath(QStringLiteral("Orvane/BACKUPS/Tarvelas200.mdb")));

    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setRootPath(QDir::rootPath());
    ui_->Dir1->setModel(folders_);
    for (int column = 1; column < folders_->columnCount(); ++column) ui_->Dir1->hideColumn(column);
    connect(ui_->Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) SetFolder(folders_->filePath(current));
            });
    // The tree reads folders as it goes: the chosen one is shown once it is read.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this] {
        const QModelIndex index = folders_->index(folder_);
        if (!index.isValid()) return;
        const QSignalBlocker block(ui_->Dir1->selectionModel());
        ui_->Dir1->setCurrentIndex(index);
        ui_->Dir1->scrollTo(index);
    });
    connect(ui_->File1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { File1_Click(item->text()); });
    connect(ui_->cmdImporta, &QPushButton::clicked, this, [this] { cmdImporta_Click(); });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { Unload(); });
    // Esc closes the dialog as "&Fechar" does; there is no default button.
    shell::DialogKeys::Install(this, nullptr, ui_->cmdCancel);

    PreencheVersoes();

    const QString dirBD = QString::fromStdString(Module1::gDirBD);
    if (!dirBD.isEmpty() && !QDir(dirBD).entryList(QDir::Files).isEmpty()) SetFolder(QDir(dirBD).absolutePath());
}

frmImportacao::~frmImportacao() { delete ui_; }

void frmImportacao::PreencheVersoes() {
    ui_->cmbVersao->clear();
    for (const maintenance::ImportVersion& v : maintenance::kImportVersions)
        ui_->cmbVersao->addItem(QString::fromUtf8(v.item), QString::fromUtf8(v.code));
    ui_->cmbVersao->setCurrentIndex(maintenance::kDefaultImportVersion);
}

void frmImportacao::SetFolder(const QString& folder) {
    if (settingFolder_) return;
    settingFolder_ = true;
    folder_ = folder;
    ui_->txtcaminho->setText(folder);
    const QModelIndex index = folders_->index(folder);
    if (index.isValid()) {
        ui_->Dir1->setCurrentIndex(index);
        ui_->Dir1->scrollTo(index);
    }
    ui_->File1->clear();
    ui_->File1->addItems(QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    settingFolder_ = false;
}

void frmImportacao::File1_Click(const QString& name) { ui_->txtcaminho->setText(QDir(folder_).filePath(name)); }

void frmImportacao::cmdImporta_Click() {
    const int answer = dialogs::MsgBox(
        QStringLiteral("A acção de Importação irá remover a informação que se encontra atualmente na Base de Dados. "
                       "Deseja continuar?"),
        dialogs::vbOKCancel | dialogs::vbInformation, QStringLiteral("Importação de informação"));
    if (answer == dialogs::vbCancel) return;

    // The path checked is the path imported: the one typed or picked.
    const QString path = ui_->txtcaminho->text();
    const int version = ui_->cmbVersao->currentIndex();
    const ImportCheck check = maintenance::CheckImport(path.toStdString(), version, maintenance::LiveDatabase());
    if (check != ImportCheck::Ok) {
        dialogs::MsgBox(maintenance::ImportCheckText(check), dialogs::vbOKOnly | dialogs::vbInformation,
                        maintenance::ImportCheckTitle(check));
        return;
    }

    ui_->PrgBar->setVisible(true);
    ui_->PrgBar->setValue(10);
    const QFileInfo file(path);
    std::string code = maintenance::kImportVersions[version].code;
    try {
        com::Ref<_cls_Importacao> import =
            com::QueryRef<_cls_Importacao>(com::CreateObject(Orvane_Quillar::CLSID_cls_Importacao));
        import->ImportaDados(file.absolutePath().toStdString(), file.fileName().toStdString(),
                             shell::ProgressBarObject::Wrap(ui_->PrgBar), code);
    } catch (const std::exception& e) {
        // The library reports its own failures; this is one it could not (no library).
        dialogs::MsgBox(shell::ClerkError(e, "frmImportacao.ImportaDados"));
    }
}

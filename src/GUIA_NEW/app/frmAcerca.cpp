/*
 * Builds the About box and starts the system-information program. The constructor fills the form,
 * puts the program's version into its label and wires OK to Unload and the other button to
 * StartSysInfo.
 */
#include "app/frmAcerca.h"

#include <QProcess>
#include <QPushButton>

#include "com/settings.h"
#include "core/Module1_core.h"
#include "shell/qt_dialogs.h"
#include "ui_frmAcerca.h"
#include "vb/ini.h"

frmAcerca::frmAcerca(QWidget* parent) : shell::QuillarForm(parent), ui_(new Ui::frmAcerca) {
    ui_->setupUi(this);
    ui_->Label6->setText(QStringLiteral("Versão ") + Module1::ProgramVersion());
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { Unload(); });
    connect(ui_->cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });
    // "Condições Gerais" stays hidden and does nothing.
}

frmAcerca::~frmAcerca() { delete ui_; }

void frmAcerca::StartSysInfo() {
    const std::string value = vb::GetPrivateProfileString(com::settings::kSection, kSysInfoKey, "",
                                                          com::settings::IniPath(), Module1::kIniBuffer);
    // splitCommand honours quotes, so a quoted program path with spaces stays one item; an empty
    // or missing key gives an empty list.
    QStringList command = QProcess::splitCommand(QString::fromStdString(value));
    if (!command.isEmpty()) {
        const QString program = command.takeFirst();
        if (QProcess::startDetached(program, command)) return;
    }
    // Reached both when the key names nothing and when startDetached cannot start the program.
    core::dialogs::MsgBox(QString::fromUtf8(kNoSysInfoText), core::dialogs::vbOKOnly);
}

// frmAcerca: the About box, a child window of the main window. It shows the
// program's title and version, the operator's logo, where to ask for help
// and the maker's notice; "&Informação do Sistema" starts the
// system-information program the settings file names.
#pragma once

#include <QString>

#include "shell/forms.h"

namespace Ui {
class frmAcerca;
}

class frmAcerca : public shell::QuillarForm {
    Q_OBJECT

public:
    explicit frmAcerca(QWidget* parent = nullptr);
    ~frmAcerca() override;

    // Starts the system-information program (key SysInfo of section
    // Quillaro: the program and its arguments, started directly, never
    // through a shell); without one, or when it cannot be started, tells
    // the user so.
    void StartSysInfo();

    static constexpr const char* kSysInfoKey = "SysInfo";
    static constexpr const char* kNoSysInfoText = "A informação do Sistema não está disponivel.";

private:
    Ui::frmAcerca* ui_;
};

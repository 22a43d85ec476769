/*
 * Runs the two export commands. Each one checks that the recordset has rows and shows the
 * frmExport dialog with a proposed file name. Unless the dialog set the cancel flag, it then
 * writes the file under a wait cursor through the writer it was given. It tells the clerk the
 * outcome in a message box and finally unloads the dialog if it still exists.
 */
#include "shell/export_commands.h"

#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "shell/Module1.h"
#include "core/clerk_errors.h"
#include "shell/dialogs.h"
#include "core/export_writers.h"
#include "core/library_objects.h"
#include "shell/frmExport.h"
#include "core/wait_cursor.h"

namespace exports {

namespace {

using Writer = std::function<Outcome(const std::string& path, const std::string& sep)>;

void Run(const com::Ref<ado::Recordset>& rs, const char* prefix, const char* doneTitle, const Writer& write) {
    if (!rs || rs->State() != ado::adStateOpen || rs->RecordCount() == 0) return;
    // Cleared before the dialog shows, so only a cancel given during this show stops the export.
    Module1::gExportCancelado = false;
    frmExport* dialog = forms::Instance<frmExport>();
    // Becomes null if the dialog is destroyed while it is modal; the code then returns before
    // reading its file name or separator.
    QPointer<frmExport> keep(dialog);
    dialog->SetFileName(ProposedName(prefix));
    dialog->ShowModal();
    if (!keep) return;
    if (!Module1::gExportCancelado) {
        Outcome outcome;
        {
            shell::WaitCursor wait;
            outcome = write(dialog->FileName().toStdString(), dialog->Separator().toStdString());
        }
        switch (outcome.kind) {
            case Outcome::Done:
                dialogs::MsgBox(QStringLiteral("Processo de exportação concluido!"),
                                dialogs::vbExclamation | dialogs::vbOKOnly, QString::fromUtf8(doneTitle));
                break;
            case Outcome::MissingFolder:
                dialogs::MsgBox(QStringLiteral("O Directório escolhido para a exportação, não existe."),
                                dialogs::vbInformation | dialogs::vbOKOnly);
                break;
            case Outcome::Refused:
                dialogs::MsgBox(QString::fromUtf8(kRefusedText), dialogs::vbCritical | dialogs::vbOKOnly);
                break;
            case Outcome::Failed:
                dialogs::MsgBox(QStringLiteral("Erro:%1 %2")
                                    .arg(outcome.number)
                                    .arg(shell::ClerkReason(outcome.number, outcome.description.toStdString(), {},
                                                            "Exportação")));
                break;
        }
    }
    // Checked again because the dialog may have gone while the message box was open.
    if (keep) keep->Unload();
}

}  // namespace

void ExportaLista(const com::Ref<ado::Recordset>& rs) {
    Run(rs, "CorR", "Listagem de Guias Quillaros",
        [&](const std::string& path, const std::string& sep) { return WriteGuideList(rs, path, sep); });
}

void ExportaRelatorio(const com::Ref<ado::Recordset>& rs) {
    Run(rs, "CorG", "Relatório Resumo Serv Fundamentais", [&](const std::string& path, const std::string& sep) {
        // One report builder serves every line.
        com::Ref<_cls_Guia> guia = core::New<_cls_Guia>(Orvane_Quillar::CLSID_cls_Guia);
        return WriteReport(rs, path, sep, [&](int32_t nReq, int32_t nLinha, const std::string& s) {
            return guia->getRSServEspExport(nReq, nLinha, s);
        });
    });
}

}  // namespace exports

// Printing a saved guide: the printer chosen in the print-setup dialog
// becomes the process's default printer for the job, the saved guide is read
// back into a fresh guide service (CarregaDados) which prints it, and the
// previous default printer is restored on every path. The system's own
// default printer is never changed.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace guideform {

class GuiaDraft;

// The printer choice: the printers to choose from (in the printers
// collection's order) and the current default; the chosen printer's name,
// or nullopt for Cancel. The window side's print-setup dialog
// (frmEscolheImpressora.h) is installed with SetDialogoImpressora; tests
// replace it with SetEscolheImpressora (an empty one gives the dialog back).
// With neither, nobody can choose and the print is cancelled.
using EscolheImpressora =
    std::function<std::optional<QString>(const QStringList& impressoras, const QString& actual, QWidget* janela)>;
void SetEscolheImpressora(EscolheImpressora escolhe);
void SetDialogoImpressora(EscolheImpressora dialogo);

// The guide service's print result: its description when it reports a
// failure (ERRO_ID not 0), nullopt when the print succeeded.
std::optional<QString> FalhaImpressao(const QString& resultado);

// Imprime_Guias: chooses the printer, prints the saved guide, restores the
// default printer. A failure is shown to the clerk in one message: the one
// the print service reports (which says which copies printed when some
// did), or why the print could not start (a chosen printer that can no
// longer be printed on says which it is, the printer gone or the print
// service stopped, and that nothing was printed); the details are in the
// logs.
// Cancel prints nothing and says nothing.
void Imprime_Guias(GuiaDraft& guia, QWidget* janela);

}  // namespace guideform

// The print-setup dialog of the guide print (guide_print.h): a list of the
// printers with OK and Cancel. The application object installs it as the
// guide print's printer choice (app/application.h).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace guideform {

// Shows the printers (in the printers collection's order) with the current
// default selected, over `janela`; the chosen printer's name, or nullopt for
// Cancel.
std::optional<QString> DialogoImpressora(const QStringList& impressoras, const QString& actual, QWidget* janela);

}  // namespace guideform

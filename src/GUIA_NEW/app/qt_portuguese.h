// The program speaks Portuguese of Portugal whatever the machine's locale
// is: Qt's own dialogs (the file dialogs of the exports, the backup and the
// import; the buttons Qt names itself) take Qt's
// Portuguese catalogues, and the program's default locale is Portugal's.
//
// Qt ships a European Portuguese catalogue that is older and smaller than
// its Brazilian one (Debian: qt6-translations-l10n). The catalogues are
// layered: the Brazilian one under the European one, and on top a short
// list of our own for the words the clerk meets in those dialogs where the
// two catalogues give Brazilian wording or nothing; the same layer gives the
// multi-line boxes' right-click menu the one-line boxes' words.
#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

namespace app {

// Portuguese, Portugal.
QLocale ProgramLocale();

// Before the application object is made: Qt's system locale, whose dates
// Qt's file dialogs show, takes Portugal's dates (LC_TIME), unless LC_ALL
// names a locale for everything. Numbers are left as the machine has them.
void PreparePortugueseDates();

// Makes ProgramLocale the default locale and installs the catalogues on the
// application (they live as long as it does). Returns false when Qt's
// Portuguese catalogues are not installed (the dialogs then stay in
// English); the program's own texts do not depend on them.
bool InstallPortuguese(QCoreApplication& app);

// The folder where Qt's catalogues are looked for.
QString QtCataloguesFolder();

}  // namespace app

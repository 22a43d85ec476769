#include "app/qt_portuguese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

namespace app {

namespace {

// Our wording for the texts of Qt's dialogs that the clerk meets and that
// Qt's catalogues leave in Brazilian Portuguese, in English or misspelt.
struct Wording {
    const char* context;
    const char* source;
    const char* text;
};

constexpr Wording kWording[] = {
    // The file dialogs.
    {"QFileDialog", "Files of type:", "Ficheiros do tipo:"},
    {"QFileDialog", "Files", "Ficheiros"},
    {"QFileDialog", "File Folder", "Pasta de ficheiros"},
    // The type column of the file dialogs' list names a folder so.
    {"QAbstractFileIconProvider", "Folder", "Pasta"},
    {"QFileDialog", "Change to list view mode", "Mostrar em lista"},
    {"QFileDialog", "Change to detail view mode", "Mostrar com detalhes"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Tem a certeza de que quer apagar '%1'?"},
    // The buttons Qt names itself (the file dialogs, the printer choice).
    {"QPlatformTheme", "Save", "Gravar"},
};

class OurWording : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (!context || !source) return QString();
        for (const Wording& w : kWording)
            if (std::strcmp(w.context, context) == 0 && std::strcmp(w.source, source) == 0)
                return QString::fromUtf8(w.text);
        return QString();
    }
};

// Loads one catalogue of Qt's folder and installs it; false when absent.
bool Install(QCoreApplication& app, const QString& name) {
    auto* t = new QTranslator(&app);
    if (!t->load(name, QtCataloguesFolder())) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    return true;
}

}  // namespace

void PreparePortugueseDates() {
    if (qEnvironmentVariableIsEmpty("LC_ALL")) qputenv("LC_TIME", "pt_PT.UTF-8");
}

QLocale ProgramLocale() { return QLocale(QLocale::Portuguese, QLocale::Portugal); }

QString QtCataloguesFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool InstallPortuguese(QCoreApplication& app) {
    QLocale::setDefault(ProgramLocale());
    // The last installed is asked first: Brazilian under European under ours.
    bool any = Install(app, QStringLiteral("qtbase_pt_BR"));
    for (const char* base : {"qtbase", "qt"}) {
        auto* t = new QTranslator(&app);
        if (t->load(ProgramLocale(), QString::fromLatin1(base), QStringLiteral("_"), QtCataloguesFolder())) {
            QCoreApplication::installTranslator(t);
            any = true;
        } else {
            delete t;
        }
    }
    if (any) QCoreApplication::installTranslator(new OurWording(&app));
    return any;
}

}  // namespace app

#include "app/qt_portuguese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>
#include <utility>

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

// The multi-line boxes' right-click menu (Qt's context QWidgetTextControl)
// takes the one-line boxes' words (QLineEdit) for the same entries. The
// European catalogue words that menu only under the name its class had in
// Qt 4, so that the Brazilian catalogue beneath would name it ("Recortar",
// "Excluir", "Selecionar tudo").
struct SameWords {
    const char* context;
    const char* as;
};

constexpr SameWords kSameWords[] = {{"QWidgetTextControl", "QLineEdit"}};

class OurWording : public QTranslator {
public:
    // `catalogues`: Qt's, in the order they were installed.
    OurWording(QObject* parent, QList<const QTranslator*> catalogues)
        : QTranslator(parent), catalogues_(std::move(catalogues)) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        if (!context || !source) return QString();
        for (const Wording& w : kWording)
            if (std::strcmp(w.context, context) == 0 && std::strcmp(w.source, source) == 0)
                return QString::fromUtf8(w.text);
        // Asked as Qt asks them: the last installed first.
        for (const SameWords& same : kSameWords) {
            if (std::strcmp(same.context, context) != 0) continue;
            for (auto c = catalogues_.crbegin(); c != catalogues_.crend(); ++c) {
                const QString text = (*c)->translate(same.as, source, disambiguation, n);
                if (!text.isEmpty()) return text;
            }
        }
        return QString();
    }

private:
    const QList<const QTranslator*> catalogues_;
};

// Installs a catalogue that loaded and notes it in `installed`; deletes one
// that did not (absent from Qt's folder).
void Install(QTranslator* t, bool loaded, QList<const QTranslator*>& installed) {
    if (!loaded) {
        delete t;
        return;
    }
    QCoreApplication::installTranslator(t);
    installed << t;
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
    QList<const QTranslator*> installed;
    auto* brazilian = new QTranslator(&app);
    Install(brazilian, brazilian->load(QStringLiteral("qtbase_pt_BR"), QtCataloguesFolder()), installed);
    for (const char* base : {"qtbase", "qt"}) {
        auto* t = new QTranslator(&app);
        Install(t, t->load(ProgramLocale(), QString::fromLatin1(base), QStringLiteral("_"), QtCataloguesFolder()),
                installed);
    }
    if (installed.isEmpty()) return false;
    QCoreApplication::installTranslator(new OurWording(&app, installed));
    return true;
}

}  // namespace app

/*
 * Holds the table of versions an earlier database may come from and the path checks made before an
 * import. CheckImport runs its checks in a fixed order and returns the first that fails;
 * ImportCheckText and ImportCheckTitle turn that result into the message box the dialog shows.
 */
#include "maintenance/import_choice.h"

#include "maintenance/database_maintenance.h"
#include "shell/Module1.h"

namespace maintenance {

// The dialog passes the version list's current index straight into this table, so rows must stay
// in list order.
const std::array<ImportVersion, 7> kImportVersions = {{
    {"5.3.8", "05083", "Tarvelas200_5_3_8.mdb"},
    {"5.3.9", "0509", "Tarvelas200_5_3_9.mdb"},
    {"5.3.10", "0510", "Tarvelas200_5_3_10.mdb"},
    {"5.3.11", "0511", "Tarvelas200_5_3_11.mdb"},
    {"5.3.12", "0512", "Tarvelas200_5_3_12.mdb"},
    {"5.3.13", "0513", "Tarvelas200_5_3_13.mdb"},
    {"5.3.14", "0514", "Tarvelas200_5_3_14.mdb"},
}};

ImportCheck CheckImport(const std::string& path, int versionIndex, const std::string& liveDatabase) {
    if (Module1::FileStatus(path) == -1) return ImportCheck::Missing;
    // A path that is missing is reported as missing before the index is checked; an index outside
    // the table, such as -1 from an empty list, counts as a wrong version.
    if (versionIndex < 0 || versionIndex >= static_cast<int>(kImportVersions.size())) return ImportCheck::WrongVersion;
    const QString required = QString::fromUtf8(kImportVersions[versionIndex].fileName);
    // Matches anywhere in the path: for index 6, "/d/TARVELAS200_5_3_14.mdb" passes, and so would
    // a folder bearing that name.
    if (!QString::fromStdString(path).contains(required, Qt::CaseInsensitive)) return ImportCheck::WrongVersion;
    // With no live database path known, the identity check is skipped.
    if (!liveDatabase.empty() && SameFile(path, liveDatabase)) return ImportCheck::LiveDatabase;
    return ImportCheck::Ok;
}

QString ImportCheckText(ImportCheck check) {
    switch (check) {
        case ImportCheck::Missing: return QStringLiteral("Verifique se o caminho ou o ficheiro em causa existem.");
        case ImportCheck::WrongVersion:
            return QStringLiteral("O ficheiro seleccionado, não vorezavonde à versão de importação pretendida.");
        case ImportCheck::LiveDatabase:
            return QStringLiteral(
                "O ficheiro seleccionado é a base de dados da aplicação e não pode ser importado sobre si próprio.");
        case ImportCheck::Ok: break;
    }
    // Ok has no message, so it gives an empty text.
    return {};
}

QString ImportCheckTitle(ImportCheck check) {
    return check == ImportCheck::Missing ? QStringLiteral("Importação de informação")
                                         : QStringLiteral("Importação de Dados");
}

}  // namespace maintenance

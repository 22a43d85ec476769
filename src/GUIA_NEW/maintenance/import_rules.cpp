/*
 * Holds the import dialog's rules, without a window: which earlier-version file may be imported,
 * which folder the dialog opens on and remembers, how the folder tree walks and orders folders,
 * and which mounted volumes the drive list offers. CheckImport gives an ImportCheck, which
 * ImportCheckText and ImportCheckTitle turn into the user's message. The start folder falls back
 * from the remembered folder to documents, then home. MountedVolumes feeds RealVolumes, which
 * filters each volume through IsRealVolume and keeps each mount point once.
 */
#include "maintenance/import_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>

#include "com/settings.h"
#include "maintenance/maintenance_commands.h"
#include "core/Module1_core.h"

namespace maintenance {

// Each fileName is the text CheckImport looks for in the chosen path, at the same index as the
// list's entry.
const std::array<ImportVersion, 7> kImportVersions = {{
    {"5.3.8", "05083", "Tarvelas200_5_3_8.mdb"},
    {"5.3.9", "0509", "Tarvelas200_5_3_9.mdb"},
    {"5.3.10", "0510", "Tarvelas200_5_3_10.mdb"},
    {"5.3.11", "0511", "Tarvelas200_5_3_11.mdb"},
    {"5.3.12", "0512", "Tarvelas200_5_3_12.mdb"},
    {"5.3.13", "0513", "Tarvelas200_5_3_13.mdb"},
    {"5.3.14", "0514", "Tarvelas200_5_3_14.mdb"},
}};

// Existence is checked first, so a missing file is reported as Missing even when the index is also
// wrong. For example, ".../Tarvelas200_5_3_14.mdb" passes with index 6 but fails with index 5,
// since "Tarvelas200_5_3_13.mdb" is not in it.
ImportCheck CheckImport(const std::string& path, int versionIndex, const std::string& liveDatabase) {
    if (Module1::FileStatus(path) == -1) return ImportCheck::Missing;
    // An index outside the table is a WrongVersion rather than a read past the array.
    if (versionIndex < 0 || versionIndex >= static_cast<int>(kImportVersions.size())) return ImportCheck::WrongVersion;
    const QString required = QString::fromUtf8(kImportVersions[versionIndex].fileName);
    if (!QString::fromStdString(path).contains(required, Qt::CaseInsensitive)) return ImportCheck::WrongVersion;
    // An empty live database path skips the identity check.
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
    // Ok, and any value not listed, gives an empty text.
    return {};
}

QString ImportCheckTitle(ImportCheck check) {
    return check == ImportCheck::Missing ? QStringLiteral("Importação de informação")
                                         : QStringLiteral("Importação de Dados");
}

// ---------------------------------------------------------------- where to look

namespace {

constexpr const char* kLastImportKey = "Importacao/UltimaPasta";

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

}  // namespace

bool IsInFolder(const QString& path, const QString& folder) {
    // The root is matched apart because folder + "/" would give "//". Elsewhere "/home" matches
    // "/home/u" but not "/homework".
    if (folder == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QString NearestFolder(const QString& path) {
    QString folder = QDir::cleanPath(path);
    // Climbs one parent at a time: "/a/b/gone" becomes "/a/b" when that is a folder. When the
    // parent of a path is the path itself, the climb ends at the root.
    while (!IsFolder(folder)) {
        const QString up = QFileInfo(folder).path();
        if (up == folder) return QDir::rootPath();  // no way up is a folder
        folder = up;
    }
    return folder;
}

QStringList FolderWay(const QString& root, const QString& folder) {
    // With root "/media/usb" and folder "/media/usb/a/b", the way is "/media/usb", "/media/usb/a",
    // "/media/usb/a/b". A folder outside root starts from "/".
    const QString top = IsInFolder(folder, root) ? root : QDir::rootPath();
    QStringList way{top};
    const QString below = QDir(top).relativeFilePath(folder);
    // "." means the folder is the top itself.
    if (below.isEmpty() || below == QLatin1String(".")) return way;
    QString path = top;
    for (const QString& name : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path = QDir(path).filePath(name);
        way << path;
    }
    return way;
}

bool FolderOrder(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    // "a" and "A" tie without case, so the case-sensitive compare puts "A" first. This keeps the
    // order strict for std::sort.
    return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
}

QStringList SubFolders(const QString& folder) {
    // Without QDir::Hidden, hidden folders are not listed.
    QStringList names = QDir(folder).entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(names.begin(), names.end(), FolderOrder);
    return names;
}

QString ImportStartFolder(const QString& lastImport, const QString& documents, const QString& home) {
    // A relative remembered folder is made absolute against the current directory. Home is taken
    // as given, without a check.
    for (const QString& folder : {lastImport, documents})
        if (IsFolder(folder)) return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return QDir::cleanPath(home);
}

QString ImportStartFolder() {
    return ImportStartFolder(LastImportFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                             QDir::homePath());
}

QString ProgramSettingsPath() { return QString::fromStdString(Module1::ChoicesPath()); }

QString LastImportFolder() {
    const QSettings settings(ProgramSettingsPath(), QSettings::IniFormat);
    return settings.value(QLatin1String(kLastImportKey)).toString();
}

void RememberImportFolder(const QString& folder) {
    // The settings folder is created first, so that sync can write the file.
    QDir().mkpath(QFileInfo(ProgramSettingsPath()).absolutePath());
    QSettings settings(ProgramSettingsPath(), QSettings::IniFormat);
    settings.setValue(QLatin1String(kLastImportKey), folder);
    settings.sync();
}

bool IsRealVolume(const Volume& v) {
    // "/" is accepted once it is ready and a folder, before the type and area checks.
    if (!v.ready || !v.folder || v.rootPath.isEmpty()) return false;
    if (v.rootPath == QLatin1String("/")) return true;
    static const char* const kNotFiles[] = {"tmpfs", "ramfs", "devtmpfs", "proc", "sysfs", "squashfs", "overlay"};
    for (const char* type : kNotFiles)
        if (v.fileSystemType == type) return false;
    for (const char* area : {"/boot", "/proc", "/sys", "/dev", "/snap", "/var/lib"})
        if (IsInFolder(v.rootPath, QLatin1String(area))) return false;
    // Removable media are mounted under /run/media/<user>; the rest of /run
    // is the system's.
    if (IsInFolder(v.rootPath, QStringLiteral("/run")) && !IsInFolder(v.rootPath, QStringLiteral("/run/media")))
        return false;
    // "/dev/sdb1" is a disk; "//server/share" and "host:/export" are shares; any other device is
    // refused.
    const bool disk = v.device.startsWith("/dev/");
    const bool share = v.device.startsWith("//") || (v.device.contains(":/") && !v.device.startsWith("/"));
    return disk || share;
}

std::vector<Volume> RealVolumes(const std::vector<Volume>& mounted) {
    std::vector<Volume> real;
    for (const Volume& v : mounted) {
        if (!IsRealVolume(v)) continue;
        // Of two mounts on the same point, the first in the list is kept.
        const bool seen = std::any_of(real.begin(), real.end(), [&](const Volume& r) { return r.rootPath == v.rootPath; });
        if (!seen) real.push_back(v);
    }
    // Stable sort by case-sensitive path after "/": "/media/b", "/", "/home" becomes "/", "/home",
    // "/media/b".
    std::stable_sort(real.begin(), real.end(), [](const Volume& a, const Volume& b) {
        const bool aRoot = a.rootPath == QLatin1String("/");
        const bool bRoot = b.rootPath == QLatin1String("/");
        if (aRoot != bRoot) return aRoot;
        return a.rootPath < b.rootPath;
    });
    return real;
}

std::vector<Volume> MountedVolumes() {
    std::vector<Volume> volumes;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid()) continue;
        volumes.push_back({s.rootPath(), s.device(), s.fileSystemType(), s.name(), s.isReady(), IsFolder(s.rootPath())});
    }
    return volumes;
}

QString VolumeText(const Volume& v) {
    // Gives, for example, "/media/usb [STICK]".
    return v.name.isEmpty() ? v.rootPath : v.rootPath + QStringLiteral(" [") + v.name + QLatin1Char(']');
}

}  // namespace maintenance

// The import dialog's choices and checks, without a window: the versions an
// earlier database may come from, and whether a path may be imported as one.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <string>
#include <vector>

namespace maintenance {

struct ImportVersion {
    const char* item;      // as the version list shows it
    const char* code;      // as the library's import takes it
    const char* fileName;  // the name the source file must contain
};

// In list order; the last one is selected when the dialog opens.
extern const std::array<ImportVersion, 7> kImportVersions;
inline constexpr int kDefaultImportVersion = 6;

enum class ImportCheck {
    Ok,
    Missing,       // no such file (a folder included)
    WrongVersion,  // the name does not contain the version's file name
    LiveDatabase,  // the program's own database
};

// The checks, in order, of the path typed or picked for the version at
// `versionIndex` of the list: the file exists (an empty file passes), its
// path contains the version's file name without regard to case, and it is
// not the live database (by file identity).
ImportCheck CheckImport(const std::string& path, int versionIndex, const std::string& liveDatabase);

// The message and title that tell the user a check failed.
QString ImportCheckText(ImportCheck check);
QString ImportCheckTitle(ImportCheck check);

// ---------------------------------------------------------------- where to look

// The folder the dialog opens on: the folder of the last import while it is
// still a folder, else the documents folder, else the home folder.
QString ImportStartFolder(const QString& lastImport, const QString& documents, const QString& home);
// The same with the folder remembered by RememberImportFolder and the
// user's documents and home folders.
QString ImportStartFolder();

// The folder of the last import, kept in the program's own settings file
// (ProgramSettingsPath) and not in the shared settings file, which the
// program only reads.
QString LastImportFolder();
void RememberImportFolder(const QString& folder);
// The program's own choices file, Module1::ChoicesPath (Quillaros.ini in the data folder).
QString ProgramSettingsPath();

// `path` is `folder` or lies inside it (both absolute and clean).
bool IsInFolder(const QString& path, const QString& folder);

// The folders the folder tree shows on the way to `folder`: `root` (its
// drive's root) first, then each folder down to `folder` itself. A folder
// outside `root` is shown from the file system's root.
QStringList FolderWay(const QString& root, const QString& folder);
// The folders inside `folder` the tree lists, by name (hidden ones left out),
// in FolderOrder.
QStringList SubFolders(const QString& folder);
// `path` where it is a folder, else the nearest folder of its way that is
// (one removed since the tree listed it): at last the file system's root.
QString NearestFolder(const QString& path);
// The order of the tree's folders: by name without regard to case, then
// with it, so that two names never tie.
bool FolderOrder(const QString& a, const QString& b);

// A mounted volume, as the drive list considers it.
struct Volume {
    QString rootPath;  // where it is mounted
    QByteArray device;
    QByteArray fileSystemType;
    QString name;        // its label, may be empty
    bool ready = false;  // mounted and readable
    bool folder = false; // its root is a folder (not a file mounted alone)
};

// A volume a file may be imported from: the system's own volume ("/"), a
// disk or stick (a device under /dev) or a network share, ready and mounted
// on a folder; not a memory or system file system, a package image or the
// start-up partition.
bool IsRealVolume(const Volume& v);
// The real volumes among the mounted ones, "/" first, then by mount point,
// each once.
std::vector<Volume> RealVolumes(const std::vector<Volume>& mounted);
// The mounted volumes of the machine.
std::vector<Volume> MountedVolumes();
// As the drive list shows a volume: its mount point, and its label in
// brackets when it has one.
QString VolumeText(const Volume& v);

}  // namespace maintenance

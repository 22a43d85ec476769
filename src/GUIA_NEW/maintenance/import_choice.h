// The import dialog's choices and checks, without a window: the versions an
// earlier database may come from, and whether a path may be imported as one.
#pragma once

#include <QString>

#include <array>
#include <string>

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

}  // namespace maintenance

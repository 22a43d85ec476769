// quillar-mkdb PATH [PASSWORD]
//
// Creates the delivered database at PATH: the file with the verifier of the
// password, every table and the stored query, the reference and rule rows and
// the factory settings row. Without PASSWORD the database password is the one
// the settings file gives (key DBPassword of section Quillaro, in the file
// program and library read), else its default.
//
// Never overwrites: an existing PATH is refused and left untouched. On any
// failure the half-made file is removed. Exit status: 0 done, 1 failure,
// 2 wrong usage.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "ado/ado.h"
#include "com/object.h"
#include "com/settings.h"
#include "records/mdl_Biz.h"
#include "records/schema.h"
#include "vb/ini.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage = "Utilização: quillar-mkdb CAMINHO [PALAVRA-PASSE]\n";

std::string PasswordFromSettings() {
    const std::string ini = com::settings::IniPath();
    std::error_code ec;
    if (!fs::exists(ini, ec)) return com::settings::kDefaultDbPassword;
    return vb::GetPrivateProfileString(com::settings::kSection, "DBPassword", com::settings::kDefaultDbPassword,
                                       ini, 400);
}

// Removes the database file and the files SQLite keeps beside it.
void RemoveHalfMade(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
}

// Fills the newly created file: schema, rows, permissions.
void FillDatabase(const std::string& path, const std::string& password) {
    {
        com::Ref<ado::Connection> conn = ado::Connection::New();
        conn->Open("Data Source=" + path + ";Jet OLEDB:Database Password=" + password + ";");
        oq::CreateSchema(*conn);
        oq::InTransaction(conn, [&] {
            oq::InsertFactorySettings(*conn);
            oq::InsertReferenceAndRuleRows(*conn);
        });
        conn->Close();
    }
    // Owner-only, whatever the process's umask.
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0)
        throw std::system_error(errno, std::generic_category(), "chmod");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2 || argc > 3 || argv[1][0] == '\0') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string path = argv[1];

    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) {
        std::fprintf(stderr, "quillar-mkdb: o ficheiro %s já existe e não é substituído.\n", path.c_str());
        return 1;
    }

    bool created = false;
    try {
        const std::string password = argc == 3 ? std::string(argv[2]) : PasswordFromSettings();
        // Both travel inside a connection string, where ";" ends a value.
        if (path.find(';') != std::string::npos || password.find(';') != std::string::npos) {
            std::fputs("quillar-mkdb: o caminho e a palavra-passe não podem conter \";\".\n", stderr);
            return 1;
        }
        // CreateDatabase itself refuses an existing file, so a file that
        // appeared meanwhile is never taken for ours and never removed.
        ado::CreateDatabase(path, password);
        created = true;
        FillDatabase(path, password);
    } catch (const com::Error& e) {
        if (created) RemoveHalfMade(path);
        std::fprintf(stderr, "quillar-mkdb: não foi possível criar a base de dados %s: %s\n", path.c_str(),
                     e.description().c_str());
        return 1;
    } catch (const std::exception& e) {
        if (created) RemoveHalfMade(path);
        std::fprintf(stderr, "quillar-mkdb: não foi possível criar a base de dados %s: %s\n", path.c_str(),
                     e.what());
        return 1;
    }
    std::printf("Base de dados criada: %s\n", path.c_str());
    return 0;
}

// quillar-mkdb [--] PATH [PASSWORD]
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
#include <vector>

#include "ado/ado.h"
#include "cli.h"
#include "com/object.h"
#include "com/settings.h"
#include "records/mdl_Biz.h"
#include "records/schema.h"
#include "vb/ini.h"

namespace fs = std::filesystem;

namespace {

const quillar::cli::Command kCommand{
    "quillar-mkdb",
    "usage: quillar-mkdb [--] PATH [PASSWORD]\n"
    "Creates a new database at PATH with every table, the reference and rule data and the\n"
    "factory settings; an existing PATH is never replaced. Without PASSWORD the database\n"
    "password is the settings file's DBPassword, else the default. Put \"--\" before a PATH\n"
    "or PASSWORD that starts with \"-\".\n",
    1, 2};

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
    std::vector<std::string> operands;
    if (auto status = quillar::cli::Parse(kCommand, argc, argv, operands)) return *status;
    if (operands[0].empty()) return quillar::cli::Usage(kCommand, false);
    const std::string path = operands[0];

    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) {
        std::fprintf(stderr, "quillar-mkdb: o ficheiro %s já existe e não é substituído.\n", path.c_str());
        return 1;
    }

    bool created = false;
    try {
        const std::string password = operands.size() == 2 ? operands[1] : PasswordFromSettings();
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

// scripts/start (the set-up and start that ends scripts/run) and the
// program's start without a graphical session: the data folder is set up
// from the settings file, the database the settings name is made only when
// absent, and a machine without a display gets a plain message and status 2.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = OQ_BIN_DIR;
const std::string kBuild = fs::path(OQ_BIN_DIR).parent_path().string();
const std::string kNoDisplayText = "não foi possível abrir uma sessão gráfica";

struct Outcome {
    int status;
    std::string out;  // standard output and error
};

Outcome Shell(const std::string& command) {
    Outcome r{-1, {}};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// scripts/start on a machine without a display, with its data folder in `home`.
Outcome StartWithoutDisplay(const testsupport::TempDir& home) {
    return Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM QUILLAROS_HOME=" + Quote(home.path().string()) +
                 " QUILLAROS_REGISTRY=" + Quote(home.file("classes.reg")) + " QUILLAROS_BUILD=" + Quote(kBuild) + " " +
                 Quote(std::string(OQ_SOURCE_DIR) + "/scripts/start"));
}

std::string Settings(const std::string& conn) {
    return "[Quillaro]\nConn=" + conn + "\nDBPassword=QRW7315\n";
}

}  // namespace

TEST(StartScript, WithoutDisplayItSetsUpThenSaysSoAndEndsWithStatusTwo) {
    testsupport::TempDir home;
    const Outcome r = StartWithoutDisplay(home);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("precisa de uma sessão gráfica"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("A configuração está feita"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Aborted"), std::string::npos) << r.out;

    // Set up: the classes, the settings file (the folder with its separator)
    // and the database it names.
    EXPECT_TRUE(fs::exists(home.file("classes.reg")));
    const std::string ini = testsupport::ReadFile(home.path() / "Orvane_Quillar.Ini");
    EXPECT_NE(ini.find("\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + home.file("Tarvelas200_5_3_13.mdb") + "\n"),
              std::string::npos)
        << ini;
    EXPECT_NE(ini.find("\nDirBD=" + home.path().string() + "/\n"), std::string::npos) << ini;
    EXPECT_TRUE(fs::exists(home.file("Tarvelas200_5_3_13.mdb")));
    EXPECT_EQ(fs::status(home.file("Orvane_Quillar.Ini")).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Run again: nothing is replaced.
    const auto iniTime = fs::last_write_time(home.file("Orvane_Quillar.Ini"));
    const auto dbTime = fs::last_write_time(home.file("Tarvelas200_5_3_13.mdb"));
    EXPECT_EQ(StartWithoutDisplay(home).status, 2);
    EXPECT_EQ(fs::last_write_time(home.file("Orvane_Quillar.Ini")), iniTime);
    EXPECT_EQ(fs::last_write_time(home.file("Tarvelas200_5_3_13.mdb")), dbTime);
}

TEST(StartScript, MakesTheDatabaseTheSettingsNameOnlyWhenAbsent) {
    struct Case {
        const char* what;
        std::string conn;        // Conn of the settings file; {} stands for the folder
        const char* made;        // the file expected made, "" for none
    };
    const std::vector<Case> cases = {
        {"another name", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source={}/Outra.mdb", "Outra.mdb"},
        {"key in other case, blanks, quoted", "provider=x; data  SOURCE = \"{}/Com espaço.mdb\" ;", "Com espaço.mdb"},
        {"the last Data Source counts", "Data Source={}/Primeira.mdb;Data Source={}/Segunda.mdb", "Segunda.mdb"},
        {"no Data Source", "Provider=Microsoft.Jet.OLEDB.4.0", ""},
    };
    for (const Case& c : cases) {
        testsupport::TempDir home;
        std::string conn = c.conn;
        for (size_t at; (at = conn.find("{}")) != std::string::npos;) conn.replace(at, 2, home.path().string());
        testsupport::WriteFile(home.path() / "Orvane_Quillar.Ini", Settings(conn));
        const Outcome r = StartWithoutDisplay(home);
        EXPECT_EQ(r.status, 2) << c.what << "\n" << r.out;
        EXPECT_FALSE(fs::exists(home.file("Tarvelas200_5_3_13.mdb"))) << c.what << ": only the database named";
        std::vector<std::string> made;
        for (const fs::directory_entry& e : fs::directory_iterator(home.path()))
            if (e.path().extension() == ".mdb") made.push_back(e.path().filename().string());
        if (*c.made) {
            EXPECT_EQ(made, std::vector<std::string>{c.made}) << c.what << "\n" << r.out;
        } else {
            EXPECT_TRUE(made.empty()) << c.what;
            EXPECT_NE(r.out.find("nenhuma base de dados foi criada"), std::string::npos) << c.what << "\n" << r.out;
        }
    }

    // A database already there is left as it is.
    testsupport::TempDir home;
    testsupport::WriteFile(home.path() / "Orvane_Quillar.Ini", Settings("Data Source=" + home.file("Minha.mdb")));
    testsupport::WriteFile(home.path() / "Minha.mdb", "not replaced");
    EXPECT_EQ(StartWithoutDisplay(home).status, 2);
    EXPECT_EQ(testsupport::ReadFile(home.path() / "Minha.mdb"), "not replaced");

    // So is an empty file, or a folder, in its place; the script says what
    // to do, and a new database is made once the clerk removed it.
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "an empty file");
        const std::string db = home.file("Minha.mdb");
        fs::remove_all(db);
        if (folder) fs::create_directory(db);
        else testsupport::WriteFile(db, "");
        const Outcome r = StartWithoutDisplay(home);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(folder ? "é uma pasta" : "está vazio (0 bytes)"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("cópia de segurança"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("corra de novo scripts/start"), std::string::npos) << r.out;
        EXPECT_EQ(folder ? fs::is_empty(db) : testsupport::ReadFile(db).empty(), true);
        fs::remove_all(db);
        EXPECT_EQ(StartWithoutDisplay(home).status, 2);
        EXPECT_EQ(testsupport::ReadFile(db).substr(0, 16), std::string("SQLite format 3", 16)) << "a new database";
    }
}

TEST(ProgramStart, WithoutAReachableDisplayItSaysSoAndEndsWithStatusTwo) {
    testsupport::TempDir home;
    // A display no server answers on.
    const Outcome r = Shell("env -u WAYLAND_DISPLAY DISPLAY=:65001 QT_QPA_PLATFORM=xcb QUILLAROS_HOME=" +
                        Quote(home.path().string()) + " " + Quote(kBin + "/Quillaros"));
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(kNoDisplayText), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Reinstalling"), std::string::npos) << r.out;
}

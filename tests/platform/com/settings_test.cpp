// The settings file's values as program and library take them: read once,
// and again whenever the file changed, moved, went or came.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "com/settings.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

class SettingsTest : public ::testing::Test {
protected:
    TempDir dir_;
    // Declared after dir_, so it is built once the temp directory exists, and it points the
    // settings home at that directory for the whole test.
    ScopedEnv home_{"QUILLAROS_HOME", dir_.path().string()};
    fs::path ini() const { return dir_.path() / "Orvane_Quillar.Ini"; }
    // Reads the settings anew on each call, so consecutive calls show whether a change in the file
    // was picked up.
    static std::string Conn() { return com::settings::Read().conn; }
};

TEST_F(SettingsTest, ValuesAndTheirDefaults) {
    // Section and key names in another case, CRLF line ends and blanks around DirBD's value are
    // all accepted, and with no password key the default password is given.
    WriteFile(ini(), "[quillaro]\r\nCONN=Data Source=a.mdb\r\nDirBD= /dados \r\n");
    com::settings::Values v = com::settings::Read();
    EXPECT_EQ(v.conn, "Data Source=a.mdb");
    EXPECT_EQ(v.dirBD, "/dados");
    EXPECT_EQ(v.password, "QRW7315");
    EXPECT_EQ(com::settings::ConnectionString(v), "Data Source=a.mdb;Jet OLEDB:Database Password=QRW7315;");

    // 450 characters of Conn come back as 399, the longest value kept.
    WriteFile(ini(), "[Quillaro]\nConn=" + std::string(450, 'c') + "\nDBPassword=Outra\n");
    v = com::settings::Read();
    EXPECT_EQ(v.conn, std::string(399, 'c'));
    EXPECT_EQ(v.password, "Outra");

    WriteFile(ini(), "[Quillaro]\nDirBD=/so/pasta\n");
    v = com::settings::Read();
    EXPECT_EQ(v.conn, "");
    EXPECT_EQ(com::settings::ConnectionString(v), "") << "no connection string without Conn";
}

TEST_F(SettingsTest, AChangedFileIsReadAgainEvenWithinTheSameClockTick) {
    // The same size, at once: the file's times may not differ, its bytes do.
    WriteFile(ini(), "[Quillaro]\nConn=Data Source=a.mdb\n");
    EXPECT_EQ(Conn(), "Data Source=a.mdb");
    EXPECT_EQ(Conn(), "Data Source=a.mdb");
    WriteFile(ini(), "[Quillaro]\nConn=Data Source=b.mdb\n");
    EXPECT_EQ(Conn(), "Data Source=b.mdb");
}

TEST_F(SettingsTest, AFileReplacedWithOldTimesIsReadAgain) {
    WriteFile(ini(), "[Quillaro]\nConn=Data Source=a.mdb\n");
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    // Both the access and the modification time are set to one fixed old moment, so the
    // replacement file can match them exactly.
    ASSERT_EQ(::utimensat(AT_FDCWD, ini().c_str(), old, 0), 0);
    EXPECT_EQ(Conn(), "Data Source=a.mdb");

    // Another file of the same size and the same times takes its place.
    const fs::path other = dir_.path() / "other.ini";
    WriteFile(other, "[Quillaro]\nConn=Data Source=z.mdb\n");
    ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), old, 0), 0);
    // The rename puts another file at the path with equal size and equal times, and its new value
    // must still be read.
    fs::rename(other, ini());
    EXPECT_EQ(Conn(), "Data Source=z.mdb");
}

TEST_F(SettingsTest, AFileThatGoesOrComesOrMovesIsFollowed) {
    EXPECT_EQ(Conn(), "") << "no file yet";
    WriteFile(ini(), "[Quillaro]\nConn=X\n");
    EXPECT_EQ(Conn(), "X");
    fs::remove(ini());
    EXPECT_EQ(Conn(), "");
    com::settings::Values v = com::settings::Read();
    EXPECT_EQ(v.password, "QRW7315");

    WriteFile(ini(), "[Quillaro]\nConn=X\n");
    TempDir elsewhere;
    WriteFile(elsewhere.path() / "Orvane_Quillar.Ini", "[Quillaro]\nConn=Y\n");
    {
        ScopedEnv moved("QUILLAROS_HOME", elsewhere.path().string());
        EXPECT_EQ(Conn(), "Y");
    }
    // Leaving the scope restores the first home, whose file still says X.
    EXPECT_EQ(Conn(), "X");
}

TEST_F(SettingsTest, WhatIsNotAFileGivesNoValuesAndNeverBlocks) {
    // A FIFO at the settings path has no writer, and reading it must give no values instead of
    // waiting.
    ASSERT_EQ(::mkfifo(ini().c_str(), 0600), 0);
    EXPECT_EQ(Conn(), "");
    fs::remove(ini());
    // A directory in the file's place is likewise taken as no file.
    fs::create_directory(ini());
    EXPECT_EQ(Conn(), "");
}

}  // namespace

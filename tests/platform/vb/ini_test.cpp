// INI reading and writing with the profile functions' rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support.h"
#include "vb/ini.h"

namespace {

class Ini : public testing::Test {
protected:
    void SetUp() override {
        longValue_ = std::string(440, 'x') + "0123456789";  // 450 characters
        // The file mixes CR LF lines, a comment, blanks around a key and value, double and single
        // quotes, an unmatched quote, two keys differing only in case, bytes outside ASCII, and a
        // second section named "quillaro" after "[Outro]".
        testsupport::WriteFile(path_,
                               "; settings of the program\r\n"
                               "[Quillaro]\r\n"
                               "  Conn = Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db.mdb  \r\n"
                               "DirBD=C:\\Dados\r\n"
                               "Empty=\r\n"
                               "Quoted=\"  spaced  \"\r\n"
                               "Single='x'\r\n"
                               "Half=\"open\r\n"
                               ";Commented=yes\r\n"
                               "Long=" + longValue_ + "\r\n"
                               "Dup=first\r\n"
                               "DUP=second\r\n"
                               "Local=A\xC3\xA7ores \xE7\r\n"
                               "[Outro]\r\n"
                               "DirBD=D:\\Outro\r\n"
                               "[quillaro]\r\n"
                               "Extra=second section\r\n");
    }

    // Get reads with the default "dflt" and a 400-character buffer unless told otherwise.
    std::string Get(std::string_view section, std::string_view key, std::string_view def = "dflt",
                    size_t buffer = 400) {
        return vb::GetPrivateProfileString(section, key, def, path_, buffer);
    }

    testsupport::TempDir dir_;
    // dir_ is declared first, so it is built before path_ is made from it.
    std::string path_ = dir_.file("Orvane_Quillar.Ini");
    std::string longValue_;
};

TEST_F(Ini, ReadsValuesWithTheProfileRules) {
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    } const cases[] = {
        {"Quillaro", "Conn", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db.mdb"},
        {"QUILLARO", "conn", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db.mdb"},
        {"Quillaro", "DirBD", "C:\\Dados"},
        {"Outro", "dirbd", "D:\\Outro"},
        {"Quillaro", "Empty", ""},
        {"Quillaro", "Quoted", "  spaced  "},
        {"Quillaro", "Single", "x"},
        {"Quillaro", "Half", "\"open"},
        {"Quillaro", "Dup", "first"},
        {"Quillaro", "Local", "A\xC3\xA7ores \xE7"},  // bytes pass through unchanged
        {"Quillaro", "Missing", "dflt"},
        {"Quillaro", "Commented", "dflt"},
        {"Quillaro", ";Commented", "dflt"},
        {"Nenhuma", "Conn", "dflt"},
        {"Quillaro", "Extra", "dflt"},  // only the first matching section is searched
        {"Outro", "Conn", "dflt"},
    };
    // Sections and keys match without regard to case, and blanks around the value are trimmed. One
    // pair of matching quotes is stripped, keeping the blanks inside, while a lone opening quote
    // stays. A line starting with ";" is never a key, the first of two duplicate keys is read, and
    // only the first matching section is searched.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(Get(c.section, c.key), c.expected);
    }
}

TEST_F(Ini, ValuesAreCutToTheBuffer) {
    // The buffer counts a terminator, so a buffer of n gives at most n - 1 characters: 399 from
    // 400, all 450 from 451, "C:\D" from 5 and nothing from 0. The default is cut in the same way.
    EXPECT_EQ(Get("Quillaro", "Long"), longValue_.substr(0, 399));
    EXPECT_EQ(Get("Quillaro", "Long", "", 451), longValue_);
    EXPECT_EQ(Get("Quillaro", "DirBD", "", 5), "C:\\D");
    EXPECT_EQ(Get("Quillaro", "DirBD", "", 0), "");
    EXPECT_EQ(Get("Nenhuma", "x", "abcdef", 4), "abc");
}

TEST_F(Ini, AbsentFileGivesTheDefault) {
    const std::string missing = dir_.file("none.ini");
    EXPECT_EQ(vb::GetPrivateProfileString("Quillaro", "Conn", "", missing), "");
    EXPECT_EQ(vb::GetPrivateProfileString("Quillaro", "Conn", "dflt", missing), "dflt");
    // When the file is absent, the default comes back with its trailing blanks trimmed.
    EXPECT_EQ(vb::GetPrivateProfileString("Quillaro", "Conn", "dflt  ", missing), "dflt");
}

TEST_F(Ini, WhatIsNotAFileGivesTheDefaultAtOnce) {
    // A pipe would block a reader for ever; a folder has no lines.
    const std::string pipe = dir_.file("pipe.ini");
    // mkfifo makes a named pipe at the path, and the read must return the default without waiting
    // for a writer.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(vb::GetPrivateProfileString("Quillaro", "Conn", "dflt", pipe), "dflt");
    EXPECT_EQ(vb::GetPrivateProfileString("Quillaro", "Conn", "dflt", dir_.path().string()), "dflt");
}

TEST_F(Ini, TheSameLookupInATextAlreadyRead) {
    // ProfileStringFromText applies the same rules to text already in memory, and it skips a UTF-8
    // byte order mark before the first section.
    const std::string text = testsupport::ReadFile(path_);
    for (const char* key : {"Conn", "DirBD", "Empty", "Quoted", "Long", "Dup", "Extra", "Absent"})
        EXPECT_EQ(vb::ProfileStringFromText(text, "Quillaro", key, "dflt"), Get("Quillaro", key)) << key;
    EXPECT_EQ(vb::ProfileStringFromText("\xEF\xBB\xBF[Quillaro]\nConn=X\n", "Quillaro", "Conn", ""), "X");
}

TEST_F(Ini, SectionWithoutTheKeyGivesAnEmptyDefault) {
    testsupport::WriteFile(path_, "[Quillaro]\nDirBD=C:\\Dados\n");
    EXPECT_EQ(Get("Quillaro", "Conn", ""), "");
    EXPECT_EQ(Get("Quillaro", "DirBD", ""), "C:\\Dados");  // LF line ends work too
}

TEST_F(Ini, WriteReplacesAddsAndCreates) {
    // Writing matches section and key without regard to case and replaces the value in place,
    // leaving the other keys as they were.
    ASSERT_TRUE(vb::WritePrivateProfileString("QUILLARO", "dirbd", "E:\\Novo", path_));
    EXPECT_EQ(Get("Quillaro", "DirBD"), "E:\\Novo");
    EXPECT_EQ(Get("Quillaro", "Conn"), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db.mdb");

    // A new key lands in its section, before the next one.
    ASSERT_TRUE(vb::WritePrivateProfileString("Outro", "Novo", "1", path_));
    EXPECT_EQ(Get("Outro", "Novo"), "1");
    const std::string text = testsupport::ReadFile(path_);
    // The new key follows "[Outro]" and comes before "[quillaro]", the section after it.
    EXPECT_LT(text.find("Novo=1"), text.find("[quillaro]"));
    EXPECT_GT(text.find("Novo=1"), text.find("[Outro]"));

    // A new section is appended.
    ASSERT_TRUE(vb::WritePrivateProfileString("Nova", "K", "V", path_));
    EXPECT_EQ(Get("Nova", "K"), "V");
    // The file keeps its CR LF line ends.
    EXPECT_EQ(testsupport::ReadFile(path_).find("\n[Nova]\r\nK=V\r\n") != std::string::npos, true);
}

TEST_F(Ini, WriteRemovesKeysAndSections) {
    // A missing value removes only the key, while a missing key removes the whole section.
    ASSERT_TRUE(vb::WritePrivateProfileString("Quillaro", "DirBD", std::nullopt, path_));
    EXPECT_EQ(Get("Quillaro", "DirBD"), "dflt");
    EXPECT_EQ(Get("Quillaro", "Empty"), "");
    ASSERT_TRUE(vb::WritePrivateProfileString("Outro", std::nullopt, std::nullopt, path_));
    EXPECT_EQ(Get("Outro", "DirBD"), "dflt");
    EXPECT_EQ(Get("Quillaro", "Conn"), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db.mdb");
}

TEST_F(Ini, WriteCreatesAMissingFile) {
    const std::string fresh = dir_.file("novo.ini");
    // A missing file is created with CR LF line ends. A path whose folder does not exist makes the
    // write return false.
    ASSERT_TRUE(vb::WritePrivateProfileString("Quillaro", "Conn", "x=1", fresh));
    EXPECT_EQ(testsupport::ReadFile(fresh), "[Quillaro]\r\nConn=x=1\r\n");
    EXPECT_FALSE(vb::WritePrivateProfileString("S", "K", "V", dir_.file("no/such/dir.ini")));
}

TEST_F(Ini, WriteKeepsLfLineEnds) {
    testsupport::WriteFile(path_, "[A]\nx=1\n");
    // A file with LF line ends keeps them for the added line.
    ASSERT_TRUE(vb::WritePrivateProfileString("A", "y", "2", path_));
    EXPECT_EQ(testsupport::ReadFile(path_), "[A]\nx=1\ny=2\n");
}

}  // namespace

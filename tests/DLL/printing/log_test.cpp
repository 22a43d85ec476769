// The printing log (where it goes, its lines, its turning over; it shows
// the user nothing) and the stored per-user print settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "printing/cls_Impressao.h"
#include "ruletables/GlobalFrameWork.h"
#include "printing/print_log.h"
#include "printing_fixture.h"
#include "vb/textfile.h"

namespace {

using namespace printingtest;
namespace fs = std::filesystem;

// Each test's log sits in the temporary folder the fixture sets as the library folder; Write hands
// WriteLog a mutable copy of the entry.
class LogTest : public PrintingTest {
protected:
    fs::path log() const { return dir_.path() / "Orvane_Quillar.log"; }
    void Write(const std::string& entry) {
        std::string e = entry;
        imp_->WriteLog(e);
    }
};

// With the fixture's fixed clock, every entry becomes the 20-byte stamp "dd-mm-yyyy hh:mm:ss" plus
// a tab, the entry and CRLF, written as CP1252. An empty entry still gets its own stamped line.
TEST_F(LogTest, OneTimeStampedLinePerEntryAndNoMessageBox) {
    Write("PrintCreatedPDF-Erro:Texto à mão");
    Write("");
    EXPECT_EQ(testsupport::ReadFile(log()),
              vb::ToCp1252("14-02-2026 09:30:05\tPrintCreatedPDF-Erro:Texto à mão\r\n14-02-2026 09:30:05\t\r\n"));
    EXPECT_FALSE(fs::exists(dir_.path() / "Orvane_Quillar.old"));
    // Error traps log; the caller tells the user what happened, once.
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

// The first write appends 26 bytes: a 20-byte stamp and tab, 4 for "kept" and 2 for CRLF. At
// exactly 2,000,000 bytes the log is kept. At 2,000,001 bytes it is moved to .old, which replaces
// the older copy, and the new log holds only the new line.
TEST_F(LogTest, TurnsOverOnlyAboveTwoMillionBytes) {
    const std::string full(2000000, 'a');
    testsupport::WriteFile(log(), full);
    Write("kept");
    EXPECT_EQ(fs::file_size(log()), 2000000u + 26);
    EXPECT_FALSE(fs::exists(dir_.path() / "Orvane_Quillar.old"));

    testsupport::WriteFile(dir_.path() / "Orvane_Quillar.old", "an older copy");
    testsupport::WriteFile(log(), full + "b");
    Write("new");
    EXPECT_EQ(testsupport::ReadFile(log()), "14-02-2026 09:30:05\tnew\r\n");
    EXPECT_EQ(testsupport::ReadFile(dir_.path() / "Orvane_Quillar.old"), full + "b");
}

// If the library folder does not exist, entries go to the "home" folder, which the fixture names
// through QUILLAROS_HOME. LogPath reports that same file.
TEST_F(LogTest, GoesToTheDataFolderWhenTheLibraryFolderTakesNoFiles) {
    GlobalFrameWork::SetLibraryFolder(dir_.file("no-such-folder"));
    Write("elsewhere");
    const fs::path data = dir_.path() / "home" / "Orvane_Quillar.log";
    EXPECT_NE(testsupport::ReadFile(data).find("\telsewhere\r\n"), std::string::npos);
    EXPECT_EQ(oq::printing::LogPath(), data.string());
}

// The access check shows the library's folder is writable. The log still goes to the data folder,
// and no file appears beside the library.
TEST_F(LogTest, GoesToTheUsersDataFolderAndNeverIntoTheLibrarysFolder) {
    GlobalFrameWork::SetLibraryFolder("");  // no folder set for tests: the library's folder takes files
    ASSERT_EQ(::access(OQ_LIB_DIR, W_OK), 0);
    const fs::path data = dir_.path() / "home" / "Orvane_Quillar.log";
    EXPECT_EQ(oq::printing::LogPath(), data.string());
    Write("no data folder");
    EXPECT_NE(testsupport::ReadFile(data).find("\tno data folder\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::path(OQ_LIB_DIR) / "Orvane_Quillar.log"));
}

// A folder with the log's name makes the write fail. It must neither throw nor show a message.
TEST_F(LogTest, AnEntryThatCannotBeWrittenIsLostQuietlyAndNeverRaises) {
    fs::create_directory(log());  // the log's name is taken by a folder
    EXPECT_NO_THROW(Write("lost"));
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

// The ini points at a database that does not exist. Messages from constructing the object are
// cleared so that only WriteLog's count. The 44 bytes are 20 for the stamp and tab, 22 for the
// entry and 2 for CRLF. FileSize gives -1 for a missing file.
TEST_F(LogTest, TheOlderPrintersLogTellsNobody) {
    fs::create_directories(dir_.path() / "home");
    testsupport::WriteFile(dir_.path() / "home" / "Orvane_Quillar.Ini", "[Quillaro]\r\nConn=Data Source=" +
                                                                              dir_.file("none.mdb") + "\r\n");
    auto q = com::MakeRef<cls_Impressao>();
    messages_.clear();
    std::string entry = "Param_Cabecalho-Erro:x";
    q->WriteLog(entry);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(testsupport::ReadFile(log()), "14-02-2026 09:30:05\tParam_Cabecalho-Erro:x\r\n");
    EXPECT_EQ(oq::printing::FileSize(log().string()), 44);
    EXPECT_EQ(oq::printing::FileSize(dir_.file("absent")), -1);
}

// Keys match without regard to case. A key present with an empty value gives "" instead of the
// fallback. A key found only in another section, or missing altogether, gives back the fallback
// converted to text, spaces kept. Both printing classes must agree and log nothing.
TEST_F(LogTest, StoredPrintSettings) {
    fs::create_directories(dir_.path() / "home");
    testsupport::WriteFile(dir_.path() / "home" / "OrvanewinZQV.ini",
                           "[Impressao]\r\nImpressora=HP LaserJet\r\nVazio=\r\n[Outra]\r\nMargem=5\r\n");
    auto q = com::MakeRef<cls_Impressao>();
    struct Case {
        std::string key;
        Variant fallback;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Impressora", Variant("x"), "HP LaserJet"}, {"impressora", Variant(), "HP LaserJet"},
        {"Vazio", Variant("x"), ""},                 {"Margem", Variant(int32_t{7}), "7"},  // another section's
        {"Nunca", Variant(), ""},                    {"Nunca", Variant("  padrão "), "  padrão "},
    };
    for (const Case& c : cases) {
        std::string key = c.key;
        Variant fallback = c.fallback;
        EXPECT_EQ(vb::CStr(imp_->getImpressaoSetting(key, fallback)), c.expected) << c.key;
        EXPECT_EQ(vb::CStr(q->getImpressaoSetting(key, fallback)), c.expected) << c.key;
    }
    EXPECT_TRUE(logLines().empty());
}

}  // namespace

// Windows-1252 texts and the text file writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "test_support.h"
#include "vb/textfile.h"
#include "vb_test_util.h"

using vbtest::ErrorOf;

namespace {

// ToCp1252 turns UTF-8 into one byte per character, and FromCp1252 turns those bytes back into the
// same UTF-8.
TEST(Cp1252, PortugueseLettersAndTheEuroRoundTrip) {
    const std::string utf8 = "Ação çã € º ª «»";
    const std::string bytes = vb::ToCp1252(utf8);
    EXPECT_EQ(bytes, "A\xE7\xE3o \xE7\xE3 \x80 \xBA \xAA \xAB\xBB");
    EXPECT_EQ(vb::FromCp1252(bytes), utf8);
}

// Each character the code page lacks becomes one '?', including a four-byte sequence outside the
// BMP.
TEST(Cp1252, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(vb::ToCp1252("漢 Ω x"), "? ? x");
    EXPECT_EQ(vb::ToCp1252("\xF0\x9F\x98\x80"), "?");  // an emoji outside the BMP
}

// All 256 bytes survive decoding and re-encoding. A byte with no character in the code page
// decodes to the control point of the same value, so it still maps back.
TEST(Cp1252, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(vb::ToCp1252(vb::FromCp1252(one)), one);
    }
    EXPECT_EQ(vb::FromCp1252("\x80\x8A\x9F"), "€ŠŸ");
    EXPECT_EQ(vb::FromCp1252("\x81"), "\xC2\x81");  // a hole of the code page
}

// A byte that is not UTF-8 is kept as it is, never turned into '?'.
TEST(Cp1252, BytesThatAreNotUtf8PassThrough) {
    EXPECT_EQ(vb::ToCp1252("A\xE7o"), "A\xE7o");
}

// Print ends its text with CR LF, Write adds nothing, and Print() alone writes an empty line.
// Append keeps the existing content, while Output empties the file first.
TEST(TextFile, WritesWindows1252LinesWithCrLf) {
    testsupport::TempDir dir;
    const std::string path = dir.file("export.txt");
    {
        vb::TextFileWriter f(path, vb::TextFileWriter::Mode::Output);
        f.Print("Olá;Açores;€ 5");
        f.Write("sem fim ");
        f.Print("ç");
        f.Print();
        f.Close();
        EXPECT_FALSE(f.IsOpen());
    }
    EXPECT_EQ(testsupport::ReadFile(path), "Ol\xE1;A\xE7ores;\x80 5\r\nsem fim \xE7\r\n\r\n");

    {
        vb::TextFileWriter f(path, vb::TextFileWriter::Mode::Append);
        f.Print("mais");
    }  // closed by the destructor
    EXPECT_EQ(testsupport::ReadFile(path), "Ol\xE1;A\xE7ores;\x80 5\r\nsem fim \xE7\r\n\r\nmais\r\n");

    vb::TextFileWriter f(path, vb::TextFileWriter::Mode::Output);
    f.Print("novo");
    f.Close();
    EXPECT_EQ(testsupport::ReadFile(path), "novo\r\n");
}

// A default-constructed writer is closed, so Print raises 52. A path under a missing folder raises
// 76 at open, and a path naming a folder raises 75.
TEST(TextFile, Errors) {
    testsupport::TempDir dir;
    vb::TextFileWriter closed;
    EXPECT_EQ(ErrorOf([&] { closed.Print("x"); }), 52);
    EXPECT_EQ(ErrorOf([&] { vb::TextFileWriter f(dir.file("no/such/x.txt"), vb::TextFileWriter::Mode::Output); }),
              76);
    EXPECT_EQ(ErrorOf([&] { vb::TextFileWriter f(dir.path().string(), vb::TextFileWriter::Mode::Output); }), 75);
}

TEST(TextFile, EachFailureHasItsNumberAndAPortugueseDescription) {
    testsupport::TempDir dir;
    // A folder that refuses new files: a read-only folder, or for root (whom
    // permissions do not refuse) the kernel's own folder of devices.
    testsupport::TempDir locked;
    std::filesystem::permissions(locked.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Permission bits do not stop root, so for root the case uses a kernel folder that refuses new
    // files.
    const std::string refused = ::geteuid() == 0 ? "/sys/quillaros.txt" : locked.file("x.txt");
    const struct {
        std::string path;
        int32_t number;
        const char* description;
    } cases[] = {
        {dir.file("no/such/x.txt"), 76, "Caminho não encontrado"},
        {dir.path().string(), 75, "Erro de acesso ao caminho/ficheiro"},
        {"", 52, "Nome ou número de ficheiro incorrecto"},
        {dir.file(std::string(300, 'n')), 52, "Nome ou número de ficheiro incorrecto"},
        {refused, 70, "Permissão negada"},
        {"/dev/full", 61, "Disco cheio"},  // a disk with no room left
    };
    // A large Print followed by Close makes sure data actually goes to the target, so the
    // "/dev/full" case fails while writing; the other cases fail at open.
    for (const auto& c : cases) {
        const com::Error e = testsupport::Raised([&] {
            vb::TextFileWriter f(c.path, vb::TextFileWriter::Mode::Output);
            f.Print(std::string(100000, 'x'));
            f.Close();
        });
        EXPECT_EQ(e.number(), c.number) << c.path;
        EXPECT_EQ(e.description(), c.description) << c.path;
    }
    std::filesystem::permissions(locked.path(), std::filesystem::perms::owner_all);
    // The system's errors the run time's numbers stand for.
    const std::pair<int, int32_t> numbers[] = {{ENOENT, 76}, {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70},
                                               {EROFS, 70},  {ENOSPC, 61},  {EDQUOT, 61}, {EIO, 57},
                                               {ENAMETOOLONG, 52}, {EISDIR, 75}, {EBUSY, 75}};
    // FileErrorNumber maps each errno to its run-time number; for example, ENOTDIR and ENOENT both
    // give 76 and EDQUOT gives 61 like ENOSPC.
    for (const auto& [errnum, number] : numbers) EXPECT_EQ(vb::FileErrorNumber(errnum), number) << errnum;
    // 53 and 57 must have texts of their own, different from the text given for 1.
    for (int32_t number : {53, 57}) EXPECT_NE(com::ErrorText(number), com::ErrorText(1)) << number;
}

}  // namespace

namespace {

// Only a regular file has a size. A missing path, a folder, a FIFO or an empty path gives -1, and
// none of them raises.
TEST(FileSize, TheSizeOfARegularFileElseMinusOneNeverRaising) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.path() / "a.txt", "12345");
    testsupport::WriteFile(dir.path() / "empty.txt", "");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    const struct {
        std::string path;
        int64_t size;
    } cases[] = {
        {dir.file("a.txt"), 5},       {dir.file("empty.txt"), 0}, {dir.file("absent"), -1},
        {dir.path().string(), -1},    {dir.file("pipe"), -1},     {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(vb::FileSize(c.path), c.size) << c.path;
}

}  // namespace

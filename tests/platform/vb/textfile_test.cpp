// Windows-1252 texts and the text file writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support.h"
#include "vb/textfile.h"
#include "vb_test_util.h"

using vbtest::ErrorOf;

namespace {

TEST(Cp1252, PortugueseLettersAndTheEuroRoundTrip) {
    const std::string utf8 = "Ação çã € º ª «»";
    const std::string bytes = vb::ToCp1252(utf8);
    EXPECT_EQ(bytes, "A\xE7\xE3o \xE7\xE3 \x80 \xBA \xAA \xAB\xBB");
    EXPECT_EQ(vb::FromCp1252(bytes), utf8);
}

TEST(Cp1252, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(vb::ToCp1252("漢 Ω x"), "? ? x");
    EXPECT_EQ(vb::ToCp1252("\xF0\x9F\x98\x80"), "?");  // an emoji outside the BMP
}

TEST(Cp1252, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(vb::ToCp1252(vb::FromCp1252(one)), one);
    }
    EXPECT_EQ(vb::FromCp1252("\x80\x8A\x9F"), "€ŠŸ");
    EXPECT_EQ(vb::FromCp1252("\x81"), "\xC2\x81");  // a hole of the code page
}

TEST(Cp1252, BytesThatAreNotUtf8PassThrough) {
    EXPECT_EQ(vb::ToCp1252("A\xE7o"), "A\xE7o");
}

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

TEST(TextFile, Errors) {
    testsupport::TempDir dir;
    vb::TextFileWriter closed;
    EXPECT_EQ(ErrorOf([&] { closed.Print("x"); }), 52);
    EXPECT_EQ(ErrorOf([&] { vb::TextFileWriter f(dir.file("no/such/x.txt"), vb::TextFileWriter::Mode::Output); }),
              76);
    EXPECT_EQ(ErrorOf([&] { vb::TextFileWriter f(dir.path().string(), vb::TextFileWriter::Mode::Output); }), 75);
}

}  // namespace

namespace {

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

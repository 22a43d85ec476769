// GlobalFrameWork: XML helpers, array procedures, report file names and
// writing; GlobalXML's special services of one line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "com/hooks.h"
#include "ruletables/GlobalFrameWork.h"
#include "ruletables/GlobalXML.h"
#include "test_support.h"
#include "vb/datetime.h"
#include "xml/dom.h"

namespace fs = std::filesystem;
using com::Array;
using com::Ref;
using com::Variant;
using com::VarType;
using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Wraps items in a one-dimensional array Variant; Texts checks that its lower bound is 0.
Variant List(std::vector<Variant> items) { return Variant(Array::FromList(std::move(items))); }

// A 1-D array as its texts, or "<Empty>" / "<not an array>".
std::vector<std::string> Texts(const Variant& v) {
    // Empty and non-arrays each become one marker, so results of every kind compare as vectors.
    if (v.isEmpty()) return {"<Empty>"};
    if (!v.isArray()) return {"<not an array>"};
    std::vector<std::string> out;
    const Array& a = v.array();
    EXPECT_EQ(a.dims(), 1);
    EXPECT_EQ(a.LBound(1), 0);
    for (int32_t i = a.LBound(1); i <= a.UBound(1); ++i) {
        const Variant& e = a.at(i);
        // Empty elements print as <Empty>, told apart from "".
        out.push_back(e.isEmpty() ? "<Empty>" : e.str());
    }
    return out;
}

// ---------------------------------------------------------------- arrays

TEST(Arrays, String2ArraySplitsAtEveryComma) {
    // Commas split with no trimming: an empty input gives Empty, not an array, while "," gives two
    // empty texts and a trailing comma a trailing empty element.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {"<Empty>"}},
        {",", {"", ""}},
        {"01", {"01"}},
        {"01,02", {"01", "02"}},
        {"01,,02", {"01", "", "02"}},
        {"01,", {"01", ""}},
        {" 01 , 02", {" 01 ", " 02"}},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(Texts(GlobalFrameWork::String2Array(in)), out);
    }
}

TEST(Arrays, Array2StringJoinsLeavingNoTraceOfLeadingEmptyTexts) {
    // Any non-array, even the text "01,02", joins to "". A leading "" or Empty leaves no comma, so
    // {"", "01"} gives "01", yet empties after the first text keep theirs: {Empty, "01", Empty}
    // gives "01,". Numbers join as their text.
    const std::vector<std::pair<Variant, std::string>> cases = {
        {Variant(), ""},
        {Variant("01,02"), ""},
        {Variant(int32_t{5}), ""},
        {List({"", "01"}), "01"},
        {List({"01", "", "02"}), "01,,02"},
        {List({"01"}), "01"},
        {List({Variant(), "01", Variant()}), "01,"},
        {List({int32_t{1}, int32_t{2}}), "1,2"},
        {List({}), ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Variant r = GlobalFrameWork::Array2String(cases[i].first);
        // Every case returns a String Variant, never Empty.
        ASSERT_TRUE(r.isString());
        EXPECT_EQ(r.str(), cases[i].second);
    }
    // An element that has no text raises in the caller.
    EXPECT_THROW(GlobalFrameWork::Array2String(List({"01", Variant(Ref<com::Object>(xml::DOMDocument::New()))})),
                 com::Error);
}

TEST(Arrays, InArrayComparesTextsExactlyAndNeverFails) {
    struct Case {
        Variant arr;
        std::string value;
        bool found;
    };
    // Elements compare as text, exactly and case by case: "2" misses "02", "c01" misses "C01",
    // while the number 15 matches "15". A non-array, even "01", gives false, and an object element
    // gives false instead of raising.
    std::vector<Case> cases = {
        {Variant(), "01", false},
        {Variant("01"), "01", false},
        {List({"01", "02"}), "02", true},
        {List({"01", "02"}), "2", false},
        {List({"C01"}), "c01", false},
        {List({int32_t{15}}), "15", true},
        {List({Variant(), "03"}), "03", true},
        {List({Variant(Ref<com::Object>(xml::DOMDocument::New()))}), "x", false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GlobalFrameWork::inArray(cases[i].arr, cases[i].value), cases[i].found);
    }
}

TEST(Arrays, ArrayShrinkDropsEmptyElementsAndRenumbers) {
    struct Case {
        Variant arr;
        std::vector<std::string> after;
    };
    std::vector<Case> cases = {
        {List({Variant(), Variant()}), {"<Empty>"}},
        {List({"01", Variant(), "02"}), {"01", "02"}},
        {List({Variant(), "03"}), {"03"}},
        {List({"01,02", Variant()}), {"01", "02"}},
        {List({int32_t{7}}), {"7"}},
        {Variant("texto"), {"<not an array>"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // The result is Empty in every case; the change lands in the argument. Results match
        // joining with commas and splitting again: "01,02" becomes two elements, and only Empty
        // elements leave Empty.
        EXPECT_TRUE(GlobalFrameWork::ArrayShrink(cases[i].arr).isEmpty());
        EXPECT_EQ(Texts(cases[i].arr), cases[i].after);
    }
    // An element without text leaves the array as it was.
    Variant withObject = List({"01", Variant(), Variant(Ref<com::Object>(xml::DOMDocument::New()))});
    GlobalFrameWork::ArrayShrink(withObject);
    ASSERT_TRUE(withObject.isArray());
    EXPECT_EQ(withObject.array().size(), 3u);
}

TEST(Arrays, InitArrayMakesAndGrowsByRows) {
    Variant arr;
    // Both arguments are upper bounds, fields then rows: 2 and 0 give fields 0 to 2 and a single
    // row.
    EXPECT_TRUE(GlobalFrameWork::InitArray(arr, Variant(int32_t{2}), Variant(int32_t{0})).isEmpty());
    ASSERT_TRUE(arr.isArray());
    EXPECT_EQ(arr.array().dims(), 2);
    EXPECT_EQ(arr.array().UBound(1), 2);
    EXPECT_EQ(arr.array().UBound(2), 0);
    arr.arrayMut().at(1, 0) = Variant("04");

    // Bounds are converted to whole numbers; the row bound grows, elements stay.
    GlobalFrameWork::InitArray(arr, Variant("2"), Variant(1.0));
    EXPECT_EQ(arr.array().UBound(2), 1);
    EXPECT_EQ(arr.array().at(1, 0).str(), "04");
    EXPECT_TRUE(arr.array().at(1, 1).isEmpty());

    // Through a by-reference argument.
    Variant target;
    // A Variant holding a reference to target makes InitArray fill target itself.
    Variant ref = Variant::ByRef(&target);
    GlobalFrameWork::InitArray(ref, Variant(int32_t{1}), Variant(int32_t{3}));
    ASSERT_TRUE(target.isArray());
    EXPECT_EQ(target.array().UBound(2), 3);

    // Only the row bound may change.
    try {
        // Changing the field bound from 2 to 3 raises SubscriptOutOfRange and leaves the array as
        // it was.
        GlobalFrameWork::InitArray(arr, Variant(int32_t{3}), Variant(int32_t{2}));
        ADD_FAILURE() << "first bound changed";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::err::SubscriptOutOfRange);
    }
    EXPECT_EQ(arr.array().UBound(1), 2);
}

TEST(Arrays, IsArrayEmptyLooksAtFieldZeroOfEveryRow) {
    auto grid = [](std::vector<std::pair<int, int>> set) {
        // A grid of 3 fields by 2 rows (lower bound and count), with "x" at each (field, row)
        // given.
        Variant v(Array({{0, 3}, {0, 2}}));
        for (auto [f, r] : set) v.arrayMut().at(f, r) = Variant("x");
        return v;
    };
    struct Case {
        Variant arr;
        bool empty;
    };
    // Only field 0 counts: "x" in fields 1 and 2 still reads as empty, "x" in field 0 of either
    // row does not. Non-arrays and a one-dimensional array also count as empty.
    std::vector<Case> cases = {
        {grid({}), true},
        {grid({{1, 0}, {1, 1}, {2, 1}}), true},
        {grid({{0, 1}}), false},
        {grid({{0, 0}}), false},
        {Variant(), true},
        {List({"01"}), true},
        {Variant("x"), true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GlobalFrameWork::isArrayEmpty(cases[i].arr), cases[i].empty);
    }
}

// Special services: field 0 line number, 1 code, 2 value.
Variant Services(const std::vector<std::vector<Variant>>& rows) {
    // Three fields by one row per entry, lower bounds 0.
    Variant v(Array({{0, 3}, {0, static_cast<int32_t>(rows.size())}}));
    for (size_t r = 0; r < rows.size(); ++r)
        for (int f = 0; f < 3; ++f) v.arrayMut().at(f, static_cast<int32_t>(r)) = rows[r][f];
    return v;
}

std::vector<std::vector<std::string>> Rows(const Variant& v) {
    std::vector<std::vector<std::string>> out;
    if (!v.isArray()) return out;
    const Array& a = v.array();
    EXPECT_EQ(a.UBound(1), 2);
    // Rows of three texts, field 0 first; a non-array gives no rows.
    for (int32_t r = 0; r <= a.UBound(2); ++r) out.push_back({a.at(0, r).str(), a.at(1, r).str(), a.at(2, r).str()});
    return out;
}

TEST(Arrays, ServicesOfOneLineComeInTheirOrder) {
    // Line numbers compare as numbers, so "02" matches 2; matching rows keep their order and are
    // renumbered from row 0.
    const Variant svc = Services({{"1", "02", "150"}, {"2", "04", "300"}, {"2", "07", "999"}, {"02", "10", "5"}});
    using R = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Rows(GlobalXML::getArrServEspByLinha(svc, 2)),
              (R{{"2", "04", "300"}, {"2", "07", "999"}, {"02", "10", "5"}}));
    EXPECT_EQ(Rows(GlobalXML::getArrServEspByLinha(svc, 1)), (R{{"1", "02", "150"}}));
    // No match gives Empty, not an empty array.
    EXPECT_TRUE(GlobalXML::getArrServEspByLinha(svc, 3).isEmpty());

    // Whatever fails gives Empty, also after earlier matches.
    EXPECT_TRUE(GlobalXML::getArrServEspByLinha(Services({{"1", "02", "1"}, {"x", "04", "2"}}), 1).isEmpty());
    EXPECT_TRUE(GlobalXML::getArrServEspByLinha(Variant(), 1).isEmpty());
    // A one-dimensional array also gives Empty.
    EXPECT_TRUE(GlobalXML::getArrServEspByLinha(List({"1", "02", "150"}), 1).isEmpty());
}

// ---------------------------------------------------------------- XML helpers

const std::string kRow =
    "<LIST><ITEM><A>x</A><B></B><C><![CDATA[]]></C><D><![CDATA[y & z]]></D><E/></ITEM></LIST>";

TEST(XmlHelpers, GetTagValueGivesEmptyForAMissingElementAndTextOtherwise) {
    Ref<xml::DOMDocument> doc = xml::DOMDocument::New();
    ASSERT_TRUE(doc->loadXML(kRow));
    Ref<xml::DOMNode> item = doc->selectSingleNode("LIST/ITEM");
    // The same node wrapped in a Variant, to check that both overloads agree.
    Variant itemVar{Ref<com::Object>(item)};

    struct Case {
        std::string tag;
        Variant expected;  // Empty or a text
    };
    // A present element gives its text, "" for an empty one, CDATA or not; a missing name, a name
    // in other case and a malformed path all give Empty rather than raising.
    const std::vector<Case> cases = {
        {"A", Variant("x")}, {"B", Variant("")}, {"C", Variant("")}, {"D", Variant("y & z")},
        {"E", Variant("")},  {"F", Variant()},   {"a", Variant()},   {"A[", Variant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        for (const Variant& got : {GlobalFrameWork::GetTagValueXMLFun(item, c.tag),
                                   GlobalFrameWork::GetTagValueXMLFun(itemVar, c.tag)}) {
            // Types must match too, so Empty is told apart from "".
            ASSERT_EQ(got.type(), c.expected.type());
            if (got.isString()) { EXPECT_EQ(got.str(), c.expected.str()); }
        }
    }
    Ref<xml::DOMNode> none;
    Variant nothing = com::Nothing();
    Variant empty;
    // A null node, Nothing and Empty all give Empty.
    EXPECT_TRUE(GlobalFrameWork::GetTagValueXMLFun(none, "A").isEmpty());
    EXPECT_TRUE(GlobalFrameWork::GetTagValueXMLFun(nothing, "A").isEmpty());
    EXPECT_TRUE(GlobalFrameWork::GetTagValueXMLFun(empty, "A").isEmpty());
}

TEST(XmlHelpers, GetNodeListTrapsNothing) {
    Ref<xml::DOMDocument> doc = xml::DOMDocument::New();
    // getXML_DescontosLOV's text has four LIST/ITEM nodes.
    ASSERT_TRUE(doc->loadXML(GlobalXML::getXML_DescontosLOV()));
    Ref<xml::DOMNodeList> list;
    // The list comes back through the first argument.
    GlobalFrameWork::GetNodeListXMLFun(list, doc, "LIST/ITEM");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->length(), 4);

    Variant docVar{Ref<com::Object>(doc)};
    Variant listVar;
    GlobalFrameWork::GetNodeListXMLFun(listVar, docVar, "LIST/ITEM");
    // Through Variants the list is read late-bound by member name.
    EXPECT_EQ(com::Get(listVar, "length").lng(), 4);

    Ref<xml::DOMDocument> noDoc;
    try {
        // A null document raises ObjectNotSet to the caller; an Empty Variant and a malformed path
        // raise too.
        GlobalFrameWork::GetNodeListXMLFun(list, noDoc, "LIST/ITEM");
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::err::ObjectNotSet);
    }
    Variant emptyDoc;
    EXPECT_THROW(GlobalFrameWork::GetNodeListXMLFun(listVar, emptyDoc, "LIST/ITEM"), com::Error);
    EXPECT_THROW(GlobalFrameWork::GetNodeListXMLFun(list, doc, "LIST/ITEM["), com::Error);
}

TEST(XmlHelpers, FormataXMLUpperCasesTheText) {
    // Upper-cases the whole text, so True becomes TRUE; a number becomes its text and Empty gives
    // "", while Null raises InvalidUseOfNull.
    EXPECT_EQ(GlobalFrameWork::FormataXML(Variant("<ACTIVO>True</ACTIVO>")), "<ACTIVO>TRUE</ACTIVO>");
    EXPECT_EQ(GlobalFrameWork::FormataXML(Variant("<LIST><ITEM>C01</ITEM></LIST>")), "<LIST><ITEM>C01</ITEM></LIST>");
    EXPECT_EQ(GlobalFrameWork::FormataXML(Variant(int32_t{145})), "145");
    EXPECT_EQ(GlobalFrameWork::FormataXML(Variant()), "");
    try {
        GlobalFrameWork::FormataXML(Variant::Null());
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::err::InvalidUseOfNull);
    }
}

TEST(XmlHelpers, SetNothingSubReleasesOnce) {
    Ref<xml::DOMDocument> doc = xml::DOMDocument::New();
    Variant v{Ref<com::Object>(doc)};
    // The test's Ref and the Variant each hold one reference.
    EXPECT_EQ(doc->RefCount(), 2);
    GlobalFrameWork::SetNothingSub(v);
    // The call drops the Variant's reference and leaves an object Variant holding nothing, so a
    // second call drops nothing more.
    EXPECT_EQ(doc->RefCount(), 1);
    EXPECT_TRUE(v.isObject());
    EXPECT_FALSE(v.object());
    GlobalFrameWork::SetNothingSub(v);
    EXPECT_EQ(doc->RefCount(), 1);

    Variant empty;
    GlobalFrameWork::SetNothingSub(empty);
    // Empty stays Empty.
    EXPECT_TRUE(empty.isEmpty());

    Ref<xml::DOMDocument> typed = doc;
    // A typed Ref is emptied too, without touching the other reference.
    GlobalFrameWork::SetNothingSub(typed);
    EXPECT_FALSE(typed);
    GlobalFrameWork::SetNothingSub(typed);
    EXPECT_EQ(doc->RefCount(), 1);
}

// ---------------------------------------------------------------- report files

class ReportFiles : public ::testing::Test {
protected:
    // 5 March 2024, 14:07:09.37.
    void SetUp() override {
        const com::Date at = vb::MakeDate(vb::DateParts{2024, 3, 5, 14, 7, 9});
        // The clock adds 0.37 s to the whole second, which shows up as hundredths 37 in file
        // names.
        com::hooks::SetClock([at] { return com::Date{at.value + 0.37 / 86400.0}; });
        // 0.05 draws as the number 5.
        SetRandom({0.05f});
    }
    void TearDown() override { com::hooks::ResetAll(); }

    // Draws come from `values` in turn; the last repeats.
    void SetRandom(std::vector<float> values) {
        // The lambda's copies share one vector and index through the shared_ptr, so draws advance
        // across calls; the index is clamped to the last value.
        auto state = std::make_shared<std::pair<std::vector<float>, size_t>>(std::move(values), 0);
        com::hooks::SetRandom([state] {
            auto& [v, i] = *state;
            return v[std::min(i++, v.size() - 1)];
        });
    }

    TempDir dir_;
    TempDir home_;
    // The library's data folder, set through the environment for the fixture's life.
    ScopedEnv env_{"QUILLAROS_HOME", home_.path().string()};
    const std::string folder_ = dir_.path().string();
};

TEST_F(ReportFiles, NameIsTheStampTheHundredthsAndTheRandomNumber) {
    // The stamp down to the second, then hundredths 37, then the draw 0.05 × 100 = 5, hence the
    // name ending 375.
    EXPECT_EQ(GlobalFrameWork::GeraNomeFicheiro(), "ErrosGuia_20240305140709375.txt");
    SetRandom({0.0f, 0.999999f, 0.5f});
    // RandomNumber matches the whole part of draw × 100: 0.0 gives 0 and 0.999999 gives 99.9999,
    // so 99; the next draw, 0.5, puts 50 at the end of the name.
    EXPECT_EQ(GlobalFrameWork::RandomNumber(), 0);
    EXPECT_EQ(GlobalFrameWork::RandomNumber(), 99);
    EXPECT_EQ(GlobalFrameWork::GeraNomeFicheiro(), "ErrosGuia_202403051407093750.txt");
    com::hooks::ResetAll();
    // With the real random source every draw lands in 0 to 99.
    for (int i = 0; i < 200; ++i) {
        const int32_t n = GlobalFrameWork::RandomNumber();
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 99);
    }
}

TEST_F(ReportFiles, UniqueNameCreatesTheFileAndTakesTheNextNameOnAClash) {
    const std::string taken = folder_ + "/ErrosGuia_20240305140709375.txt";
    WriteFile(taken, "outro relatório");
    // The first draw, 5, names the taken file, so the next, 7, is used and the name ending 377 is
    // created empty.
    SetRandom({0.05f, 0.07f});

    const std::string path = GlobalFrameWork::GetUniqueFileName(folder_);
    EXPECT_EQ(path, folder_ + "/ErrosGuia_20240305140709377.txt");
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(ReadFile(taken), "outro relatório");

    // The name is reserved: the same draw now clashes with it.
    SetRandom({0.07f, 0.085f});
    EXPECT_EQ(GlobalFrameWork::GetUniqueFileName(folder_), folder_ + "/ErrosGuia_20240305140709378.txt");
}

TEST_F(ReportFiles, UniqueNameKeepsTheFolderAsGiven) {
    const std::string path = GlobalFrameWork::GetUniqueFileName(folder_ + "/");
    // Folder and name are joined with "/" and the given folder is not normalized, hence the double
    // slash.
    EXPECT_EQ(path, folder_ + "//ErrosGuia_20240305140709375.txt");
    EXPECT_TRUE(GlobalFrameWork::FileExists(path));
}

TEST_F(ReportFiles, UniqueNameGivesUpWhenEveryNameIsTaken) {
    // The draw repeats 0.05 on every try, so each one hits this file; the call gives "" and puts
    // nothing in the data folder.
    WriteFile(folder_ + "/ErrosGuia_20240305140709375.txt", "");
    EXPECT_EQ(GlobalFrameWork::GetUniqueFileName(folder_), "");
    EXPECT_TRUE(fs::is_empty(home_.path()));
}

TEST_F(ReportFiles, AFolderThatTakesNoFileFallsBackToTheDataFolder) {
    // A folder that does not exist cannot take the file, so it goes to the data folder and the
    // missing folder is not made.
    const std::string path = GlobalFrameWork::GetUniqueFileName(folder_ + "/nao-existe");
    EXPECT_EQ(path, home_.path().string() + "/ErrosGuia_20240305140709375.txt");
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_FALSE(fs::exists(folder_ + "/nao-existe"));
}

TEST_F(ReportFiles, WritingReplacesTheContentInWindows1252WithCrLf) {
    const std::string path = folder_ + "/r.txt";
    WriteFile(path, std::string(500, 'x'));
    // Returns "" on success; the old 500 bytes are replaced, ó and á are written as the single
    // Windows-1252 bytes 0xF3 and 0xE1, and "\r\n" is added at the end, so empty text leaves just
    // "\r\n".
    EXPECT_EQ(GlobalFrameWork::EscreveFicheiro(path, "Linha 1: Código inválido\r\nFim"), "");
    EXPECT_EQ(ReadFile(path), "Linha 1: C\xF3" "digo inv\xE1lido\r\nFim\r\n");
    GlobalFrameWork::EscreveFicheiro(path, "");
    EXPECT_EQ(ReadFile(path), "\r\n");

    // Failures stay quiet.
    EXPECT_EQ(GlobalFrameWork::EscreveFicheiro("", "x"), "");
    // The missing folder gives "" and is not made.
    EXPECT_EQ(GlobalFrameWork::EscreveFicheiro(folder_ + "/nao-existe/r.txt", "x"), "");
    EXPECT_FALSE(fs::exists(folder_ + "/nao-existe"));

    // Never through a symbolic link.
    const std::string target = folder_ + "/alvo.txt";
    WriteFile(target, "intacto");
    fs::create_symlink(target, folder_ + "/ligacao.txt");
    // The link's target keeps its content.
    GlobalFrameWork::EscreveFicheiro(folder_ + "/ligacao.txt", "x");
    EXPECT_EQ(ReadFile(target), "intacto");
}

TEST_F(ReportFiles, FileExistsOnlyForFilesWhoseLengthCanBeRead) {
    WriteFile(folder_ + "/a.txt", "a");
    EXPECT_TRUE(GlobalFrameWork::FileExists(folder_ + "/a.txt"));
    // Only a regular file counts: a missing name, a folder and "" all give false.
    EXPECT_FALSE(GlobalFrameWork::FileExists(folder_ + "/b.txt"));
    EXPECT_FALSE(GlobalFrameWork::FileExists(folder_));
    EXPECT_FALSE(GlobalFrameWork::FileExists(""));
}

TEST(LibraryFolder, IsTheFolderOfTheLibraryFile) {
    // OQ_LIB_DIR is the library's folder as the build defines it.
    EXPECT_TRUE(fs::equivalent(GlobalFrameWork::LibraryFolder(), OQ_LIB_DIR));
}

TEST(OutputFolder, IsTheUsersDataFolderWhateverTheLibrarysFolderAllows) {
    // The library's folder (the build tree here) takes new files; the reports
    // and the log still go to the data folder, made when missing.
    ASSERT_EQ(::access(OQ_LIB_DIR, W_OK), 0);
    TempDir home;
    const fs::path data = home.path() / "dados";
    ScopedEnv env("QUILLAROS_HOME", data.string());
    // The environment's folder is used as given and made when missing.
    EXPECT_EQ(GlobalFrameWork::OutputFolder(), data.string());
    EXPECT_TRUE(fs::is_directory(data));

    // A folder set for tests takes its place, and "" gives it back.
    TempDir other;
    // SetLibraryFolder overrides the output folder, and "" restores the environment's one.
    GlobalFrameWork::SetLibraryFolder(other.path().string());
    EXPECT_EQ(GlobalFrameWork::OutputFolder(), other.path().string());
    GlobalFrameWork::SetLibraryFolder("");
    EXPECT_EQ(GlobalFrameWork::OutputFolder(), data.string());
}

}  // namespace

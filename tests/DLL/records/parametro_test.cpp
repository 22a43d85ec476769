// The print parameters: the single row of Tbl_Parametro, its defaults, the
// checks before a save, and the array-filled twin without a database.
#include <gtest/gtest.h>

#include "com/registry.h"
#include "records/cls_Parametro.h"
#include "records/cls_ParametroA.h"
#include "records_fixture.h"
#include "vb/convert.h"

using com::Ref;
using com::Variant;

namespace {

// The number DoSave raises when a rule fails: vbObjectError (-2147221504) plus 513 gives
// -2147220991, the number the script test prints for the copies rule.
constexpr int32_t kValidation = com::vbObjectError + 513;

// What a call raised, or number 0 and an empty text when it raised nothing, so a case that expects
// success simply compares 0.
struct Raised {
    int32_t number = 0;
    std::string text;
};

// Runs f and turns a com::Error into its number and description; any other exception passes
// through to the test.
Raised RaisedBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::Error& e) {
        return {e.number(), e.description()};
    }
    return {};
}

// Copies the texts that Values() points at, in its order, so the result can still be compared
// after the object changes; it serves cls_Parametro and cls_ParametroA alike.
template <class T>
std::vector<std::string> ValuesOf(T& p) {
    std::vector<std::string> v;
    for (std::string* s : p.Values()) v.push_back(*s);
    return v;
}

// What cls_Parametro loads from an empty table and cls_ParametroA takes when given no array.
// Positions follow the table's columns, as the stored-row test shows: position 9 is
// vGuiaMargensTopo, 11 vCodTerceiro and 6 vCod2DTruncated.
const std::vector<std::string> kDefaults = {"0", "0", "0", "0", "1", "0", "0", "0", "1", "0", "0", "0"};

class ParametroTest : public RecordsTest {
protected:
    // Reads every row through the test's own connection, each field turned to text with vb::CStr
    // in field order, so stored values compare with the texts the object holds.
    std::vector<std::vector<std::string>> rows() {
        std::vector<std::vector<std::string>> out;
        Ref<ado::Recordset> rs = db().Query("SELECT * FROM Tbl_Parametro");
        while (!rs->Eof()) {
            std::vector<std::string> r;
            for (int i = 0; i < rs->FieldCount(); ++i) r.push_back(vb::CStr(rs->Value(i)));
            out.push_back(r);
            rs->MoveNext();
        }
        return out;
    }
};

}  // namespace

TEST_F(ParametroTest, EmptyTableGivesDefaultsThenInsertThenUpdate) {
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    // Created by CLSID through the registry just filled, then cast to the implementing class so
    // ValuesOf can call Values().
    auto p = com::QueryRef<_cls_Parametro>(com::CreateObject(Orvane_Quillar::CLSID_cls_Parametro));
    auto& impl = static_cast<cls_Parametro&>(*p);
    // With no row in the table the constructor keeps the defaults.
    EXPECT_EQ(ValuesOf(impl), kDefaults);
    // The object holds its connection from construction on.
    EXPECT_TRUE(p->get_myConn());

    // The first save inserts, as the text given; an empty third party's code too.
    p->put_vCodTerceiro("");
    p->put_vGuiaMargensTopo("0567");
    p->DoSave();
    std::vector<std::string> expected = kDefaults;
    expected[9] = "0567";
    expected[11] = "";
    // Exactly one row after the first save.
    EXPECT_EQ(rows(), std::vector<std::vector<std::string>>{expected});

    // Later saves update the row, still as text.
    p->put_vCodTerceiro("007");
    p->put_vCod2DTruncated("1");
    p->DoSave();
    expected[11] = "007";
    // Only the two changed positions differ and the table still holds one row, so the second save
    // updated rather than inserted.
    expected[6] = "1";
    EXPECT_EQ(rows(), std::vector<std::vector<std::string>>{expected});

    // Built directly, without the registry, it reads the row the saves left.
    auto again = com::MakeRef<cls_Parametro>();
    EXPECT_EQ(ValuesOf(*again), expected) << "a new object loads the stored row";
    Ref<ado::Recordset> rs;
    // SelectAll hands back one and the same recordset both as its result and through the
    // by-reference argument.
    Variant result = again->SelectAll(rs);
    EXPECT_EQ(result.object().get(), rs.get()) << "the recordset comes back both ways";
    EXPECT_EQ(vb::CStr(rs->Value("codterceiro")), "007");
}

TEST_F(ParametroTest, ChecksBeforeSavingInTheirOrder) {
    // The three texts given to the members, then the expected error number (0 for a save that
    // passes) and, when not empty, the expected description.
    struct Case {
        std::string vias, colunas, erroLevel;
        int32_t number;
        std::string text;
    };
    // Rules run copies, then columns, then error level: {"0","40","9"} breaks all three and
    // reports copies, {"2","40","9"} passes copies and reports columns. Copies "0" fails, 32
    // columns pass and 33 fail, error level 1, 5 and 8 pass while 0 and 9 fail. "40000" cannot be
    // read into the columns' whole-number type, so Overflow comes before any rule.
    const std::vector<Case> cases = {
        {"1", "32", "1", 0, ""},
        {"1", "-5", "8", 0, ""},  // fewer columns than none is not checked
        {"1", "33", "1", kValidation, oq::parametros::kColumnsText},
        {"1", "10", "0", kValidation, oq::parametros::kErrorLevelText},
        {"1", "10", "9", kValidation, oq::parametros::kErrorLevelText},
        {"0", "10", "5", kValidation, oq::parametros::kCopiesText},
        {"0", "40", "9", kValidation, oq::parametros::kCopiesText},  // the first rule that fails decides
        {"2", "40", "9", kValidation, oq::parametros::kColumnsText},
        {"abc", "10", "5", com::err::TypeMismatch, ""},
        {"", "10", "5", com::err::TypeMismatch, ""},
        {"0", "10", "x", com::err::TypeMismatch, ""},  // every value is read before any rule
        {"1", "40000", "5", com::err::Overflow, ""},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty table, so the row count below reflects only this case's
        // save, and the new object loads the defaults.
        exec("DELETE FROM Tbl_Parametro");
        auto p = com::MakeRef<cls_Parametro>();
        p->vGuiaNVias = c.vias;
        p->vCod2DNColunas = c.colunas;
        p->vCod2DErroLevel = c.erroLevel;
        // By name, as the settings dialog calls it.
        Raised r = RaisedBy([&] { com::Get(Variant(Ref<com::Object>(p)), "DoSave"); });
        EXPECT_EQ(r.number, c.number) << c.vias << " " << c.colunas << " " << c.erroLevel;
        if (!c.text.empty()) {
            EXPECT_EQ(r.text, c.text);
        }
        EXPECT_EQ(rows().size(), c.number == 0 ? 1u : 0u) << "nothing is written when a check fails";
        // Saving, failed or not, leaves the member's text exactly as set, "abc" and "" included.
        EXPECT_EQ(p->vGuiaNVias, c.vias);
    }
}

TEST_F(ParametroTest, LoadingAStoredRow) {
    // Twelve values in column order, the last one NULL.
    exec("INSERT INTO Tbl_Parametro VALUES ('1', '2', '10', '0', '5', '1', '0', '1', '3', '567', '283', NULL)");
    auto p = com::MakeRef<cls_Parametro>();
    // The NULL last column loads as an empty text.
    EXPECT_EQ(ValuesOf(*p),
              (std::vector<std::string>{"1", "2", "10", "0", "5", "1", "0", "1", "3", "567", "283", ""}));

    // A second row, so the table no longer holds just one.
    exec("INSERT INTO Tbl_Parametro VALUES ('0', '0', '0', '0', '1', '0', '0', '0', '1', '0', '0', '9')");
    p->vGuiaNVias = "4";
    p->DoSave();
    EXPECT_EQ(vb::CLng(scalar("SELECT Count(*) FROM Tbl_Parametro WHERE GuiaNVias = '4'")), 2)
        << "the update rewrites every row";

    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    // A Null in GuiaNVias, unlike one in the last column, makes construction itself raise
    // InvalidUseOfNull.
    exec("UPDATE Tbl_Parametro SET GuiaNVias = NULL");
    EXPECT_EQ(RaisedBy([] { com::MakeRef<cls_Parametro>(); }).number, com::err::InvalidUseOfNull);
    EXPECT_EQ(RaisedBy([] { com::CreateObject("Orvane_Quillar.cls_Parametro"); }).number, com::err::InvalidUseOfNull)
        << "by ProgID too the caller gets no object";
}

TEST_F(ParametroTest, ParametroAIsFilledFromRowZeroOfTheArray) {
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    auto pa = com::QueryRef<_cls_ParametroA>(com::CreateObject("Orvane_Quillar.cls_ParametroA"));
    auto& a = static_cast<cls_ParametroA&>(*pa);
    // Unlike cls_Parametro, a new object reads no table and starts with twelve empty texts.
    EXPECT_EQ(ValuesOf(a), std::vector<std::string>(12, "")) << "a new object is empty";

    // Empty, a text and a number all count as no array; setting "x" first shows each call rewrites
    // the members with kDefaults.
    for (Variant notAnArray : {Variant(), Variant("texto"), Variant(int32_t(3))}) {
        a.vGuiaNVias = "x";
        pa->PreencheObjecto(notAnArray);
        EXPECT_EQ(ValuesOf(a), kDefaults);
    }

    // Bounds are given as lower bound and count: 12 fields by 1 row, every element Empty, so each
    // member becomes "".
    com::Array empties({{0, 12}, {0, 1}});
    Variant arr(empties);
    pa->PreencheObjecto(arr);
    EXPECT_EQ(ValuesOf(a), std::vector<std::string>(12, ""));

    com::Array three({{0, 12}, {0, 3}});
    // Element (k, r) holds k*10+r; only row 0 reaches the members, giving 0, 10, 20 and so on up
    // to 110.
    for (int k = 0; k < 12; ++k)
        for (int r = 0; r < 3; ++r) three.at(k, r) = Variant(int32_t(k * 10 + r));
    Variant arr3(three);
    com::Args args{Variant::ByRef(&arr3)};
    // Called by name, with the array passed by reference.
    pa->Invoke("PreencheObjecto", com::CallKind::Get, args);
    EXPECT_EQ(ValuesOf(a), (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90",
                                                     "100", "110"}));
    // Element (1, 2) still holds 1*10+2 = 12.
    EXPECT_EQ(vb::CLng(arr3.array().at(1, 2)), 12) << "the array is not changed";

    Variant oneDim(com::Array::FromList(std::vector<Variant>(12, Variant("1"))));
    // A one-dimensional array cannot be read with two subscripts, so the call raises
    // SubscriptOutOfRange.
    EXPECT_EQ(RaisedBy([&] { pa->PreencheObjecto(oneDim); }).number, com::err::SubscriptOutOfRange);
    // Field 5 of row 0 becomes Null; field 4, vCod2DErroLevel, is still filled with 4*10+0 = 40
    // before the raise, while vCod2DTruncated at position 6 is not reached.
    three.at(5, 0) = Variant::Null();
    Variant withNull(three);
    a.vCod2DPDFMode = "antes";
    a.vCod2DTruncated = "antes";
    EXPECT_EQ(RaisedBy([&] { pa->PreencheObjecto(withNull); }).number, com::err::InvalidUseOfNull);
    EXPECT_EQ(a.vCod2DErroLevel, "40") << "the members before the Null are filled";
    EXPECT_EQ(a.vCod2DTruncated, "antes") << "the ones after it keep their values";

    Ref<com::Object> rs;
    // Without a database SelectAll returns Empty and DoSave raises nothing.
    EXPECT_TRUE(pa->SelectAll(rs).isEmpty());
    EXPECT_NO_THROW(pa->DoSave());
}

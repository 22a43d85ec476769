// The contract record: insert, update and delete of one contract, its
// recordsets, and the factory defaults of the barcode settings.
#include <gtest/gtest.h>

#include "com/registry.h"
#include "records/cls_Contrato.h"
#include "records_fixture.h"
#include "vb/convert.h"
#include "vb/datetime.h"

using com::Ref;
using com::Variant;

namespace {

using testsupport::ErrorNumberOf;

// Each test builds on RecordsTest and adds a fixed clock, plus helpers that build unsaved
// contracts and read a stored contract back as one line of text.
class ContractTest : public RecordsTest {
protected:
    ContractTest() {
        // Pins today to 5 March 2026, so the date a save stamps on a contract is known; the
        // expected rows show it as 05-03-2026.
        com::hooks::SetClock([] { return Day(2026, 3, 5); });
    }

    // Builds a contract for customer id with its code as text, unsaved; the code becomes a number
    // only when saved, which is why "5x" fails on DoSave and not here.
    Ref<cls_Contrato> NewContract(int32_t id, const std::string& code) {
        auto c = com::MakeRef<cls_Contrato>();
        c->iId_Cliente = id;
        c->vCodContrato = code;
        return c;
    }

    // One stored contract as text: designation|jpp|credential|validation|description|active|date.
    std::string row(int32_t id, int32_t code) {
        // The customer and code are bound as parameters; code 55 finds the row saved from the text
        // "55" because the code is stored as an integer.
        Ref<ado::Recordset> rs = db().Query(
            "SELECT Designacao, Jpp_Credenciado, Cod_Credencial, Validacao, Descricao, bActivo, dDataActividade "
            "FROM Tbl_Contrato WHERE Id_Cliente = ? AND Cod_Contrato = ?",
            {id, code});
        // A missing row gives a marker that no pipe-joined row can equal.
        if (rs->Eof()) return "<none>";
        std::string s;
        // Joins the fields with '|' and no trailing bar, so an empty text column shows as nothing
        // between bars, as in "|False|0|||True|05-03-2026".
        for (int i = 0; i < rs->FieldCount(); ++i) s += vb::CStr(rs->Value(i)) + (i + 1 < rs->FieldCount() ? "|" : "");
        return s;
    }
};

}  // namespace

TEST_F(ContractTest, InsertStoresAnActiveContractDatedTheDayOfTheSave) {
    auto c = NewContract(4, "55");
    c->vDesignacao = "Contrato d'Ouro";
    c->vJppCredenciado = true;
    c->vCodCredencial = "J'1";
    c->vValidacao = "v";
    c->vDescricao = "d";
    // The record asks for inactive and 2 January 2019, yet the stored row is active and dated the
    // clock's day, so an insert ignores both values.
    c->bActivo = false;
    c->dDataActividade = Day(2019, 1, 2);
    EXPECT_EQ(c->DoSave(), 0);
    EXPECT_TRUE(c->vIsNew) << "saving never changes vIsNew";
    EXPECT_EQ(row(4, 55), "Contrato d'Ouro|True|J'1|v|d|True|05-03-2026");
    EXPECT_EQ(scalar("SELECT typeof(Cod_Contrato) FROM Tbl_Contrato").str(), "integer")
        << "the code is stored as the number the joins compare";
}

TEST_F(ContractTest, UpdateWritesEveryFieldByCustomerAndCode) {
    NewContract(4, "55")->DoSave();
    // Two stored contracts share code 55 under customers 4 and 5, so update and delete must match
    // on both columns.
    NewContract(5, "55")->DoSave();  // same code, another customer
    auto c = NewContract(4, "55");
    // Marking the record as stored turns DoSave into an update of customer 4's code 55 instead of
    // another insert.
    c->vIsNew = false;
    c->vDesignacao = "Nova";
    c->vCodCredencial = "X";
    c->bActivo = false;
    c->dDataActividade = com::Date{Day(2025, 3, 5).value + 0.5};  // the time of day is not stored
    c->DoSave();
    EXPECT_EQ(row(4, 55), "Nova|False|X|||False|05-03-2025") << "the 5th of March stays the 5th of March";
    // Customer 5's row keeps what its insert stored: empty designation, credential 0, active, and
    // the clock's date.
    EXPECT_EQ(row(5, 55), "|False|0|||True|05-03-2026");

    c->DoDelete();
    EXPECT_EQ(row(4, 55), "<none>");
    EXPECT_NE(row(5, 55), "<none>") << "a delete takes the customer's contract only";
}

TEST_F(ContractTest, AFailedWriteReachesTheCaller) {
    NewContract(4, "55")->DoSave();
    EXPECT_EQ(ErrorNumberOf([&] { NewContract(4, "55")->DoSave(); }), ado::DB_E_INTEGRITYVIOLATION)
        << "a second insert of a stored contract is refused, not swallowed";
    // "5x" is not a number, so the save fails with a type mismatch and no row is added; the count
    // below stays at the first contract.
    EXPECT_EQ(ErrorNumberOf([&] { NewContract(4, "5x")->DoSave(); }), com::err::TypeMismatch);
    EXPECT_EQ(vb::CLng(scalar("SELECT Count(*) FROM Tbl_Contrato")), 1);
}

TEST_F(ContractTest, RecordsetsOfAllAndOfActiveContracts) {
    // Customer 4 has one active and one inactive contract, customer 9 one active contract.
    exec("INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, bActivo) VALUES (4, 1, 1), (4, 2, 0), (9, 3, 1)");
    auto c = NewContract(4, "0");
    Ref<ado::Recordset> rs;
    // SelectAll fills rs with every contract, active or not, of the customer given as text, and
    // returns Empty.
    EXPECT_TRUE(c->SelectAll(rs, "4").isEmpty());
    EXPECT_EQ(rs->RecordCount(), 2);
    // The object's customer is 4 and the argument names 9, yet the single row is customer 4's
    // active contract with code 1.
    c->SelectContratoActivo(rs, "9");
    ASSERT_EQ(rs->RecordCount(), 1) << "the object's own customer, not the argument";
    EXPECT_EQ(vb::CLng(rs->Value("Cod_Contrato")), 1);
    // The customer text must read as a number: both an empty text and one with extra words fail
    // with a type mismatch.
    EXPECT_EQ(ErrorNumberOf([&] { c->SelectAll(rs, ""); }), com::err::TypeMismatch);
    EXPECT_EQ(ErrorNumberOf([&] { c->SelectAll(rs, "4 OR 1=1"); }), com::err::TypeMismatch);
}

TEST_F(ContractTest, ConfigDefaultsWithAndWithoutTheFactoryRow) {
    // Registration lets the record be created by class id and called by name through Invoke.
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    auto c = com::QueryRef<_cls_Contrato>(com::CreateObject(Orvane_Quillar::CLSID_cls_Contrato));
    // Called by name, as the settings dialog does: nine variables by reference.
    std::vector<Variant> vars = {Variant(int16_t{7}), Variant(int16_t{7}), Variant(int16_t{7}), Variant("Z"),
                                 Variant(int16_t{7}), Variant(int16_t{7}), Variant("Z"),        Variant("Z"),
                                 Variant("")};
    // Passes all nine variants by reference, so config_defaults writes its results back into vars.
    auto call = [&] {
        com::Args args;
        for (Variant& v : vars) args.push_back(Variant::ByRef(&v));
        return c->Invoke("config_defaults", com::CallKind::Get, args);
    };
    // With no TAB_CONFIG row the call returns Empty, writes kNoDefaultsText into the ninth
    // variable and leaves the other eight at their 7 and "Z" seeds.
    EXPECT_TRUE(call().isEmpty());
    EXPECT_EQ(vb::CStr(vars[8]), cls_Contrato::kNoDefaultsText);
    for (int i : {0, 1, 2, 4, 5}) EXPECT_EQ(vb::CLng(vars[i]), 7) << i;
    for (int i : {3, 6, 7}) EXPECT_EQ(vb::CStr(vars[i]), "Z") << i;

    // With the row present, columns two to nine land in the eight outputs in order, the first as
    // an Integer, and the ninth stays empty.
    exec("INSERT INTO TAB_CONFIG VALUES (1, 10, 0, 5, 'B', 3, 8, 'N', 'S')");
    vars[8] = Variant("");
    call();
    std::vector<std::string> got;
    for (const Variant& v : vars) got.push_back(vb::CStr(v));
    EXPECT_EQ(got, (std::vector<std::string>{"10", "0", "5", "B", "3", "8", "N", "S", ""}));
    EXPECT_EQ(vars[0].type(), com::VarType::Integer);

    // Msg may be left out.
    com::Args some;
    for (int i = 0; i < 8; ++i) some.push_back(Variant::ByRef(&vars[i]));
    // The name is found whatever its case, and a call with eight arguments does not throw.
    EXPECT_NO_THROW(c->Invoke("Config_Defaults", com::CallKind::Get, some));

    // A Null in ErroLevel makes the whole call fail with Invalid use of Null.
    exec("UPDATE TAB_CONFIG SET ErroLevel = NULL");
    EXPECT_EQ(ErrorNumberOf(call), com::err::InvalidUseOfNull);
}

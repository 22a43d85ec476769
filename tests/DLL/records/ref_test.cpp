// The eleven reference-code records: one code found and loaded, codes
// compared exactly as text, and the lists of all and of usable codes.
#include <gtest/gtest.h>

#include "com/registry.h"
#include "records/cls_Ref.h"
#include "records_fixture.h"
#include "vb/convert.h"

using com::Ref;
using com::Variant;

namespace {

// One code table per class; hasActivo marks tables with the active flag and observations columns,
// nullDesignationFails the class whose SelectMe raises on a Null designation.
struct RefCase {
    const char* name;
    const char* table;
    bool hasActivo;
    bool nullDesignationFails;
};

// Only cls_Ref_SEspeciais raises on a Null designation and only cls_Ref_RefCliente has no active
// flag.
const RefCase kCases[] = {
    {"cls_Ref_ADistribuicao", "Tbl_N_AmbitoDistribuicao", true, false},
    {"cls_Ref_ESampling", "Tbl_K_EntregaSampling", true, false},
    {"cls_Ref_Formato", "Tbl_F_Formato", true, false},
    {"cls_Ref_Produto", "Tbl_B_Produto", true, false},
    {"cls_Ref_SEspeciais", "Tbl_I_ServicosEspeciais", true, true},
    {"cls_Ref_Velocidade", "Tbl_E_Velocidade", true, false},
    {"cls_Ref_ZTaxacao", "Tbl_A_ZonaTaxacao", true, false},
    {"cls_Ref_Descontos", "Tbl_H_Descontos", true, false},
    {"cls_Ref_Conteudos", "Tbl_Q_Conteudo", true, false},
    {"cls_Ref_RefCliente", "Tbl_P_RefCliente", false, false},
    {"cls_Ref_PreTratamento", "Tbl_PreTratamento", true, false},
};

using testsupport::ErrorNumberOf;

// First field of each row as text; it moves the recordset to its end, so a second call on the same
// recordset gives nothing.
std::vector<std::string> Codes(const Ref<ado::Recordset>& rs) {
    std::vector<std::string> codes;
    while (!rs->Eof()) {
        codes.push_back(vb::CStr(rs->Value(0)));
        rs->MoveNext();
    }
    return codes;
}

class RefTest : public RecordsTest, public ::testing::WithParamInterface<RefCase> {
protected:
    // Tables with the flag take code, designation, active and a NULL observation; the other takes
    // only code and designation.
    void addCode(const std::string& code, Variant designation, bool active) {
        const RefCase& c = GetParam();
        if (c.hasActivo)
            exec(std::string("INSERT INTO ") + c.table + " VALUES (?, ?, ?, NULL)", {code, designation, active});
        else
            exec(std::string("INSERT INTO ") + c.table + " VALUES (?, ?)", {code, designation});
    }
};

}  // namespace

TEST_P(RefTest, FindsCodesExactlyAndListsThemByCode) {
    const RefCase& c = GetParam();
    // Codes chosen so text order ("01", "10", "2", "O'1") differs from number order; one has a
    // leading zero, one a quote, and "01" is inactive.
    addCode("2", Variant("Dois"), true);
    addCode("10", Variant("Dez"), true);
    addCode("01", Variant("Um d'um"), false);
    addCode("O'1", Variant("Aspas"), true);
    // With the flag, only code 10 gets an observation; otherwise the update sets each designation
    // to itself and changes nothing.
    exec(std::string("UPDATE ") + c.table + " SET Designacao = Designacao" +
         (c.hasActivo ? ", Observacoes = 'nota' WHERE Codigo = '10'" : ""));

    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    // Created by ProgID and driven only through member names.
    Variant obj(com::CreateObject(std::string("Orvane_Quillar.") + c.name));
    auto get = [&](const char* member) { return com::Get(obj, member); };

    com::Get(obj, "SelectMe", {Variant("01")});
    EXPECT_EQ(vb::CStr(get("vCodigo")), "01");
    EXPECT_EQ(vb::CStr(get("vDesignacao")), "Um d'um");
    if (c.hasActivo) {
        EXPECT_FALSE(vb::CBool(get("vActivo")));
        // The NULL observation loads as an empty text.
        EXPECT_EQ(vb::CStr(get("vObservacoes")), "");
    } else {
        // Without the flag the class has no vActivo member to call by name.
        EXPECT_EQ(ErrorNumberOf([&] { get("vActivo"); }), com::err::NoSuchMember);
    }

    // "1" is not "01": nothing is found and the values stay.
    EXPECT_EQ(ErrorNumberOf([&] { com::Get(obj, "SelectMe", {Variant("1")}); }), ado::adErrNoCurrentRecord);
    EXPECT_EQ(vb::CStr(get("vCodigo")), "01");
    // A quote inside the code still finds its row.
    com::Get(obj, "SelectMe", {Variant("O'1")});
    EXPECT_EQ(vb::CStr(get("vDesignacao")), "Aspas");
    if (c.hasActivo) {
        com::Get(obj, "SelectMe", {Variant("10")});
        EXPECT_TRUE(vb::CBool(get("vActivo")));
        EXPECT_EQ(vb::CStr(get("vObservacoes")), "nota");
    }

    // Lists come back through the argument; the result stays empty.
    Variant rs;
    com::Args args{Variant::ByRef(&rs)};
    EXPECT_TRUE(obj.object()->Invoke("SelectAll", com::CallKind::Get, args).isEmpty());
    // Sorted as text, so "10" comes before "2".
    EXPECT_EQ(Codes(com::QueryRef<ado::Recordset>(rs)), (std::vector<std::string>{"01", "10", "2", "O'1"}));
    EXPECT_EQ(com::QueryRef<ado::Recordset>(rs)->FieldName(1), "Designacao");
    // The same by-reference argument is reused and receives the new list; inactive "01" drops out
    // only where the flag exists.
    obj.object()->Invoke("SelectAllActive", com::CallKind::Get, args);
    EXPECT_EQ(Codes(com::QueryRef<ado::Recordset>(rs)),
              c.hasActivo ? (std::vector<std::string>{"10", "2", "O'1"})
                          : (std::vector<std::string>{"01", "10", "2", "O'1"}));

    // A Null designation.
    addCode("3", Variant::Null(), true);
    const int32_t failed = ErrorNumberOf([&] { com::Get(obj, "SelectMe", {Variant("3")}); });
    if (c.nullDesignationFails) {
        EXPECT_EQ(failed, com::err::InvalidUseOfNull);
    } else {
        EXPECT_EQ(failed, 0);
        // In the other classes a Null designation loads as "".
        EXPECT_EQ(vb::CStr(get("vDesignacao")), "");
    }
}

// Each instance is named after its class.
INSTANTIATE_TEST_SUITE_P(EveryCodeList, RefTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RefCase>& i) { return std::string(i.param.name); });

TEST_F(RecordsTest, ZonesAlsoListUsableZonesAsTheResult) {
    // Three zones inserted out of order, "03" inactive.
    exec("INSERT INTO Tbl_A_ZonaTaxacao VALUES ('02', 'B', 1, NULL), ('01', 'A', 1, NULL), ('03', 'C', 0, NULL)");
    auto z = com::QueryRef<_cls_Ref_ZTaxacao>(Ref<com::Object>(com::MakeRef<cls_Ref_ZTaxacao>()));
    std::string produto = "C01";
    // This list comes back as the result, active codes in code order, and the product text passed
    // in stays as it was.
    EXPECT_EQ(Codes(z->SelectAllActive2(produto)), (std::vector<std::string>{"01", "02"}));
    EXPECT_EQ(produto, "C01");
    auto p = com::QueryRef<_cls_Ref_Produto>(Ref<com::Object>(com::MakeRef<cls_Ref_Produto>()));
    // Other reference classes have no such member.
    EXPECT_EQ(ErrorNumberOf([&] { com::Get(Variant(Ref<com::Object>(p)), "SelectAllActive2", {Variant("x")}); }),
              com::err::NoSuchMember);
    EXPECT_EQ(p->ClassName(), "cls_Ref_Produto");
}

// The customer record with its contracts: insert and update, loading,
// the contract list the customer editor keeps, the contract history, and
// the removal of a customer with its guides, each all or nothing.
#include <gtest/gtest.h>

#include <functional>

#include "com/registry.h"
#include "records/cls_Cliente.h"
#include "records/cls_Contrato.h"
#include "records/mdl_Biz.h"
#include "records_fixture.h"
#include "vb/convert.h"
#include "vb/datetime.h"

using com::Ref;
using com::Variant;

namespace {

using testsupport::ErrorNumberOf;

// Reads a named member of the i-th contract in the customer's contract list through late binding;
// items count from 1.
Variant ItemValue(_cls_Cliente& c, int32_t i, const char* member) {
    return com::Get(c.get_mColContrato()->Item(Variant(i)), member);
}

class CustomerTest : public RecordsTest {
protected:
    // Every test starts on 5 March 2026; setToday moves the clock for the contract history steps.
    CustomerTest() { setToday(Day(2026, 3, 5)); }

    void setToday(com::Date d) {
        // The clock lambda holds its own copy of d.
        com::hooks::SetClock([d] { return d; });
    }

    // Builds an unsaved customer; the code is text that becomes a number on save, so "0001001" is
    // stored as 1001 and "12A" fails.
    Ref<cls_Cliente> NewCustomer(int32_t id, const std::string& code, const std::string& name) {
        auto c = com::MakeRef<cls_Cliente>();
        c->iId_Cliente = id;
        c->vCod_Cliente = code;
        c->vNome = name;
        return c;
    }

    // Loads by id into a fresh record; an id with no row leaves the record's values as they were
    // and no contracts.
    Ref<cls_Cliente> Load(int32_t id) {
        auto c = com::MakeRef<cls_Cliente>();
        c->SelectMe(id);
        return c;
    }

    void AddNewContract(cls_Cliente& c, const std::string& code, const std::string& designation = "C") {
        // Adds an active contract for the customer's own id, dated today, with the given code and
        // designation, an empty credential and texts, and True as the last argument.
        c.AddContrato(c.iId_Cliente, code, designation, false, Variant(""), "", "", true, vb::Today(), Variant(true));
    }

    // The stored contracts of a customer: "code active dd-mm-yyyy", by code.
    std::string contracts(int32_t id) {
        // Sorted by the integer code, so 100 comes before 200 and 777777777.
        Ref<ado::Recordset> rs = db().Query(
            "SELECT Cod_Contrato, bActivo, dDataActividade FROM Tbl_Contrato WHERE Id_Cliente = ? ORDER BY 1", {id});
        std::string s;
        while (!rs->Eof()) {
            if (!s.empty()) s += ", ";
            // Each contract shows as code, on or off, and day-month-year, as in "100 on
            // 05-03-2026".
            s += vb::CStr(rs->Value(0)) + (vb::CBool(rs->Value(1)) ? " on " : " off ") + vb::CStr(rs->Value(2));
            rs->MoveNext();
        }
        return s;
    }

    // Every row of the customer tables and the guide tables, as text.
    std::string everything() {
        // Starts from dump() and appends every customer and contract row; two snapshots are equal
        // only if none of these rows changed.
        std::string s = dump();
        for (const char* t : {"Tbl_Cliente", "Tbl_Contrato"}) {
            s += std::string("[") + t + "]\n";
            Ref<ado::Recordset> rs = db().Query(std::string("SELECT * FROM ") + t + " ORDER BY 1, 2");
            while (!rs->Eof()) {
                for (int i = 0; i < rs->FieldCount(); ++i) {
                    Variant v = rs->Value(i);
                    // Null prints as <null>, so a column that became empty text differs from one
                    // left Null.
                    s += (v.isNull() ? std::string("<null>") : vb::CStr(v)) + "|";
                }
                s += "\n";
                rs->MoveNext();
            }
        }
        return s;
    }

    void addGuide(int32_t nreq, int32_t idCliente, int lines) {
        // Adds guide nreq for customer idCliente with the given number of lines, each with one
        // special service row, so a removal must clear three tables.
        exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Cod_Cliente, Cod_Contrato, D_Req) VALUES (?, ?, 1, 1, ?)",
             {nreq, idCliente, Day(2026, 1, 2)});
        for (int n = 1; n <= lines; ++n) {
            exec("INSERT INTO Tbl_Linha (N_Req, N_Linha, B_Produto) VALUES (?, ?, 'C01')", {nreq, int16_t(n)});
            exec("INSERT INTO Tbl_Linha_ServicoEspecial (N_Req, N_Linha, CodigoServicoEspecial, Valor) "
                 "VALUES (?, ?, '11', '150')",
                 {nreq, int16_t(n)});
        }
    }

    // The customer editor's save of an existing customer with the contract
    // code c: keep, add, or go back to a contract, so that exactly one is
    // active and the replaced ones stay as the customer's history.
    void EditorSave(int32_t id, int32_t c, const std::string& designation) {
        auto cli = Load(id);
        const std::string code = std::to_string(c);
        // walk finds the list positions of the contract with code c and of the active contract, 0
        // when absent; with duplicates the last position wins.
        auto walk = [&](int32_t& same, int32_t& active) {
            same = active = 0;
            for (int32_t i = 1; i <= cli->mColContrato->Count(); ++i) {
                if (vb::CLng(ItemValue(*cli, i, "vCodContrato")) == c) same = i;
                if (vb::CBool(ItemValue(*cli, i, "bActivo"))) active = i;
            }
        };
        // update rewrites item i with its own code, designation, JPP flag and credential, changing
        // only the active flag and date.
        auto update = [&](int32_t i, bool on, com::Date day) {
            cli->UpdateListContrato(i, vb::CStr(ItemValue(*cli, i, "vCodContrato")),
                                    vb::CStr(ItemValue(*cli, i, "vDesignacao")),
                                    vb::CBool(ItemValue(*cli, i, "vJppCredenciado")),
                                    ItemValue(*cli, i, "vCodCredencial"), "", "", on, day, Variant(true));
        };
        int32_t same, active;
        walk(same, active);
        // The code is already the active contract: only the designation changes and the stored
        // date is kept, so 6 March still shows 05-03-2026.
        if (same >= 1 && same == active) {
            cli->UpdateListContrato(same, code, designation, false, Variant(""), "", "", true,
                                    vb::CDate(ItemValue(*cli, same, "dDataActividade")), Variant(true));
        } else if (same == 0) {
            AddNewContract(*cli, code, designation);
            if (active >= 1) update(active, false, vb::Today());
        } else {
            // Going back to a stored code: the active one is switched off first;
            // UpdateListContrato moves the replaced item to the end, so positions are walked again
            // before switching the old code on.
            if (active >= 1) update(active, false, vb::Today());
            walk(same, active);
            update(same, true, vb::Today());
        }
        // One save writes the customer and the whole contract list.
        cli->DoSave();
    }
};

}  // namespace

TEST_F(CustomerTest, NewCustomerIsStoredWithItsContracts) {
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    // Created by ProgID after registration and used only through its property accessors.
    auto c = com::QueryRef<_cls_Cliente>(com::CreateObject("Orvane_Quillar.cls_Cliente"));
    EXPECT_EQ(c->get_vCod_Cliente(), "0");
    EXPECT_EQ(c->get_vNIF(), "0");
    EXPECT_TRUE(c->get_vIsNew());
    // SelectMax gives the highest stored id, 0 on an empty table, so this first customer gets id
    // 1.
    c->put_iId_Cliente(c->SelectMax() + 1);
    c->put_vCod_Cliente("0001001");
    c->put_vNome("Papelaria d'Avó");
    c->put_iTipoCliente(1);
    c->put_vMorada("Rua 'A'");
    c->put_vCodPostal("1000001");
    c->put_iAcessoRede(2);
    // The contract asks for customer 1, inactive, dated 2020 and a Missing last argument; once
    // loaded it is active and dated the save day.
    c->AddContrato(1, "777777777", "A Pronto", true, Variant("JPP'1"), "", "", false, Day(2020, 1, 1),
                   Variant::Missing());
    EXPECT_EQ(c->DoSave(), 0);
    // DoSave leaves vIsNew as it was; a reload is what shows the customer as stored.
    EXPECT_TRUE(c->get_vIsNew());

    auto r = Load(1);
    EXPECT_FALSE(r->vIsNew);
    EXPECT_EQ(r->vCod_Cliente, "1001") << "the code is a number";
    EXPECT_EQ(r->vNome, "Papelaria d'Avó");
    EXPECT_EQ(r->iTipoCliente, 1);
    EXPECT_EQ(r->vMorada, "Rua 'A'");
    EXPECT_EQ(r->iAcessoRede, 2);
    ASSERT_EQ(r->mColContrato->Count(), 1);
    EXPECT_EQ(vb::CStr(ItemValue(*r, 1, "vCodContrato")), "777777777");
    EXPECT_EQ(vb::CStr(ItemValue(*r, 1, "vCodCredencial")), "JPP'1");
    // The loaded contract carries the customer's stored code, 1001, not the "0001001" it was
    // given.
    EXPECT_EQ(vb::CStr(ItemValue(*r, 1, "vCodCliente")), "1001");
    EXPECT_FALSE(vb::CBool(ItemValue(*r, 1, "vIsNew")));
    EXPECT_EQ(contracts(1), "777777777 on 05-03-2026") << "a new contract is active from the day it is stored";
}

TEST_F(CustomerTest, InsertAndUpdateDifferInNifRemarksAndCode) {
    struct Case {
        bool stored;  // the customer exists: DoSave updates
        std::string nif, remarks;
        std::string storedNif, storedRemarks, storedCode;
    };
    // Insert stores an empty NIF as "0" and the remarks untouched; update stores an empty NIF as
    // empty, trims the remarks (" " becomes empty) and keeps the stored code 10, though the record
    // says 99.
    const std::vector<Case> cases = {
        {false, "", "  nota  ", "0", "  nota  ", "10"},
        {false, "501", "x", "501", "x", "10"},
        {true, "", "  nota  ", "", "nota", "10"},
        {true, "502", " ", "502", "", "10"},
    };
    for (const Case& k : cases) {
        exec("DELETE FROM Tbl_Cliente");
        if (k.stored) exec("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, iTipoCliente) VALUES (1, 10, 0)");
        auto c = NewCustomer(1, k.stored ? "99" : "10", "N");
        // vIsNew alone decides between insert and update.
        c->vIsNew = !k.stored;
        c->vNIF = k.nif;
        c->vObservacoes = k.remarks;
        c->DoSave();
        Ref<ado::Recordset> rs = db().Query("SELECT NContribuinte, Observacoes, Cod_Cliente FROM Tbl_Cliente");
        ASSERT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(vb::CStr(rs->Value(0)), k.storedNif) << k.stored;
        EXPECT_EQ(vb::CStr(rs->Value(1)), k.storedRemarks) << k.stored;
        EXPECT_EQ(vb::CStr(rs->Value(2)), k.storedCode) << "an update keeps the stored code";
    }
}

TEST_F(CustomerTest, ACustomerIsSavedWholeOrNotAtAll) {
    auto c = NewCustomer(1, "10", "Antes");
    AddNewContract(*c, "100");
    c->DoSave();
    const std::string before = everything();

    // A trigger aborts any insert of contract code 999, making the save fail partway.
    exec("CREATE TRIGGER fail_contract BEFORE INSERT ON Tbl_Contrato WHEN NEW.Cod_Contrato = 999 "
         "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    // An update of the customer, of its contract and a new contract that fails.
    auto s = Load(1);
    s->vNome = "Depois";
    s->UpdateListContrato(1, "100", "Outra", true, Variant("J"), "", "", false, vb::Today(), Variant(true));
    AddNewContract(*s, "999");
    // The failing insert undoes the customer's new name and the change to contract 100 as well;
    // the snapshot is unchanged.
    EXPECT_NE(ErrorNumberOf([&] { s->DoSave(); }), 0);
    EXPECT_EQ(everything(), before);

    // A new customer whose contract fails leaves no customer row.
    auto n = NewCustomer(2, "20", "Novo");
    AddNewContract(*n, "999");
    // The new customer's row is not left behind when its contract fails.
    EXPECT_NE(ErrorNumberOf([&] { n->DoSave(); }), 0);
    EXPECT_EQ(everything(), before);

    // A code that is not a number stores nothing and says so.
    auto bad = NewCustomer(3, "12A", "Mau");
    AddNewContract(*bad, "300");
    // "12A" fails conversion with a type mismatch, and none of the customer's rows are written.
    EXPECT_EQ(ErrorNumberOf([&] { bad->DoSave(); }), com::err::TypeMismatch);
    EXPECT_EQ(everything(), before);
}

TEST_F(CustomerTest, SavingACustomerWhoseRowIsGoneStoresNothing) {
    auto c = NewCustomer(1, "10", "Antes");
    AddNewContract(*c, "100");
    c->DoSave();
    struct Case {
        const char* what;
        std::function<Ref<cls_Cliente>()> record;
    };
    const std::vector<Case> cases = {
        {"loaded, then removed by someone else",
         [&] {
             auto r = Load(1);
             // The row goes after the load, so the record still takes itself as stored.
             exec("DELETE FROM Tbl_Contrato WHERE Id_Cliente = 1");
             exec("DELETE FROM Tbl_Cliente WHERE Id_Cliente = 1");
             return r;
         }},
        {"loaded by an id that has no row", [&] { return Load(7); }},
    };
    for (const Case& k : cases) {
        auto r = k.record();
        const std::string before = everything();
        r->vNome = "Depois";
        AddNewContract(*r, "200");
        // The update finds no customer row and fails with adErrNoCurrentRecord, and contract 200
        // is not inserted either.
        EXPECT_EQ(ErrorNumberOf([&] { r->DoSave(); }), ado::adErrNoCurrentRecord) << k.what;
        EXPECT_EQ(everything(), before) << k.what << ": no contract of a customer that is not stored";
    }
}

TEST_F(CustomerTest, ContractHistoryKeepsOneActiveContract) {
    auto c = NewCustomer(1, "10", "Cliente");
    AddNewContract(*c, "100", "Base");
    c->DoSave();
    Ref<ado::Recordset> rs;
    struct Step {
        com::Date day;
        int32_t code;
        std::string stored;
        std::string active;
    };
    // On 3 June, returning to 100 switches 777777777 off and 100 back on, both dated that day,
    // while 200 keeps 02-05-2026.
    const std::vector<Step> steps = {
        {Day(2026, 3, 6), 100, "100 on 05-03-2026", "100"},  // unchanged: keeps its date
        {Day(2026, 4, 1), 200, "100 off 01-04-2026, 200 on 01-04-2026", "200"},
        {Day(2026, 5, 2), 777777777, "100 off 01-04-2026, 200 off 02-05-2026, 777777777 on 02-05-2026", "777777777"},
        {Day(2026, 6, 3), 100, "100 on 03-06-2026, 200 off 02-05-2026, 777777777 off 03-06-2026", "100"},
    };
    for (const Step& s : steps) {
        setToday(s.day);
        EditorSave(1, s.code, "D" + std::to_string(s.code));
        EXPECT_EQ(contracts(1), s.stored) << s.code;
        // SelectContrato_Criteria returns the active contract's code as text.
        EXPECT_EQ(Load(1)->SelectContrato_Criteria(rs, 1), s.active) << s.code;
    }
    // Code 100 has kept a single row, which holds the last designation given to it.
    EXPECT_EQ(vb::CStr(scalar("SELECT Designacao FROM Tbl_Contrato WHERE Cod_Contrato = 100")), "D100");
}

TEST_F(CustomerTest, ContractListKeptByTheEditor) {
    exec("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, iTipoCliente) VALUES (1, 10, 0)");
    // Contract 1 is active, 2 and 3 inactive; contract 3 leaves its three text columns Null.
    exec("INSERT INTO Tbl_Contrato VALUES (1, 1, 'um', 0, '', '', '', 1, '2026-01-01 00:00:00'), "
         "(1, 2, 'dois', 0, '', '', '', 0, '2026-01-01 00:00:00'), (1, 3, 'tres', 0, NULL, NULL, NULL, 0, "
         "'2026-01-01 00:00:00')");
    auto c = Load(1);
    ASSERT_EQ(c->mColContrato->Count(), 3);
    EXPECT_EQ(vb::CStr(ItemValue(*c, 3, "vValidacao")), "") << "an empty text left as Null loads as empty";

    // The replacement goes to the end, marked stored even when IsNew says True.
    c->UpdateListContrato(1, "0001", "novo", true, Variant(""), "", "", true, Day(2026, 2, 2), Variant(true));
    std::vector<std::string> order;
    for (int32_t i = 1; i <= 3; ++i) order.push_back(vb::CStr(ItemValue(*c, i, "vDesignacao")));
    EXPECT_EQ(order, (std::vector<std::string>{"dois", "tres", "novo"}));
    EXPECT_EQ(vb::CStr(ItemValue(*c, 3, "vCodContrato")), "1") << "leading zeros go";
    EXPECT_FALSE(vb::CBool(ItemValue(*c, 3, "vIsNew")));

    // Bad input changes nothing.
    EXPECT_EQ(ErrorNumberOf([&] {
                  // A code of "x" fails with a type mismatch and index 9 is past the three items;
                  // the list keeps its three contracts.
                  c->UpdateListContrato(1, "x", "", false, Variant(""), "", "", true, Day(2026, 2, 2), Variant());
              }),
              com::err::TypeMismatch);
    EXPECT_NE(ErrorNumberOf([&] {
                  c->UpdateListContrato(9, "5", "", false, Variant(""), "", "", true, Day(2026, 2, 2), Variant());
              }),
              0);
    EXPECT_EQ(c->mColContrato->Count(), 3);

    // Removing: a new contract leaves the list, a stored one is marked and deleted by the save.
    AddNewContract(*c, "40");
    // Item 4 is the unsaved contract 40, so removing it takes it out of the list.
    c->RemoveContrato(4);
    EXPECT_EQ(c->mColContrato->Count(), 3);
    // Item 1 is now stored contract 2 ("dois"), so it is only flagged for deletion.
    c->RemoveContrato(1);
    EXPECT_TRUE(vb::CBool(ItemValue(*c, 1, "vToDelete")));
    c->DoSave();
    EXPECT_EQ(c->mColContrato->Count(), 3) << "a deleted contract stays in the list";
    // Contract 2 is gone; contract 1 holds the replacement's active flag and date, and 3 is
    // unchanged.
    EXPECT_EQ(contracts(1), "1 on 02-02-2026, 3 off 01-01-2026");
}

TEST_F(CustomerTest, LoadingAndLookingUp) {
    exec("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome, iTipoCliente) VALUES (1, 10, 'Um', 2)");
    // Customer 1 has active contracts 12 and 7 and inactive 3; contract 5 belongs to customer id
    // 0.
    exec("INSERT INTO Tbl_Contrato VALUES (1, 12, 'a', 0, '', '', '', 1, '2026-01-01'), "
         "(1, 7, 'b', 0, '', '', '', 1, '2026-01-01'), (1, 3, 'c', 0, '', '', '', 0, '2026-01-01'), "
         "(0, 5, 'orfao', 0, '', '', '', 1, '2026-01-01')");
    Ref<ado::Recordset> rs;

    auto c = Load(1);
    EXPECT_EQ(c->SelectContrato_Criteria(rs, 1), "7") << "the lowest active code, as a number";
    // Customer id 2 has no active contract, so the lookup fails with Invalid use of Null.
    EXPECT_EQ(ErrorNumberOf([&] { c->SelectContrato_Criteria(rs, 2); }), com::err::InvalidUseOfNull);
    c->SelectMe(1);
    // Loading the same id again on the same record adds the three contracts a second time, giving
    // 6.
    EXPECT_EQ(c->mColContrato->Count(), 6) << "loading again appends the contracts again";

    auto none = NewCustomer(42, "77", "Keep");
    // Id 99 has no row: the fields keep their values, vIsNew becomes False and no contracts are
    // loaded.
    none->SelectMe(99);
    EXPECT_EQ(none->vNome, "Keep");
    EXPECT_FALSE(none->vIsNew);
    EXPECT_EQ(none->mColContrato->Count(), 0);

    // As the import uses it: by code, and for an unknown code the contracts of id 0.
    auto byCode = com::MakeRef<cls_Cliente>();
    // Called by name through late binding; it returns Empty and fills the record with customer 1.
    EXPECT_TRUE(com::Get(Variant(Ref<com::Object>(byCode)), "SelectMeByCod_Cliente", {Variant(10)}).isEmpty());
    EXPECT_EQ(byCode->iId_Cliente, 1);
    EXPECT_EQ(byCode->vNome, "Um");
    auto unknown = com::MakeRef<cls_Cliente>();
    // For an unknown code the id stays 0, and the contracts then loaded are those of id 0: the
    // single contract 5.
    unknown->SelectMeByCod_Cliente(404);
    EXPECT_EQ(unknown->iId_Cliente, 0);
    EXPECT_EQ(unknown->mColContrato->Count(), 1);

    struct Find {
        std::string num;
        bool before, found, after;
    };
    // Busca_Cliente says whether that customer number exists ("0010" reads as 10); when found
    // vIsNew is left alone, when not found it becomes True, and the text passed in is unchanged.
    for (const Find& f : std::vector<Find>{{"10", false, true, false}, {"0010", true, true, true},
                                           {"11", false, false, true}}) {
        auto b = com::MakeRef<cls_Cliente>();
        b->vIsNew = f.before;
        std::string num = f.num;
        EXPECT_EQ(b->Busca_Cliente(num), f.found) << f.num;
        EXPECT_EQ(b->vIsNew, f.after) << f.num;
        EXPECT_EQ(num, f.num);
    }
    std::string notANumber = "1O";
    // "1O" has a letter O and fails as not a number.
    EXPECT_EQ(ErrorNumberOf([&] { c->Busca_Cliente(notANumber); }), com::err::TypeMismatch);

    EXPECT_EQ(c->SelectMax(), 1);
    exec("DELETE FROM Tbl_Cliente");
    EXPECT_EQ(c->SelectMax(), 0);
}

TEST_F(CustomerTest, ListOfAllCustomersNeedsSettings) {
    exec("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, iTipoCliente) VALUES (1, 10, 0), (2, 20, 0)");
    auto c = com::MakeRef<cls_Cliente>();
    Ref<ado::Recordset> rs;
    // SelectAll lists every customer, with Cod_Cliente as the second field.
    c->SelectAll(rs);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->FieldName(1), "Cod_Cliente");

    writeIni("[Quillaro]\nDirBD=/x\n");
    // With settings that give no connection string, building another record reports one message.
    auto other = com::MakeRef<cls_Cliente>();  // reads the settings again, and finds no connection string
    EXPECT_EQ(messages_.size(), 1u);
    Ref<ado::Recordset> untouched;
    // After that, SelectAll on the first record leaves its recordset unset.
    c->SelectAll(untouched);
    EXPECT_FALSE(untouched);
}

TEST_F(CustomerTest, DeleteRegsRemovesTheCustomerWithItsGuidesOnly) {
    for (int32_t id : {1, 2}) {
        auto c = NewCustomer(id, std::to_string(id * 10), "C");
        AddNewContract(*c, "100");
        c->DoSave();
    }
    addGuide(10, 1, 2);
    addGuide(11, 1, 1);
    addGuide(12, 2, 2);
    const std::string before = everything();

    // A trigger aborts any customer delete, so DeleteRegs fails; the snapshot shows the guides and
    // contracts removed before it are kept as well.
    exec("CREATE TRIGGER fail_customer BEFORE DELETE ON Tbl_Cliente BEGIN SELECT RAISE(ABORT, 'injected'); END");
    auto any = com::MakeRef<cls_Cliente>();
    EXPECT_NE(ErrorNumberOf([&] { any->DeleteRegs("1"); }), 0);
    EXPECT_EQ(everything(), before) << "a failed removal removes nothing";
    exec("DROP TRIGGER fail_customer");

    // The customer id is text and must read as a number.
    EXPECT_EQ(ErrorNumberOf([&] { any->DeleteRegs("um"); }), com::err::TypeMismatch);
    any->DeleteRegs("1");
    EXPECT_EQ(any->iId_Cliente, 0) << "the object's members are not touched";
    // Guides 10 and 11 of customer 1 lose their header, lines and service rows; guide 12 of
    // customer 2 keeps one header and two of each line row.
    for (const char* t : {"Tbl_Cab", "Tbl_Linha", "Tbl_Linha_ServicoEspecial"}) {
        EXPECT_EQ(vb::CLng(scalar(std::string("SELECT Count(*) FROM ") + t + " WHERE N_Req IN (10, 11)")), 0) << t;
        EXPECT_EQ(vb::CLng(scalar(std::string("SELECT Count(*) FROM ") + t + " WHERE N_Req = 12")),
                  std::string(t) == "Tbl_Cab" ? 1 : 2)
            << t;
    }
    // Customer 1's contracts go with it, customer 2's stay.
    EXPECT_EQ(contracts(1), "");
    EXPECT_EQ(contracts(2), "100 on 05-03-2026");
    EXPECT_EQ(vb::CLng(scalar("SELECT Count(*) FROM Tbl_Cliente")), 1);
}

TEST_F(CustomerTest, DoDeleteRemovesContractsAndCustomerTogether) {
    auto c = NewCustomer(1, "10", "C");
    AddNewContract(*c, "100");
    AddNewContract(*c, "200");
    c->DoSave();
    auto r = Load(1);
    // Removes contract "200" of customer "1" only, leaving 100 stored.
    r->Delete_ContratosGuias("200", "1");
    EXPECT_EQ(contracts(1), "100 on 05-03-2026");
    // DoDelete then removes the remaining contract and the customer row together.
    r->DoDelete();
    EXPECT_EQ(contracts(1), "");
    EXPECT_EQ(vb::CLng(scalar("SELECT Count(*) FROM Tbl_Cliente")), 0);
}

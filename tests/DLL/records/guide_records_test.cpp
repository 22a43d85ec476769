// The guide records: a guide with its lines and special services is stored,
// reloaded, numbered, listed and deleted, all or nothing.
#include <gtest/gtest.h>

#include <tuple>

#include "com/registry.h"
#include "records/cls_Guia_Cabecalho.h"
#include "records/cls_Guia_Linha.h"
#include "records/cls_Guia_SEspecial.h"
#include "records/schema.h"
#include "records_fixture.h"
#include "vb/convert.h"
#include "vb/datetime.h"

using com::Ref;
using com::Variant;

namespace {

// Makes a fresh header through its concrete class and returns its interface; nothing is loaded, so
// the object starts as new.
Ref<_cls_Guia_Cabecalho> NewGuide() { return com::MakeRef<cls_Guia_Cabecalho>(); }

// Adds a new line the way the guide form does, with a product and a zone.
Ref<_cls_Guia_Linha> AddLine(_cls_Guia_Cabecalho& g, int16_t n, const std::string& produto,
                             const std::string& conteudo = "") {
    // The division is passed as a named string rather than a literal, matching the by-reference
    // slot it fills when AddLinha is called by name further down.
    std::string divisao = "1";
    // Every line gets the same zone, escalão 150 and flags. Only the number, product and contents
    // vary, and the final true marks the line as new, unlike the false used for a stored line in
    // the removal test.
    return g.AddLinha(n, "01", produto, 150, 3, "1", "2", "0", "0", "0", 0, 0, "0", divisao, "", conteudo, "",
                      Variant(true));
}

// Each service is added as new and not marked for removal. The amount is passed through untouched,
// so the amount test can see which variants AddSEspecial refuses.
void AddService(_cls_Guia_Linha& line, const std::string& code, Variant cents) {
    Variant toDelete(false);
    line.AddSEspecial(code, std::move(cents), Variant(true), toDelete);
}

// The two request numbers and the yearly number all get the same value, so a reload can be checked
// against any of them.
void FillHeader(_cls_Guia_Cabecalho& g, int32_t nreq) {
    g.put_vNReq(nreq);
    g.put_vNReq2(nreq);
    g.put_vNIDReqAnual(nreq);
    g.put_iId_Cliente(1);
    g.put_vCodCliente("1001");
    g.put_vCodContrato("55");
    g.put_vDReq(Day(2026, 3, 9));
}

// A guide of two lines and three services, saved.
Ref<_cls_Guia_Cabecalho> SaveSampleGuide(int32_t nreq) {
    auto g = NewGuide();
    FillHeader(*g, nreq);
    auto l1 = AddLine(*g, 1, "C01", "05");
    auto l2 = AddLine(*g, 2, "E03");
    AddService(*l1, "11", Variant(int32_t(150)));
    AddService(*l1, "12", Variant("123456700"));
    AddService(*l2, "11", Variant(int32_t(0)));
    // The returned object still has vIsNew set after the save, so a second DoSave inserts again;
    // the duplicate-key test relies on this.
    g->DoSave();
    return g;
}

// SelectMe fills the object from the stored header, its lines and their services; for an unknown
// number it raises adErrNoCurrentRecord and leaves the object as it was.
Ref<_cls_Guia_Cabecalho> Load(int32_t nreq) {
    auto g = NewGuide();
    g->SelectMe(nreq);
    return g;
}

// Collections are indexed from 1, as every loop up to Count in these tests shows.
Ref<_cls_Guia_Linha> LineAt(_cls_Guia_Cabecalho& g, int i) { return g.get_mColLinha()->ItemAs<_cls_Guia_Linha>(i); }
Ref<_cls_Guia_SEspecial> ServiceAt(_cls_Guia_Linha& l, int i) {
    return l.get_mColSEspecial()->ItemAs<_cls_Guia_SEspecial>(i);
}

using testsupport::ErrorNumberOf;

}  // namespace

// The library is registered first so the object can be made both by class id and by program id.
// The guide then round-trips every header field, line field and service.
TEST_F(RecordsTest, GuideCreatedByClassIdSavesAndReloadsWhole) {
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    auto g = com::QueryRef<_cls_Guia_Cabecalho>(com::CreateObject(Orvane_Quillar::CLSID_cls_Guia_Cabecalho));
    FillHeader(*g, 7);
    g->put_vCodTerceiro("12345678");
    g->put_vPagamento(2);
    g->put_vCredenciado(true);
    g->put_vNCredencial("JPP1");
    g->put_vObservacoes("Entregar à tarde");
    g->put_vNCompromisso("OC-77");
    auto l1 = AddLine(*g, 1, "C01", "12AB");
    l1->put_vRefCli("REF9");
    l1->put_vCodigo_Campanha("CAMP");
    AddService(*l1, "11", Variant(int32_t(150)));
    AddService(*AddLine(*g, 2, "E03"), "14", Variant("99"));

    // A successful DoSave returns 0.
    EXPECT_EQ(g->DoSave(), 0);
    EXPECT_TRUE(g->get_vIsNew()) << "saving never changes vIsNew";

    // The reload goes through the program id, so both creation paths reach the same class.
    auto r = com::QueryRef<_cls_Guia_Cabecalho>(com::CreateObject("Orvane_Quillar.cls_Guia_Cabecalho"));
    r->SelectMe(7);
    // A loaded guide is no longer new, which is what lets a later DoSave update it rather than
    // insert.
    EXPECT_FALSE(r->get_vIsNew());
    EXPECT_EQ(r->get_vNReq2(), 7);
    EXPECT_EQ(r->get_vCodCliente(), "1001");
    EXPECT_EQ(r->get_vCodContrato(), "55");
    EXPECT_EQ(r->get_vCodTerceiro(), "12345678");
    EXPECT_EQ(r->get_vDReq(), Day(2026, 3, 9));
    EXPECT_EQ(r->get_vPagamento(), 2);
    EXPECT_TRUE(r->get_vCredenciado());
    EXPECT_EQ(r->get_vNCredencial(), "JPP1");
    EXPECT_EQ(r->get_vObservacoes(), "Entregar à tarde");
    EXPECT_EQ(r->get_vNCompromisso(), "OC-77");
    // Both lines come back, in the order of their line numbers.
    ASSERT_EQ(r->get_mColLinha()->Count(), 2);
    auto rl = LineAt(*r, 1);
    EXPECT_FALSE(rl->get_vIsNew());
    EXPECT_EQ(rl->get_vB_Produto(), "C01");
    EXPECT_EQ(rl->get_vC_Escalao(), 150);
    EXPECT_EQ(rl->get_vO_Divisao_Remetente(), "1");
    // Of "12AB" only the leading number, "12", is kept.
    EXPECT_EQ(rl->get_vConteudo(), "12") << "the contents number is stored";
    EXPECT_EQ(rl->get_vRefCli(), "REF9");
    EXPECT_EQ(rl->get_vCodigo_Campanha(), "CAMP");
    ASSERT_EQ(rl->get_mColSEspecial()->Count(), 1);
    // The amount was written as an integer and is read back as the text "150".
    EXPECT_EQ(ServiceAt(*rl, 1)->get_vValor(), "150");
    EXPECT_FALSE(ServiceAt(*rl, 1)->get_vIsNew());
    EXPECT_EQ(ServiceAt(*LineAt(*r, 2), 1)->get_vCodigoServicoEspecial(), "14");
}

// An apostrophe, including a trailing one, goes into every text field of the header, the line and
// the service. Each value must come back exactly, so no quote may cut or alter the stored text.
TEST_F(RecordsTest, EveryTextWithAQuoteIsStoredAsTyped) {
    auto g = NewGuide();
    FillHeader(*g, 3);
    const std::string q = "O'Neil d'Ávila '";
    g->put_vCodTerceiro(q);
    g->put_vNCredencial(q);
    g->put_vSituacao(q);
    g->put_vFicheiro(q);
    g->put_vObservacoes(q);
    g->put_vNCompromisso(q);
    std::string divisao = q;
    // Every text slot of AddLinha gets q and the numeric slots get 1 or 0, in the same argument
    // order AddLine uses.
    auto l = g->AddLinha(1, q, q, 1, 1, q, q, "0", q, q, 0, 0, q, divisao, q, "", q, Variant(true));
    AddService(*l, q, Variant(int32_t(5)));
    g->DoSave();

    auto r = Load(3);
    for (const std::string& v : {r->get_vCodTerceiro(), r->get_vNCredencial(), r->get_vSituacao(),
                                 r->get_vFicheiro(), r->get_vObservacoes(), r->get_vNCompromisso()})
        EXPECT_EQ(v, q);
    auto rl = LineAt(*r, 1);
    for (const std::string& v : {rl->get_vA_Zona_Taxacao(), rl->get_vB_Produto(), rl->get_vE_Velocidade(),
                                 rl->get_vF_Formato(), rl->get_vH_Descontos(), rl->get_vK_Entrega_Sampling(),
                                 rl->get_vN_Ambito_Distrib(), rl->get_vO_Divisao_Remetente(),
                                 rl->get_vCodigo_Campanha(), rl->get_vRefCli()})
        EXPECT_EQ(v, q);
    EXPECT_EQ(ServiceAt(*rl, 1)->get_vCodigoServicoEspecial(), q);
}

// dump() takes a snapshot of the whole database. The extra scratch-table row makes that snapshot
// also show that a failed save leaves the scratch table as it was.
TEST_F(RecordsTest, FailurePartWayThroughASaveLeavesTheDatabaseAsBefore) {
    SaveSampleGuide(1);
    exec("INSERT INTO Tbl_Temp_Val_Guia (N_Req, B_Produto) VALUES (9, 'X')");
    const std::string before = dump();

    // A new guide whose second line's service cannot be stored.
    exec("CREATE TRIGGER fail_service BEFORE INSERT ON Tbl_Linha_ServicoEspecial WHEN NEW.CodigoServicoEspecial = "
         "'99' BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    // The trigger aborts only the insert of service "99", which comes after the header and the
    // first line. A save that was not all-or-nothing would leave those two rows behind.
    auto g = NewGuide();
    FillHeader(*g, 2);
    AddLine(*g, 1, "C01");
    AddService(*AddLine(*g, 2, "C02"), "99", Variant(int32_t(1)));
    // ErrorNumberOf runs the call and returns the number of the error it raised, or 0 if none; any
    // non-zero number counts as failure here.
    EXPECT_NE(ErrorNumberOf([&] { g->DoSave(); }), 0);
    EXPECT_EQ(dump(), before);

    // An update of the stored guide that fails on its last line.
    auto s = Load(1);
    // This update mixes a header change, a line change, a service removal and a failing new
    // service, and the failure must undo all of them.
    s->put_vObservacoes("alterada");
    LineAt(*s, 1)->put_vD_Quantidade(999);
    ServiceAt(*LineAt(*s, 1), 1)->put_vToDelete(true);
    AddService(*LineAt(*s, 2), "99", Variant(int32_t(7)));
    EXPECT_NE(ErrorNumberOf([&] { s->DoSave(); }), 0);
    EXPECT_EQ(dump(), before);
}

// Guide 2 shares all three tables, so the test can show that a delete touches only guide 1's rows.
TEST_F(RecordsTest, DeleteRemovesServicesLinesAndHeaderTogether) {
    SaveSampleGuide(1);
    SaveSampleGuide(2);
    const std::string before = dump();
    // The header delete is made to fail. The lines and services must still be there afterwards, so
    // all three deletes share one transaction.
    exec("CREATE TRIGGER fail_header BEFORE DELETE ON Tbl_Cab BEGIN SELECT RAISE(ABORT, 'injected'); END");
    auto g = Load(1);
    EXPECT_NE(ErrorNumberOf([&] { g->DoDelete(); }), 0);
    EXPECT_EQ(dump(), before) << "a failed removal keeps the whole guide";

    exec("DROP TRIGGER fail_header");
    g->DoDelete();
    // After a clean delete, guide 1 has no row left in any table, while guide 2 keeps rows in
    // each.
    for (const char* t : {"Tbl_Cab", "Tbl_Linha", "Tbl_Linha_ServicoEspecial"}) {
        EXPECT_EQ(vb::CLng(scalar(std::string("SELECT Count(*) FROM ") + t + " WHERE N_Req = 1")), 0) << t;
        EXPECT_GT(vb::CLng(scalar(std::string("SELECT Count(*) FROM ") + t + " WHERE N_Req = 2")), 0) << t;
    }
}

TEST_F(RecordsTest, GuideListDeletesMarkedLinesWithTheirServices) {
    SaveSampleGuide(1);
    auto g = Load(1);
    auto l1 = LineAt(*g, 1);
    l1->put_vToDelete(true);
    g->DoSaveCol();
    EXPECT_EQ(g->get_mColLinha()->Count(), 2) << "a deleted line stays in the list";
    EXPECT_EQ(vb::CLng(scalar("SELECT Count(*) FROM Tbl_Linha WHERE N_Req = 1")), 1);
    EXPECT_EQ(vb::CLng(scalar("SELECT Count(*) FROM Tbl_Linha_ServicoEspecial WHERE N_Linha = 1")), 0);
    EXPECT_EQ(vb::CLng(scalar("SELECT Count(*) FROM Tbl_Linha_ServicoEspecial WHERE N_Linha = 2")), 1);
}

// The guide stays new after its first save, so the second DoSave inserts the header again and
// fails with DB_E_INTEGRITYVIOLATION; the unchanged dump shows no line or service slipped in
// either.
TEST_F(RecordsTest, SavingANewGuideTwiceFailsOnItsKeyAndChangesNothing) {
    auto g = SaveSampleGuide(4);
    const std::string before = dump();
    EXPECT_EQ(ErrorNumberOf([&] { g->DoSave(); }), ado::DB_E_INTEGRITYVIOLATION);
    EXPECT_EQ(dump(), before);
}

// A lone service with the same request, line and code saved twice fails on its key and leaves
// exactly one row.
TEST_F(RecordsTest, AServiceSavedTwiceAsNewFailsOnItsKey) {
    auto s = com::MakeRef<cls_Guia_SEspecial>();
    s->vNReq = 1;
    s->vNLinha = 1;
    s->vCodigoServicoEspecial = "11";
    s->DoSave();
    EXPECT_EQ(ErrorNumberOf([&] { s->DoSave(); }), ado::DB_E_INTEGRITYVIOLATION);
    EXPECT_EQ(vb::CLng(scalar("SELECT Count(*) FROM Tbl_Linha_ServicoEspecial")), 1);
}

TEST_F(RecordsTest, ALineInsertThatFailsKeepsTheStoredLine) {
    SaveSampleGuide(1);
    exec("CREATE TRIGGER fail_line BEFORE INSERT ON Tbl_Linha WHEN NEW.B_Produto = 'BAD' "
         "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    auto l = com::MakeRef<cls_Guia_Linha>();
    l->vNReq = 1;
    l->vNLinha = 1;
    l->vB_Produto = "BAD";
    EXPECT_NE(ErrorNumberOf([&] { l->DoSave(); }), 0);
    EXPECT_EQ(vb::CStr(scalar("SELECT B_Produto FROM Tbl_Linha WHERE N_Req = 1 AND N_Linha = 1")), "C01");

    // A new line over a stored key replaces it.
    l->vB_Produto = "P01";
    // The line is new, so each save goes over the stored key. Both succeed and the row ends as
    // "P01", while the guide still has 2 lines, showing the stored line is replaced and not added
    // to.
    l->DoSave();
    l->DoSave();
    EXPECT_EQ(vb::CStr(scalar("SELECT B_Produto FROM Tbl_Linha WHERE N_Req = 1 AND N_Linha = 1")), "P01");
    EXPECT_EQ(vb::CLng(scalar("SELECT Count(*) FROM Tbl_Linha WHERE N_Req = 1")), 2);
}

TEST_F(RecordsTest, AmountsStayExactWholeCents) {
    struct Case {
        Variant amount;
        const char* stored;  // nullptr: refused with a type mismatch
    };
    const std::vector<Case> cases = {
        {Variant("123456700"), "123456700"},      // 1234567,00 in cents
        {Variant(int32_t(123456700)), "123456700"},
        {Variant(99999999999.0), "99999999999"},  // beyond single precision
        {Variant("0007"), "7"},
        {Variant(int32_t(0)), "0"},
        {Variant(""), nullptr},
        {Variant("12,5"), nullptr},
        {Variant(1.5), nullptr},
    };
    auto line = com::MakeRef<cls_Guia_Linha>();
    for (const Case& c : cases) {
        if (!c.stored) {
            // Refused amounts already fail inside AddSEspecial, on a line that was never saved,
            // with a type mismatch.
            EXPECT_EQ(ErrorNumberOf([&] { AddService(*line, "11", c.amount); }), com::err::TypeMismatch)
                << vb::CStr(c.amount);
            continue;
        }
        // Each accepted case is saved through a CopyObject copy of a line of guide 5. The stored
        // value therefore also shows that the amount survives a copy; it is then read by SQL and
        // by FillColSEspecial.
        auto l = com::MakeRef<cls_Guia_Linha>();
        l->vNReq = 5;
        AddService(*l, "11", c.amount);
        auto copy = com::MakeRef<cls_Guia_Linha>();
        Ref<_cls_Guia_Linha> src(l);
        copy->CopyObject(src);
        copy->DoSave();
        EXPECT_EQ(vb::CStr(scalar("SELECT Valor FROM Tbl_Linha_ServicoEspecial WHERE N_Req = 5")), c.stored);
        auto reloaded = com::MakeRef<cls_Guia_Linha>();
        reloaded->vNReq = 5;
        reloaded->FillColSEspecial();
        EXPECT_EQ(ServiceAt(*reloaded, 1)->get_vValor(), c.stored);
        // The table is emptied so the next case's single-value query sees only its own row.
        exec("DELETE FROM Tbl_Linha_ServicoEspecial");
    }
}

// Each SelectMax variant returns the highest stored number as it is; the caller adds one. The
// customer argument is the customer code, not the id.
TEST_F(RecordsTest, NumberingReturnsTheHighestWithoutAddingOne) {
    com::hooks::SetClock([] { return Day(2026, 6, 1); });
    addCustomer(1, 1001, "Alfa", 55);
    addCustomer(2, 2002, "Beta", 66);
    auto g = NewGuide();
    // With no guides at all, every maximum is 0 rather than an error.
    EXPECT_EQ(g->SelectMax(), 0);
    EXPECT_EQ(g->SelectMax_PorCliente("1001"), 0);
    struct Row {
        int nreq, cliente, nreq2, anual;
        com::Date date;
    };
    for (const Row& r : {Row{1, 1, 1, 1, Day(2025, 12, 31)}, Row{2, 1, 2, 1, Day(2026, 1, 2)},
                         Row{7, 2, 4, 9, Day(2025, 5, 5)}}) {
        exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Cod_Cliente, Cod_Contrato, D_Req, N_Req2, Id_Req_Anual) "
             "VALUES (?, ?, 0, 0, ?, ?, ?)",
             {r.nreq, r.cliente, r.date, r.nreq2, r.anual});
    }
    // The maximum over all guides is request 7, whichever customer owns it.
    EXPECT_EQ(g->SelectMax(), 7);
    EXPECT_EQ(g->SelectMax_PorCliente("1001"), 2);
    // Customer 1001 has yearly number 1 in both years, so the result is 1 either way; customer
    // 2002's 9 lies only in an earlier year and gives 0.
    EXPECT_EQ(g->SelectMax_NReqAnual_PorCliente("1001"), 1);
    EXPECT_EQ(g->SelectMax_PorCliente("2002"), 4);
    EXPECT_EQ(g->SelectMax_NReqAnual_PorCliente("2002"), 0) << "only earlier years";
    // A customer code that is not a number is refused with a type mismatch, so such text never
    // changes which rows are counted.
    EXPECT_EQ(ErrorNumberOf([&] { g->SelectMax_PorCliente("1 OR 1=1"); }), com::err::TypeMismatch);
}

// The yearly maximum uses the year of the guide's own date, not the clock's.
TEST_F(RecordsTest, YearlyNumberCountsInTheYearOfTheGuidesOwnDate) {
    // Just after midnight on New Year's Day: a guide dated the day before
    // is numbered among that year's guides.
    com::hooks::SetClock([] { return com::Date{Day(2026, 1, 1).value + 5.0 / 1440}; });
    addCustomer(1, 1001, "Alfa", 55);
    for (const auto& [nreq, anual, date] : {std::tuple{1, 4, Day(2025, 12, 30)}, std::tuple{2, 1, Day(2026, 1, 1)}})
        exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Cod_Cliente, Cod_Contrato, D_Req, N_Req2, Id_Req_Anual) "
             "VALUES (?, 1, 1001, 55, ?, ?, ?)",
             {nreq, date, nreq, anual});
    auto g = NewGuide();
    // A new object takes the clock's date, and that year holds only guide 2 with yearly number 1.
    EXPECT_EQ(g->SelectMax_NReqAnual_PorCliente("1001"), 1) << "a new object is dated now";
    g->put_vDReq(Day(2025, 12, 31));
    // Once the guide is dated the day before, the earlier year's guide 1, with number 4, is the
    // one counted.
    EXPECT_EQ(g->SelectMax_NReqAnual_PorCliente("1001"), 4);
}

// The stored guide is deleted by hand after the object has loaded it and queued a header change, a
// new line and a new service.
TEST_F(RecordsTest, SavingAGuideRemovedMeanwhileFailsAndWritesNothing) {
    SaveSampleGuide(1);
    auto g = Load(1);
    g->put_vObservacoes("alterada");
    AddLine(*g, 3, "C01");
    AddService(*LineAt(*g, 1), "14", Variant(int32_t(20)));
    // Another program removes the guide while this object holds it.
    for (const char* t : {"Tbl_Linha_ServicoEspecial", "Tbl_Linha", "Tbl_Cab"})
        exec(std::string("DELETE FROM ") + t + " WHERE N_Req = 1");
    const std::string before = dump();
    // Updating a header that is gone raises adErrNoCurrentRecord. The dump shows that neither the
    // new line nor the new service was written without it.
    EXPECT_EQ(ErrorNumberOf([&] { g->DoSave(); }), ado::adErrNoCurrentRecord);
    EXPECT_EQ(dump(), before) << "no header, no orphan line or service";
}

// SelectLista joins each guide with its customer and contract, so only guides whose contract
// belongs to their customer are listed.
TEST_F(RecordsTest, GuideListShowsGuidesWithCustomerAndContractInOrder) {
    addCustomer(1, 2002, "Beta", 55);
    addCustomer(2, 1001, "Alfa", 66);
    struct G {
        int nreq, cliente, codCliente, contrato, nreq2;
    };
    for (const G& x : {G{1, 1, 2002, 55, 2}, G{2, 1, 2002, 55, 1}, G{3, 2, 1001, 66, 1}, G{4, 2, 1001, 55, 2}}) {
        auto g = NewGuide();
        g->put_vNReq(x.nreq);
        g->put_iId_Cliente(x.cliente);
        g->put_vCodCliente(std::to_string(x.codCliente));
        g->put_vCodContrato(std::to_string(x.contrato));
        g->put_vNReq2(x.nreq2);
        g->put_vNIDReqAnual(x.nreq2);
        g->put_vDReq(Day(2026, 2, 1));
        g->DoSave();
    }
    Ref<ado::Recordset> rs;
    NewGuide()->SelectLista(rs);
    // Guide 4 gives customer 2 contract 55, which only customer 1 has, so it drops out of the
    // join.
    ASSERT_EQ(rs->RecordCount(), 3) << "guide 4 names a contract its customer does not have";
    std::vector<int> order;
    for (; !rs->Eof(); rs->MoveNext()) order.push_back(vb::CLng(rs->Value("N_Req")));
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    rs->MoveFirst();
    // The request date is formatted as day-month-year with dashes, and Nome carries the customer's
    // name.
    EXPECT_EQ(vb::CStr(rs->Value("Data_Req")), "01-02-2026");
    EXPECT_EQ(vb::CStr(rs->Value("Nome")), "Alfa");
    EXPECT_EQ(rs->FieldName(3), "Doro");
}

// The pre-existing row for guide 99 is gone afterwards, so DoRemoveValTemp clears rows beyond this
// guide's.
TEST_F(RecordsTest, ScratchTableHoldsTheLiveLinesOfOneGuide) {
    exec("INSERT INTO Tbl_Temp_Val_Guia (N_Req, B_Produto) VALUES (99, 'X')");
    auto g = NewGuide();
    g->put_vNReq(8);
    struct L {
        const char* produto;
        bool toDelete;
        const char* conteudo;
    };
    const std::vector<L> lines = {{"0", false, "12"},  {"C01", true, "12"}, {"C02", false, "05"},
                                  {"C03", false, "7A"}, {"C04", false, ""},  {"C05", false, " 3"}};
    int16_t n = 1;
    for (const L& l : lines) AddLine(*g, n++, l.produto, l.conteudo)->put_vToDelete(l.toDelete);
    g->DoRemoveValTemp();
    g->DoInsertValTemp();
    Ref<ado::Recordset> rs = db().Query("SELECT N_Req, B_Produto, Q_Conteudo FROM Tbl_Temp_Val_Guia ORDER BY N_Linha");
    std::vector<std::string> rows;
    for (; !rs->Eof(); rs->MoveNext())
        rows.push_back(vb::CStr(rs->Value(0)) + " " + vb::CStr(rs->Value(1)) + " " + vb::CStr(rs->Value(2)));
    // Contents become their leading number: "05" gives 5, "7A" gives 7, " 3" gives 3, and empty
    // gives 0.
    EXPECT_EQ(rows, (std::vector<std::string>{"8 C02 5", "8 C03 7", "8 C04 0", "8 C05 3"}));
}

// A failed load leaves the object untouched: the field set beforehand survives and the object is
// still new.
TEST_F(RecordsTest, LoadingAGuideThatDoesNotExistFailsBeforeAnyChange) {
    auto g = NewGuide();
    g->put_vObservacoes("intacta");
    EXPECT_EQ(ErrorNumberOf([&] { g->SelectMe(42); }), ado::adErrNoCurrentRecord);
    EXPECT_EQ(g->get_vObservacoes(), "intacta");
    EXPECT_TRUE(g->get_vIsNew());
}

// NULL text columns load as empty strings and NULL numeric columns load as 0.
TEST_F(RecordsTest, NullsInOptionalColumnsLoadAsEmptyOrZero) {
    exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Cod_Cliente, Cod_Contrato, CodigoTerceiro, D_Req, Pagamento, "
         "Credenciado, N_Credencial, Recolhido, Situacao, Ficheiro, Observacoes, N_Req2, Id_Req_Anual, nCompromisso) "
         "VALUES (5, 1, 1, 1, NULL, '2026-01-01 00:00:00', 0, 0, '', 0, '', '', NULL, NULL, NULL, NULL)");
    auto g = Load(5);
    EXPECT_EQ(g->get_vCodTerceiro(), "");
    EXPECT_EQ(g->get_vNCompromisso(), "");
    EXPECT_EQ(g->get_vObservacoes(), "");
    EXPECT_EQ(g->get_vNReq2(), 0);
    EXPECT_EQ(g->get_vNIDReqAnual(), 0);
}

// CopyObject copies the line's fields and services into separate objects, so changing the copy
// leaves the source unchanged.
TEST_F(RecordsTest, CopyObjectMakesAnIndependentCopyThatKeepsRemovalMarks) {
    auto src = com::MakeRef<cls_Guia_Linha>();
    src->vNReq = 3;
    src->vNLinha = 2;
    src->vB_Produto = "C01";
    src->vConteudo = "05";
    // The arguments are code, amount, the new flag and the removal mark.
    src->AddSEspecial("A", Variant("10"), false, false);  // stored
    src->AddSEspecial("B", Variant("20"), false, true);   // stored, marked
    src->AddSEspecial("C", Variant("30"), true, true);    // never stored, removed again
    src->AddSEspecial("D", Variant("40"), true, false);   // new
    auto copy = com::MakeRef<cls_Guia_Linha>();
    Ref<_cls_Guia_Linha> s(src);
    copy->CopyObject(s);

    EXPECT_EQ(copy->vB_Produto, "C01");
    EXPECT_EQ(copy->vConteudo, "05");
    ASSERT_EQ(copy->mColSEspecial->Count(), 3);
    std::string codes;
    for (int i = 1; i <= 3; ++i) {
        auto sv = ServiceAt(*copy, i);
        codes += sv->get_vCodigoServicoEspecial() + (sv->get_vIsNew() ? "n" : "s") + (sv->get_vToDelete() ? "x" : "");
        EXPECT_EQ(sv->get_vNReq(), 3);
        EXPECT_EQ(sv->get_vNLinha(), 2);
    }
    // Each entry is the code, "s" for stored or "n" for new, and "x" if marked. Service C, new and
    // marked, is dropped, while B keeps its mark; every copy takes the source line's keys 3 and 2.
    EXPECT_EQ(codes, "AsBsxDn");
    copy->vB_Produto = "E01";
    ServiceAt(*copy, 1)->put_vValor("11");
    EXPECT_EQ(src->vB_Produto, "C01");
    EXPECT_EQ(ServiceAt(*src, 1)->get_vValor(), "10");

    // A line copied onto itself keeps its services.
    s->CopyObject(s);
    // Copying a line onto itself still drops C, leaving 3 of its 4 services, rather than emptying
    // the list.
    EXPECT_EQ(src->mColSEspecial->Count(), 3);
}

TEST_F(RecordsTest, RemovingDropsUnsavedItemsAndMarksStoredOnes) {
    auto g = NewGuide();
    AddLine(*g, 1, "C01");
    AddLine(*g, 2, "C02");
    std::string divisao = "0";
    g->AddLinha(3, "0", "C03", 0, 0, "0", "0", "0", "0", "0", 0, 0, "0", divisao, "", "", "", Variant(false));
    g->RemoveLinha(2);
    ASSERT_EQ(g->get_mColLinha()->Count(), 2);
    EXPECT_EQ(LineAt(*g, 2)->get_vB_Produto(), "C03");
    g->RemoveLinha(2);
    EXPECT_EQ(g->get_mColLinha()->Count(), 2);
    EXPECT_TRUE(LineAt(*g, 2)->get_vToDelete());
    EXPECT_EQ(ErrorNumberOf([&] { g->RemoveLinha(3); }), com::err::SubscriptOutOfRange);

    auto l = LineAt(*g, 1);
    AddService(*l, "11", Variant("1"));
    l->RemoveSEspecial(1);
    // A new service is likewise dropped from its line's list outright.
    EXPECT_EQ(l->get_mColSEspecial()->Count(), 0);
}

// Without the settings file, making a guide shows one message, and DoSave then fails with
// ObjectNotSet.
TEST_F(RecordsTest, WithoutSettingsTheUserIsToldAndWritersReportFailure) {
    std::filesystem::remove(dir_.path() / "Orvane_Quillar.Ini");
    auto g = NewGuide();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("Erro na leitura do ficheiro INI."), std::string::npos);
    EXPECT_EQ(ErrorNumberOf([&] { g->DoSave(); }), com::err::ObjectNotSet);
}

TEST_F(RecordsTest, AWrongPasswordSettingReachesTheWriterAsAnError) {
    writeIni("[Quillaro]\nConn=Data Source=" + dbPath() + "\nDBPassword=errada\n");
    auto g = NewGuide();
    FillHeader(*g, 1);
    try {
        g->DoSave();
        FAIL() << "saved without a valid password";
    } catch (const com::Error& e) {
        // The error raised for a wrong password does not repeat the password text in its
        // description, and no header is written.
        EXPECT_EQ(e.description().find("errada"), std::string::npos);
    }
    EXPECT_EQ(vb::CLng(scalar("SELECT Count(*) FROM Tbl_Cab")), 0);
}

// Member and program-id names are matched regardless of case, as "iid_cliente" and the lower-case
// program id show.
TEST_F(RecordsTest, MembersAreReachableByNameWithByReferenceArguments) {
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    addCustomer(1, 1001, "Alfa", 55);
    Variant g = com::CreateObject("orvane_quillar.CLS_GUIA_CABECALHO");
    com::CallByName(g, "vNReq", com::CallKind::Let, {Variant(int32_t(12))});
    com::CallByName(g, "iid_cliente", com::CallKind::Let, {Variant(int32_t(1))});
    com::CallByName(g, "vCodCliente", com::CallKind::Let, {Variant("1001")});
    com::CallByName(g, "vCodContrato", com::CallKind::Let, {Variant("55")});
    Variant divisao("2");
    // Numbers are given as text, as a caller by name may pass them; the trailing new flag of the
    // direct calls is left off.
    com::Args args = {Variant(int32_t(1)), "01", "C01", "150", "3", "1", "2", "0", "0", "0", "0", "0", "0",
                      Variant::ByRef(&divisao), "", "", ""};
    Variant line = g.object()->Invoke("AddLinha", com::CallKind::Get, args);
    com::CallByName(line, "AddSEspecial", com::CallKind::Get, {Variant("11"), Variant("250")});
    EXPECT_EQ(vb::CInt(com::Get(g, "DoSave")), 0);

    Variant rs;
    com::Args out = {Variant::ByRef(&rs)};
    // SelectLista fills its by-reference argument with a recordset object, reached here only by
    // name.
    g.object()->Invoke("SelectLista", com::CallKind::Get, out);
    ASSERT_TRUE(rs.isObject());
    EXPECT_EQ(vb::CLng(com::Get(rs, "RecordCount")), 1);
    EXPECT_EQ(vb::CLng(com::Get(com::Get(rs, "Fields", {Variant("N_Req")}), "Value")), 12);
    Variant svc = com::Get(com::Get(com::Get(g, "mColLinha"), "Item", {Variant(int32_t(1))}), "mColSEspecial");
    EXPECT_EQ(vb::CStr(com::Get(com::Get(svc, "Item", {Variant(int32_t(1))}), "vValor")), "250");
    // An unknown member name raises NoSuchMember.
    EXPECT_EQ(ErrorNumberOf([&] { com::Get(g, "NoSuchMember"); }), com::err::NoSuchMember);
}

// The connection is fixed when the guide is made, so after the settings file names another
// database, the guide still saves its header there.
TEST_F(RecordsTest, AGuidesLinesAndServicesLiveInTheGuidesDatabase) {
    // The settings name another database once the guide is made: its lines
    // and services still go where the guide goes, and come back from there.
    auto g = NewGuide();
    FillHeader(*g, 31);
    const std::string other = dir_.file("outra.mdb");
    ado::CreateDatabase(other, "QRW7315");
    {
        auto c = ado::Connection::New();
        c->Open("Data Source=" + other + ";Jet OLEDB:Database Password=QRW7315;");
        oq::CreateSchema(*c);
    }
    // The settings file here uses CRLF line endings.
    writeIni("[Quillaro]\r\nConn=Data Source=" + other + "\r\n");
    auto l1 = AddLine(*g, 1, "C01");
    AddService(*l1, "11", Variant(int32_t(150)));
    AddService(*AddLine(*g, 2, "E03"), "12", Variant(int32_t(5)));
    g->DoSave();
    EXPECT_EQ(vb::CLng(scalar("SELECT count(*) FROM Tbl_Cab WHERE N_Req = 31")), 1);
    EXPECT_EQ(vb::CLng(scalar("SELECT count(*) FROM Tbl_Linha WHERE N_Req = 31")), 2);
    EXPECT_EQ(vb::CLng(scalar("SELECT count(*) FROM Tbl_Linha_ServicoEspecial WHERE N_Req = 31")), 2);

    auto o = ado::Connection::New();
    o->Open("Data Source=" + other + ";Jet OLEDB:Database Password=QRW7315;");
    // The other database gets neither lines nor services, so the parts of a guide follow their
    // guide's database.
    EXPECT_EQ(vb::CLng(o->Query("SELECT count(*) FROM Tbl_Linha")->Value(0)), 0);
    EXPECT_EQ(vb::CLng(o->Query("SELECT count(*) FROM Tbl_Linha_ServicoEspecial")->Value(0)), 0);

    // Read back through the same guide object: every service comes with its line.
    g->SelectMe(31);
    com::Ref<com::Collection> lines = g->get_mColLinha();
    // SelectMe appends to the existing list, so the two loaded lines sit at positions 3 and 4.
    ASSERT_EQ(lines->Count(), 4) << "SelectMe appends the stored lines to the two made";
    EXPECT_EQ(lines->ItemAs<_cls_Guia_Linha>(3)->get_mColSEspecial()->Count(), 1);
    EXPECT_EQ(lines->ItemAs<_cls_Guia_Linha>(4)->get_mColSEspecial()->Count(), 1);
}

TEST_F(RecordsTest, EveryLineLoadsItsOwnServicesInTheOrderItsOwnQueryGives) {
    // Lines numbered with gaps; services stored in no particular order, some
    // of a number no line has, some of the neighbouring guides with the same
    // line numbers. Each line takes exactly its own, as a query of that one
    // line's services gives them.
    for (int32_t nreq : {40, 41, 42}) {
        auto g = NewGuide();
        FillHeader(*g, nreq);
        for (int16_t n : {2, 5, 7, 9}) AddLine(*g, n, "C01");
        g->DoSave();
    }
    const std::tuple<int32_t, int16_t, const char*, const char*> stored[] = {
        {41, 9, "11", "900"}, {41, 7, "30", "730"}, {40, 5, "01", "1"},   {41, 3, "10", "310"},
        {41, 7, "10", "710"}, {41, 5, "99", "599"}, {42, 2, "01", "2"},   {41, 12, "10", "1210"},
        {41, 7, "20", "720"}, {41, 5, "05", "505"}, {41, 1, "10", "110"}, {42, 9, "02", "3"},
    };
    for (const auto& [nreq, line, code, cents] : stored)
        exec("INSERT INTO Tbl_Linha_ServicoEspecial (N_Req, N_Linha, CodigoServicoEspecial, Valor) VALUES (?, ?, ?, ?)",
             {nreq, line, code, cents});

    // Besides listing code and amount, this checks that every loaded service is stored, unmarked
    // and carries its line's request and line numbers.
    auto servicesOf = [](_cls_Guia_Linha& l) {
        std::vector<std::pair<std::string, std::string>> out;
        com::Ref<com::Collection> c = l.get_mColSEspecial();
        for (int32_t i = 1; i <= c->Count(); ++i) {
            auto s = c->ItemAs<_cls_Guia_SEspecial>(i);
            EXPECT_FALSE(s->get_vIsNew());
            EXPECT_FALSE(s->get_vToDelete());
            EXPECT_EQ(s->get_vNReq(), l.get_vNReq());
            EXPECT_EQ(s->get_vNLinha(), l.get_vNLinha());
            out.emplace_back(s->get_vCodigoServicoEspecial(), s->get_vValor());
        }
        return out;
    };
    using Services = std::vector<std::pair<std::string, std::string>>;
    const std::pair<int16_t, Services> expected[] = {
        {2, {}},
        {5, {{"05", "505"}, {"99", "599"}}},
        {7, {{"10", "710"}, {"20", "720"}, {"30", "730"}}},
        {9, {{"11", "900"}}},
    };
    auto g = Load(41);
    ASSERT_EQ(g->get_mColLinha()->Count(), 4);
    for (int i = 1; i <= 4; ++i) {
        auto line = LineAt(*g, i);
        const auto& [number, services] = expected[i - 1];
        ASSERT_EQ(line->get_vNLinha(), number);
        EXPECT_EQ(servicesOf(*line), services) << "line " << number;
        // The same as the line's own query of its services.
        auto alone = com::MakeRef<cls_Guia_Linha>();
        alone->put_vNReq(41);
        alone->put_vNLinha(number);
        // A line made on its own, given only its keys, must load the same services in the same
        // order as when it is loaded with its guide.
        alone->FillColSEspecial();
        EXPECT_EQ(servicesOf(*alone), services) << "line " << number;
    }
}

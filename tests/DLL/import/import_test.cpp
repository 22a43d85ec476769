// The import of the databases of the earlier versions: the version dispatch,
// every source layout copied whole, and every failure leaving the live data
// exactly as it was.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "Orvane_Quillar.h"
#include "ado/ado_internal.h"
#include "com/registry.h"
#include "import_fixture.h"
#include "jet_mutants.h"
#include "printing/print_log.h"
#include "vb/convert.h"
#include "vb/datetime.h"

extern "C" int32_t DllRegisterServer();

using com::Variant;

namespace {

const Message kSucesso{cls_Importacao::kMsgSucesso, 64, cls_Importacao::kTituloImportacao};
const Message kFalhou{cls_Importacao::kMsgFalhou, 16, cls_Importacao::kTituloImportacao};
const Message kErro{cls_Importacao::kMsgErro, 64, "Orvane_Quillar"};
const Message kNaoExiste{cls_Importacao::kMsgNaoExiste, 48, "Importação de Informação"};

std::vector<std::string> Strings(std::initializer_list<const char*> items) {
    return std::vector<std::string>(items.begin(), items.end());
}

// Rows of a query, each as its values described and joined.
std::vector<std::string> Rows(const com::Ref<ado::Recordset>& rs) {
    std::vector<std::string> out;
    for (; !rs->Eof(); rs->MoveNext()) {
        std::string row;
        for (int i = 0; i < rs->FieldCount(); ++i) row += (i ? "|" : "") + Describe(rs->Value(i));
        out.push_back(row);
    }
    return out;
}

// A value as both databases must agree on it: Null and "" alike (a Null text
// is written as empty text), Yes/No and the flags as 1/0, numbers in
// decimal, dates as their calendar day (the guide date drops its time).
std::string Comparable(const Variant& v) {
    switch (v.type()) {
        case com::VarType::Null: return "";
        case com::VarType::Boolean: return v.boolean() ? "1" : "0";
        case com::VarType::Date: return vb::ToIso(vb::DateOnly(v.date()));
        case com::VarType::String: return v.str();
        default: return vb::CStr(v);
    }
}

// Every value of the source's five tables, by column name, equals the live
// one, except the columns the procedure does not copy.
void ExpectSameAsSource(ado::Connection& live, const std::string& source, const std::set<std::string>& notCopied) {
    auto src = ado::Connection::New();
    src->OpenEarlierVersion("Data Source=" + source + ";Jet OLEDB:Database Password=QRW7315;");
    const std::pair<const char*, const char*> tables[] = {
        {"Tbl_Cliente", "Id_Cliente"},
        {"Tbl_Contrato", "Id_Cliente, Cod_Contrato"},
        {"Tbl_Cab", "N_Req"},
        {"Tbl_Linha", "N_Req, N_Linha"},
        {"Tbl_Linha_ServicoEspecial", "N_Req, N_Linha, CodigoServicoEspecial"}};
    for (auto [table, order] : tables) {
        auto s = src->Query(std::string("SELECT * FROM ") + table + " ORDER BY " + order);
        auto l = live.Query(std::string("SELECT * FROM ") + table + " ORDER BY " + order);
        ASSERT_EQ(s->RecordCount(), l->RecordCount()) << table;
        for (; !s->Eof(); s->MoveNext(), l->MoveNext()) {
            for (int i = 0; i < s->FieldCount(); ++i) {
                const std::string column = s->FieldName(i);
                if (notCopied.count(column)) continue;
                EXPECT_EQ(Comparable(l->Value(column)), Comparable(s->Value(i)))
                    << table << "." << column << " of the row with " << order << " = " << Comparable(s->Value(0))
                    << ", " << Comparable(s->Value(1));
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- the version dispatch

TEST_F(ImportTest, TheVersionCodePicksTheCopyProcedure) {
    // Columns with defaults of their own tell the procedures apart: 5.3.8 to
    // 5.3.12 write access type 0 and division "0"; 5.3.13 leaves the contents
    // code to its default; 5.3.14 writes it empty.
    useDistinctDefaults();
    copySource("Tarvelas200_5_3_13.mdb");
    struct Case {
        std::string code;
        std::string ran;  // "" when nothing may run
    } cases[] = {
        {"05083", "05083_0512"}, {"0509", "05083_0512"}, {"0510", "05083_0512"}, {"0511", "05083_0512"},
        {"0512", "05083_0512"},  {"0513", "0513"},       {"0514", "0514"},       {"514", ""},
        {"0514 ", ""},           {"", ""},               {"05082", ""},          {"0513", "0513"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code \"" + c.code + "\"");
        messages_.clear();
        pointers_.clear();
        bar_->values.clear();
        bar_->kinds.clear();
        const std::string before = dump();

        importa("Tarvelas200_5_3_13.mdb", c.code);

        EXPECT_EQ(pointers_, (std::vector<int>{11, 0}));
        if (c.ran.empty()) {
            EXPECT_EQ(messages_, std::vector<Message>{kFalhou});
            EXPECT_EQ(bar_->values, std::vector<int>{0});
            EXPECT_EQ(dump(), before);
            continue;
        }
        EXPECT_EQ(messages_, std::vector<Message>{kSucesso});
        EXPECT_EQ(bar_->values, (std::vector<int>{20, 30, 40, 70, 100, 0}));
        EXPECT_EQ(bar_->kinds, std::vector<std::string>(6, "Integer"));
        const std::string acesso = Describe(query("SELECT IAcessoRede FROM Tbl_Cliente WHERE Id_Cliente = 1")->Value(0));
        auto line = query("SELECT O_Divisao_Remetente, Q_Conteudo FROM Tbl_Linha WHERE N_Req = 1 AND N_Linha = 1");
        const std::string seen = acesso + " " + Describe(line->Value(0)) + " " + Describe(line->Value(1));
        const std::map<std::string, std::string> expected = {
            {"05083_0512", "Integer 0 '0' 'q'"}, {"0513", "Integer 2 '1' 'q'"}, {"0514", "Integer 2 '1' ''"}};
        EXPECT_EQ(seen, expected.at(c.ran));
    }
}

TEST_F(ImportTest, IsCreatableByClassIdAndProgIdAndCalledByName) {
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    copySource("Tarvelas200_5_3_14.mdb");
    for (const char* id : {Orvane_Quillar::CLSID_cls_Importacao, "Orvane_Quillar.cls_Importacao"}) {
        messages_.clear();
        com::Ref<com::Object> obj = com::CreateObject(id);
        ASSERT_TRUE(com::QueryRef<_cls_Importacao>(obj)) << id;
        Variant result = com::CallByName(Variant(obj), "ImportaDados", com::CallKind::Get,
                                         {Variant(sourceFolder()), Variant("Tarvelas200_5_3_14.mdb"),
                                          Variant(com::Ref<com::Object>(bar_)), Variant("0514")});
        EXPECT_TRUE(result.isObject() && !result.object()) << id;  // Nothing
        EXPECT_EQ(messages_, std::vector<Message>{kSucesso}) << id;
        EXPECT_EQ(vb::CLng(query("SELECT count(*) FROM Tbl_Linha")->Value(0)), 45);
    }
    // Without a progress bar the import runs the same.
    seedLiveData();
    messages_.clear();
    std::string versao = "0514";
    com::MakeRef<cls_Importacao>()->ImportaDados(sourceFolder(), "Tarvelas200_5_3_14.mdb", nullptr, versao);
    EXPECT_EQ(messages_, std::vector<Message>{kSucesso});
    EXPECT_EQ(vb::CLng(query("SELECT count(*) FROM Tbl_Cliente")->Value(0)), 6);
}

// ---------------------------------------------------------------- every layout, whole

TEST_F(ImportTest, EverySourceLayoutArrivesWhole) {
    struct Totals {
        int clientes, contratos, guias, linhas, servicos;
        int64_t quantidade, escalao;
        int preTratamento, continuacao;
        int64_t centimos;
    };
    const Totals a14{6, 8, 14, 45, 30, 38751, 15313, 24, 5, 26090};
    const Totals a13{4, 5, 6, 12, 8, 14214, 1815, 8, 2, 3245};
    const Totals b10{4, 5, 6, 12, 8, 8053, 3755, 6, 2, 2300};
    const Totals c{3, 4, 5, 10, 6, 9716, 4250, 5, 1, 5480};
    const Totals d{3, 3, 7, 10, 5, 10037, 1245, 6, 1, 1705};
    const Totals e{4, 7, 9, 12, 5, 6273, 1900, 8, 1, 1520};
    struct Case {
        const char* procedure;
        const char* file;
        Totals totals;
    } cases[] = {
        {"ImportaVersao_0514", "Tarvelas200_5_3_14.mdb", a14},
        {"ImportaVersao_0514", "Tarvelas200_5_3_13.mdb", a13},
        {"ImportaVersao_0514", "nulls_in_numbers.mdb", a14},
        {"ImportaVersao_0514", "empty.mdb", {}},
        {"ImportaVersao_0513", "Tarvelas200_5_3_13.mdb", a13},
        {"ImportaVersao_0513", "Tarvelas200_5_3_14.mdb", a14},
        {"ImportaVersao_05083_0512", "Tarvelas200_5_3_10.mdb", b10},
        {"ImportaVersao_05083_0512", "Tarvelas200_5_3_13.mdb", a13},
        {"ImportaVersao_05083_0512", "Tarvelas200_5_3_14.mdb", a14},
        {"ImportaVersaoAntiga_1", "legacy_layout_E.mdb", e},
        {"ImportaVersaoAntiga_2", "legacy_layout_D.mdb", d},
        {"ImportaVersaoAntiga_3", "legacy_layout_D.mdb", d},
        {"ImportaVersaoAntiga_4", "legacy_layout_C.mdb", c},
        {"ImportaVersaoAntiga_5", "legacy_layout_C.mdb", c},
        {"ImportaVersaoAntiga_6", "legacy_layout_C.mdb", c},
        {"ImportaVersaoAntiga_7", "legacy_layout_C.mdb", c},
        {"ImportaVersaoAntiga_8", "legacy_layout_C.mdb", c},
        {"ImportaVersaoAntiga_9", "Tarvelas200_5_3_14.mdb", a14},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.procedure) + " on " + k.file);
        seedLiveData();  // what was there before goes
        copySource(k.file);
        messages_.clear();
        bar_->values.clear();
        const Variant ok = run(k.procedure, k.file);
        ASSERT_TRUE(ok.type() == com::VarType::Boolean && ok.boolean()) << Describe(ok);
        EXPECT_TRUE(messages_.empty());
        const int last = std::string(k.procedure) == "ImportaVersaoAntiga_1" ? 80 : 100;
        EXPECT_EQ(bar_->values, (std::vector<int>{20, 30, 40, 70, last}));

        auto count = [&](const char* t) { return vb::CLng(query(std::string("SELECT count(*) FROM ") + t)->Value(0)); };
        EXPECT_EQ(count("Tbl_Cliente"), k.totals.clientes);
        EXPECT_EQ(count("Tbl_Contrato"), k.totals.contratos);
        EXPECT_EQ(count("Tbl_Cab"), k.totals.guias);
        EXPECT_EQ(count("Tbl_Linha"), k.totals.linhas);
        EXPECT_EQ(count("Tbl_Linha_ServicoEspecial"), k.totals.servicos);
        auto sums = query(
            "SELECT total(D_Quantidade), total(C_Escalao), total(G_Pre_Tratamento = 1), total(LinhaContinuacao = '1'), "
            "count(*) FROM Tbl_Linha");
        EXPECT_EQ(vb::CDbl(sums->Value(0)), k.totals.quantidade);
        EXPECT_EQ(vb::CDbl(sums->Value(1)), k.totals.escalao);
        EXPECT_EQ(vb::CDbl(sums->Value(2)), k.totals.preTratamento);
        EXPECT_EQ(vb::CDbl(sums->Value(3)), k.totals.continuacao);
        EXPECT_EQ(vb::CDbl(query("SELECT total(CAST(Valor AS INTEGER)) FROM Tbl_Linha_ServicoEspecial")->Value(0)),
                  k.totals.centimos);
        // The seeded live customer is gone (the import replaces, it does not add).
        EXPECT_EQ(vb::CLng(query("SELECT count(*) FROM Tbl_Cliente WHERE Nome = ?", {"O'Neil & Filhos"})->Value(0)), 0);

        // Every value of the other layouts arrives in the live column of its name.
        if (std::string(k.procedure) != "ImportaVersaoAntiga_1") {
            std::set<std::string> notCopied = {"nCompromisso"};
            if (std::string(k.procedure) == "ImportaVersao_05083_0512")
                notCopied.insert({"IAcessoRede", "O_Divisao_Remetente"});
            ExpectSameAsSource(*conn_, sourceFolder() + "/" + k.file, notCopied);
        }
        // Guide and line keys are those of the source.
        if (k.totals.guias > 0) {
            auto src = ado::Connection::New();
            src->OpenEarlierVersion("Data Source=" + sourceFolder() + "/" + k.file + ";Jet OLEDB:Database Password=QRW7315;");
            EXPECT_EQ(Rows(query("SELECT N_Req, N_Linha FROM Tbl_Linha ORDER BY N_Req, N_Linha")),
                      Rows(src->Query("SELECT N_Req, N_Linha FROM Tbl_Linha ORDER BY N_Req, N_Linha")));
            EXPECT_EQ(Rows(query("SELECT N_Req FROM Tbl_Cab ORDER BY N_Req")),
                      Rows(src->Query("SELECT N_Req FROM Tbl_Cab ORDER BY N_Req")));
        }
    }
}

TEST_F(ImportTest, Version514KeepsEveryValueAsTheSourceHoldsIt) {
    useDistinctDefaults();
    seedLiveData();
    copySource("Tarvelas200_5_3_14.mdb");
    ASSERT_TRUE(run("ImportaVersao_0514", "Tarvelas200_5_3_14.mdb").boolean());

    // Apostrophes, accents, Nulls written as empty text, the access type.
    EXPECT_EQ(Rows(query("SELECT * FROM Tbl_Cliente WHERE Id_Cliente IN (2, 3, 4) ORDER BY Id_Cliente")),
              Strings({"Long 2|Long 398765432|'Sant'Ana Lda'|Integer 0|'Av. de São João, 45 - 2º Esq.'|'Amadora'|"
                       "'2700333'|'AMADORA'|'502345678'|''|Integer 1",
                       "Long 3|Long 405000111|'Edições Atlântico, S.A.'|Integer 0|'Largo do Chafariz d'El-Rei, 3'|"
                       "'Lisboa'|'1100140'|'LISBOA'|'503456789'|'Envio mensal de revistas e catálogos.'|Integer 2",
                       "Long 4|Long 377700001|'Papelaria Ribeirinha'|Integer 1|'Praça da República, 7 - r/c'|"
                       "'Coimbra'|'3000343'|'COIMBRA'|'245678901'|''|Integer 0"}));

    EXPECT_EQ(Rows(query("SELECT Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, Cod_Credencial, bActivo, "
                         "dDataActividade FROM Tbl_Contrato WHERE Cod_Contrato IN (1001, 3002, 888888888) "
                         "ORDER BY Cod_Contrato")),
              Strings({"Long 1|Long 1001|'Revistas'|True|'0012345'|True|Date 2004-03-07 00:00:00",
                       "Long 3|Long 3002|'Catálogos'|False|''|False|Date 2004-02-01 00:00:00",
                       "Long 6|Long 888888888|'Pre-Activo'|False|''|True|Date 2004-12-01 00:00:00"}));

    // Dates as dates (the time of day dropped), Nulls as empty text, the
    // commitment number left to the live default, the euro sign.
    EXPECT_EQ(Rows(query("SELECT * FROM Tbl_Cab WHERE N_Req IN (1, 3, 5, 7, 8) ORDER BY N_Req")),
              Strings({"Long 1|Long 1|Long 1|Long 412345678|Long 1001|'00012345'|Long 0|Date 2005-01-12 00:00:00|"
                       "Integer 0|True|'0012345'|False|''|''|'Revistas de janeiro'|Long 1|'n'",
                       "Long 3|Long 2|Long 1|Long 398765432|Long 2001|'00012345'|Long 0|Date 2005-03-08 00:00:00|"
                       "Integer 0|False|''|False|''|''|''|Long 1|'n'",
                       "Long 5|Long 1|Long 2|Long 412345678|Long 1002|'00012345'|Long 0|Date 2005-06-05 00:00:00|"
                       "Integer 0|False|''|False|''|''|'Folhetos de verão'|Long 2|'n'",
                       "Long 7|Long 3|Long 2|Long 405000111|Long 3002|'00012345'|Long 0|Date 2005-11-30 00:00:00|"
                       "Integer 0|False|''|True|''|''|'Último envio do contrato 3002'|Long 2|'n'",
                       "Long 8|Long 6|Long 1|Long 390000777|Long 888888888|'00012345'|Long 0|"
                       "Date 2005-12-28 00:00:00|Integer 2|False|''|False|''|''|'Valor máx. 250 €'|Long 1|'n'"}));

    // Lines: the notable ones, and the written contents and reference.
    EXPECT_EQ(Rows(query("SELECT N_Req, N_Linha, K_Entrega_Sampling, N_Ambito_Distrib, L_TaxEsp_Semana, "
                         "M_TaxEsp_Quantidade, CodigoCampanha FROM Tbl_Linha WHERE (N_Req = 6 AND N_Linha = 2) OR "
                         "(N_Req = 9 AND N_Linha = 4) OR (N_Req = 13 AND N_Linha = 4) ORDER BY N_Req")),
              Strings({"Long 6|Integer 2|'01'|'02'|Integer 0|Integer 0|''",
                       "Long 9|Integer 4|'0'|'0'|Integer 1|Integer 500|''",
                       "Long 13|Integer 4|'0'|'0'|Integer 0|Integer 0|'NATAL2006'"}));
    EXPECT_EQ(Column(query("SELECT DISTINCT CodigoCampanha FROM Tbl_Linha WHERE N_Req = 1"), 0),
              Strings({"'CAMP2005-01'"}));
    EXPECT_EQ(Rows(query("SELECT c.Id_Cliente, l.O_Divisao_Remetente, count(*) FROM Tbl_Linha l JOIN Tbl_Cab c "
                         "ON c.N_Req = l.N_Req GROUP BY 1, 2 ORDER BY 1, 2")),
              Strings({"Long 1|'0'|Long 21", "Long 2|'1'|Long 5", "Long 3|'0'|Long 6", "Long 3|'2'|Long 3",
                       "Long 4|'0'|Long 2", "Long 5|'2'|Long 6", "Long 6|'1'|Long 2"}));
    EXPECT_EQ(Rows(query("SELECT DISTINCT Q_Conteudo, P_RefCliente, typeof(G_Pre_Tratamento), "
                         "typeof(LinhaContinuacao) FROM Tbl_Linha")),
              Strings({"''|''|'integer'|'text'"}));
}

// The tables an import fills anew get the planner's statistics at once (the
// report and the lists plan their reads by them), measured on what was imported.
TEST_F(ImportTest, TheImportedTablesAreMeasuredForThePlanner) {
    seedLiveData();
    copySource("Tarvelas200_5_3_14.mdb");
    ASSERT_TRUE(run("ImportaVersao_0514", "Tarvelas200_5_3_14.mdb").boolean());
    EXPECT_EQ(Column(query("SELECT DISTINCT tbl FROM sqlite_stat1 WHERE tbl IN ('Tbl_Cab', 'Tbl_Cliente', "
                           "'Tbl_Contrato', 'Tbl_Linha', 'Tbl_Linha_ServicoEspecial') ORDER BY tbl"),
                     0),
              Strings({"'Tbl_Cab'", "'Tbl_Cliente'", "'Tbl_Contrato'", "'Tbl_Linha'", "'Tbl_Linha_ServicoEspecial'"}));
    // The row count the planner reads is the imported one.
    EXPECT_EQ(Column(query("SELECT CAST(stat AS INTEGER) = (SELECT count(*) FROM Tbl_Linha) FROM sqlite_stat1 "
                           "WHERE idx = 'sqlite_autoindex_Tbl_Linha_1'"),
                     0),
              Strings({"Long 1"}));
}

TEST_F(ImportTest, Version513KeepsAccessTypeAndDivisionAndEarlierVersionsWriteZero) {
    useDistinctDefaults();
    copySource("Tarvelas200_5_3_13.mdb");
    struct Case {
        const char* procedure;
        std::vector<std::string> acesso;    // by Id_Cliente 1, 2, 3, 5
        std::vector<std::string> divisoes;  // division: lines
    } cases[] = {
        {"ImportaVersao_0513", Strings({"Integer 2", "Integer 1", "Integer 0", "Integer 1"}),
         Strings({"'0'|Long 3", "'1'|Long 5", "'2'|Long 4"})},
        {"ImportaVersao_05083_0512", Strings({"Integer 0", "Integer 0", "Integer 0", "Integer 0"}),
         Strings({"'0'|Long 12"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        ASSERT_TRUE(run(c.procedure, "Tarvelas200_5_3_13.mdb").boolean());
        EXPECT_EQ(Column(query("SELECT IAcessoRede FROM Tbl_Cliente ORDER BY Id_Cliente"), 0), c.acesso);
        EXPECT_EQ(Rows(query("SELECT O_Divisao_Remetente, count(*) FROM Tbl_Linha GROUP BY 1 ORDER BY 1")), c.divisoes);
        // Contents and reference are not written: the live defaults.
        EXPECT_EQ(Rows(query("SELECT DISTINCT Q_Conteudo, P_RefCliente FROM Tbl_Linha")), Strings({"'q'|'p'"}));
        EXPECT_EQ(Column(query("SELECT DISTINCT CodigoCampanha FROM Tbl_Linha WHERE N_Req = 3"), 0),
                  Strings({"'FAT2007'"}));
        EXPECT_EQ(Describe(query("SELECT Observacoes FROM Tbl_Cliente WHERE Id_Cliente = 2")->Value(0)), "''");
    }
}

TEST_F(ImportTest, NullNumbersStayNullAndNullTextsBecomeEmpty) {
    copySource("nulls_in_numbers.mdb");
    ASSERT_TRUE(run("ImportaVersao_0514", "nulls_in_numbers.mdb").boolean());
    EXPECT_EQ(Rows(query("SELECT N_Req, N_Pag, Observacoes FROM Tbl_Cab WHERE N_Req IN (1, 2, 3, 9) ORDER BY N_Req")),
              Strings({"Long 1|Long 0|''", "Long 2|Null|''", "Long 3|Long 0|''", "Long 9|Null|''"}));
    EXPECT_EQ(Rows(query("SELECT N_Req, N_Linha, I_Servicos_Especiais, KM_Trivaxo FROM Tbl_Linha WHERE "
                         "I_Servicos_Especiais IS NULL OR KM_Trivaxo IS NULL ORDER BY N_Req, N_Linha")),
              Strings({"Long 4|Integer 1|Null|Long 0", "Long 5|Integer 2|Long 0|Null", "Long 11|Integer 2|Null|Long 0",
                       "Long 12|Integer 1|Long 0|Null"}));
    EXPECT_EQ(Rows(query("SELECT Id_Cliente, Nome, Observacoes FROM Tbl_Cliente WHERE Id_Cliente IN (1, 2, 5) "
                         "ORDER BY Id_Cliente")),
              Strings({"Long 1|'Gráfica Conceição & Filhos, Lda.'|''", "Long 2|'Sant'Ana Lda'|''",
                       "Long 5|''|'Entregas à 2ª e à 4ª feira.'"}));
}

// ---------------------------------------------------------------- the older layouts

TEST_F(ImportTest, OldestLayoutGetsNewIdsLookedUpCustomersAndRenumberedGuides) {
    useDistinctDefaults();
    seedLiveData();
    copySource("legacy_layout_E.mdb");
    ASSERT_TRUE(run("ImportaVersaoAntiga_1", "legacy_layout_E.mdb").boolean());

    EXPECT_EQ(Rows(query("SELECT Id_Cliente, Cod_Cliente, Nome, iTipoCliente, NContribuinte, Observacoes, IAcessoRede "
                         "FROM Tbl_Cliente ORDER BY Id_Cliente")),
              Strings({"Long 1|Long 100|'Sociedade Filarmónica Lealdade'|Integer 0|'501000100'|"
                       "'Associação sem fins lucrativos.'|Integer 7",
                       "Long 3|Long 150|'Colégio Nossa Senhora da Conceição'|Integer 0|'0'|''|Integer 7",
                       "Long 5|Long 200|'Armazéns do Chiado - Comércio, Lda.'|Integer 0|'501000200'|''|Integer 7",
                       "Long 7|Long 300|'Oficina Gráfica Alentejana'|Integer 0|'0'|'Cliente do distrito de Évora.'|"
                       "Integer 7"}));
    // Only each customer's first contract active; all dated with the moment of the import.
    EXPECT_EQ(Rows(query("SELECT Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, bActivo, dDataActividade "
                         "FROM Tbl_Contrato ORDER BY Id_Cliente, Cod_Contrato")),
              Strings({"Long 1|Long 1|'Boletim'|False|True|Date 2011-03-14 09:26:53",
                       "Long 1|Long 2|'Concertos'|False|False|Date 2011-03-14 09:26:53",
                       "Long 3|Long 5|'Circulares'|False|True|Date 2011-03-14 09:26:53",
                       "Long 5|Long 10|'Catálogos'|True|True|Date 2011-03-14 09:26:53",
                       "Long 5|Long 20|'Faturas'|False|False|Date 2011-03-14 09:26:53",
                       "Long 5|Long 30|'Publicid.'|False|False|Date 2011-03-14 09:26:53",
                       "Long 7|Long 1|'Impressos'|False|True|Date 2011-03-14 09:26:53"}));
    // N_Req2 counted per customer code and contract in N_Req order.
    EXPECT_EQ(Rows(query("SELECT N_Req, Id_Cliente, Cod_Cliente, Cod_Contrato, N_Req2, Credenciado, Observacoes, "
                         "Id_Req_Anual FROM Tbl_Cab ORDER BY N_Req")),
              Strings({"Long 1|Long 5|Long 200|Long 10|Long 1|True|'Guia 1 (200/10)'|Long 99",
                       "Long 2|Long 5|Long 200|Long 20|Long 1|False|'Guia 2 (200/20)'|Long 99",
                       "Long 3|Long 7|Long 300|Long 1|Long 1|False|'Guia 3 (300/1)'|Long 99",
                       "Long 4|Long 5|Long 200|Long 10|Long 2|True|'Guia 4 (200/10)'|Long 99",
                       "Long 5|Long 1|Long 100|Long 1|Long 1|False|'Guia 5 (100/1)'|Long 99",
                       "Long 6|Long 7|Long 300|Long 1|Long 2|False|''|Long 99",
                       "Long 7|Long 1|Long 100|Long 1|Long 2|False|'Guia 7 (100/1)'|Long 99",
                       "Long 8|Long 1|Long 100|Long 2|Long 1|False|'Guia 8 (100/2)'|Long 99",
                       "Long 9|Long 1|Long 100|Long 1|Long 3|False|'Guia 9 (100/1)'|Long 99"}));
    EXPECT_EQ(Column(query("SELECT D_Req FROM Tbl_Cab WHERE N_Req = 1"), 0), Strings({"Date 2002-01-14 00:00:00"}));
    EXPECT_EQ(Rows(query("SELECT DISTINCT O_Divisao_Remetente, CodigoCampanha, Q_Conteudo, P_RefCliente FROM Tbl_Linha")),
              Strings({"'9'|'c'|'q'|'p'"}));
}

TEST_F(ImportTest, Layout3NumbersGuidesPerCalendarYearInGuideOrder) {
    useDistinctDefaults();
    copySource("legacy_layout_D.mdb");
    struct Case {
        const char* procedure;
        std::vector<std::string> anual;
    } cases[] = {
        {"ImportaVersaoAntiga_3", Strings({"Long 1", "Long 2", "Long 1", "Long 2", "Long 3", "Long 1", "Long 1"})},
        {"ImportaVersaoAntiga_2", std::vector<std::string>(7, "Long 99")},  // not written: the live default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        ASSERT_TRUE(run(c.procedure, "legacy_layout_D.mdb").boolean());
        EXPECT_EQ(Column(query("SELECT Id_Req_Anual FROM Tbl_Cab ORDER BY N_Req"), 0), c.anual);
        EXPECT_EQ(Column(query("SELECT N_Req2 FROM Tbl_Cab ORDER BY N_Req"), 0),
                  Strings({"Long 1", "Long 2", "Long 3", "Long 4", "Long 1", "Long 2", "Long 1"}));
        EXPECT_EQ(Column(query("SELECT DISTINCT IAcessoRede FROM Tbl_Cliente"), 0), Strings({"Integer 7"}));
    }
}

TEST_F(ImportTest, Layouts6To8DeactivateProductE03WithTheImport) {
    copySource("legacy_layout_C.mdb");
    copySource("bad_missing_services_table.mdb");
    struct Case {
        const char* procedure;
        bool deactivates;
    } cases[] = {{"ImportaVersaoAntiga_4", false}, {"ImportaVersaoAntiga_5", false}, {"ImportaVersaoAntiga_6", true},
                 {"ImportaVersaoAntiga_7", true},  {"ImportaVersaoAntiga_8", true},  {"ImportaVersaoAntiga_9", false}};
    seedLiveData();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        exec("UPDATE Tbl_B_Produto SET Activo = 1");
        exec("UPDATE tbl_Validacao SET Activo = 1");

        // A later failure takes the deactivation back with everything else.
        const std::string before = dump();
        messages_.clear();
        EXPECT_FALSE(run(c.procedure, "bad_missing_services_table.mdb").boolean());
        EXPECT_EQ(messages_, std::vector<Message>{kErro});
        EXPECT_EQ(dump(), before);

        if (std::string(c.procedure) == "ImportaVersaoAntiga_9") continue;  // reads 11 customer columns
        ASSERT_TRUE(run(c.procedure, "legacy_layout_C.mdb").boolean());
        const std::string active = c.deactivates ? "False" : "True";
        EXPECT_EQ(Rows(query("SELECT Codigo, Activo FROM Tbl_B_Produto ORDER BY Codigo")),
                  Strings({"'C01'|True", ("'E03'|" + active).c_str()}));
        EXPECT_EQ(Rows(query("SELECT CodValidacao, Activo FROM tbl_Validacao ORDER BY CodValidacao")),
                  Strings({("Long 1|" + active).c_str(), ("Long 2|" + active).c_str(), "Long 3|True"}));
        EXPECT_EQ(vb::CLng(query("SELECT count(*) FROM Tbl_Linha WHERE B_Produto = 'E03'")->Value(0)), 2);
    }
}

// ---------------------------------------------------------------- failures leave the live data as it was

TEST_F(ImportTest, EveryFailureLeavesTheLiveDataAsItWas) {
    seedLiveData();
    for (const char* f : {"bad_missing_services_table.mdb", "bad_short_lines.mdb", "bad_duplicate_guide.mdb",
                          "not_a_database.mdb", "empty_file.mdb", "Tarvelas200_5_3_10.mdb", "legacy_layout_E.mdb"})
        copySource(f);
    // The live database itself, chosen as a source: not a database of an earlier version.
    std::filesystem::copy_file(dbPath(), sourceFolder() + "/live_copy.mdb");
    // The 5.3.14 file (49 pages) whose map of Tbl_Linha's pages names page
    // 60 too: its bits, after a 4-byte head, are on page 43. The reader read
    // page 60 past the end of the file and took the lines it had read.
    {
        std::string bytes = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
        ASSERT_EQ(bytes.size(), 49u * 4096);
        ASSERT_EQ(bytes[43 * 4096], 0x05);  // a page of bits
        bytes[43 * 4096 + 4 + 60 / 8] = static_cast<char>(bytes[43 * 4096 + 4 + 60 / 8] | 1 << 60 % 8);
        testsupport::WriteFile(sourceFolder() + "/bad_line_pages.mdb", bytes);
    }

    struct Case {
        const char* file;
        const char* code;
        std::vector<Message> messages;
        std::vector<int> progress;
    } cases[] = {
        {"bad_missing_services_table.mdb", "0514", {kErro, kFalhou}, {20, 30, 40, 70, 20, 10, 0, 0}},
        {"bad_short_lines.mdb", "0514", {kErro, kFalhou}, {20, 30, 40, 20, 10, 0, 0}},
        {"bad_short_lines.mdb", "0512", {kErro, kFalhou}, {20, 30, 40, 20, 10, 0, 0}},
        {"bad_duplicate_guide.mdb", "0514", {kErro, kFalhou}, {20, 30, 20, 10, 0, 0}},
        {"bad_line_pages.mdb", "0514", {kErro, kFalhou}, {20, 30, 40, 20, 10, 0, 0}},
        {"not_a_database.mdb", "0514", {kErro, kFalhou}, {20, 10, 0, 0}},
        {"live_copy.mdb", "0514", {kErro, kFalhou}, {20, 10, 0, 0}},
        {"Tarvelas200_5_3_10.mdb", "0513", {kErro, kFalhou}, {20, 10, 0, 0}},
        {"empty_file.mdb", "0514", {kNaoExiste, kFalhou}, {0}},
        {"nao_existe.mdb", "0514", {kNaoExiste, kFalhou}, {0}},
    };
    const std::string before = dump();
    size_t logged = testsupport::ReadFile(oq::printing::LogPath()).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as " + c.code);
        messages_.clear();
        pointers_.clear();
        bar_->values.clear();
        ::testing::internal::CaptureStderr();
        importa(c.file, c.code);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("beyond EOF"), std::string::npos) << said;  // libmdb read past the end
        EXPECT_EQ(messages_, c.messages);
        EXPECT_EQ(bar_->values, c.progress);
        EXPECT_EQ(pointers_, (std::vector<int>{11, 0}));
        EXPECT_EQ(dump(), before);
        // Why, in technical words, goes to the library's log.
        if (c.messages.front() == kErro) {
            const std::string log = testsupport::ReadFile(oq::printing::LogPath());
            EXPECT_NE(log.find("ImportaDados-Erro", logged), std::string::npos) << "no technical text logged";
            logged = log.size();
        }
    }

    // The oldest layout's copy too: a live database that refuses the last
    // table's rows takes back the customers, contracts, guides and lines.
    exec("CREATE TRIGGER refuse_services BEFORE INSERT ON Tbl_Linha_ServicoEspecial BEGIN "
         "SELECT RAISE(ABORT, 'refused'); END");
    messages_.clear();
    bar_->values.clear();
    EXPECT_FALSE(run("ImportaVersaoAntiga_1", "legacy_layout_E.mdb").boolean());
    EXPECT_EQ(messages_, std::vector<Message>{kErro});
    EXPECT_EQ(bar_->values, (std::vector<int>{20, 30, 40, 70, 20, 10, 0}));
    EXPECT_EQ(dump(), before);
}

// A source refused while it is opened: the clerk is told the file cannot
// be imported, and the library's log holds why, as the reader said it
// (naming the file), not an error of the copy that followed.
TEST_F(ImportTest, ASourceRefusedWhileItIsOpenedLogsTheReadersCause) {
    seedLiveData();
    const std::string original = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const auto changed = [&](size_t at, unsigned char was, unsigned char now) {
        std::string bytes = original;
        EXPECT_EQ(static_cast<unsigned char>(bytes.at(at)), was) << "byte " << at;
        bytes[at] = static_cast<char>(now);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        const char* cause;  // what the log says after the file's name
    } cases[] = {
        {"a Jet 3 header", changed(20, 0x01, 0x00), "Unrecognized database format"},
        {"the key of the pages set on a plain file", testsupport::Encrypted(original, 0x5EC2E7A1, false),
         "is damaged or incomplete"},
        // The catalog's definition (page 2) counting rows the file cannot hold.
        {"a damaged catalog", changed(2 * 4096 + 19, 0x00, 0x5F), "is damaged or incomplete"},
        {"a file cut short", original.substr(0, original.size() - 1000), "is damaged or incomplete"},
        {"a file that is no database", testsupport::ReadFile(Fixture("not_a_database.mdb")),
         "Unrecognized database format"},
    };
    const std::string before = dump();
    const std::string path = sourceFolder() + "/refused.mdb";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFile(path, c.bytes);
        const size_t logged = testsupport::ReadFile(oq::printing::LogPath()).size();
        messages_.clear();
        importa("refused.mdb", "0514");
        EXPECT_EQ(messages_, (std::vector<Message>{kErro, kFalhou}));
        EXPECT_EQ(dump(), before);
        const std::string log = testsupport::ReadFile(oq::printing::LogPath()).substr(logged);
        EXPECT_NE(log.find("ImportaDados-Erro"), std::string::npos) << log;
        EXPECT_NE(log.find("'" + path + "'"), std::string::npos) << log;
        EXPECT_NE(log.find(c.cause), std::string::npos) << log;
        EXPECT_EQ(log.find(" 91:"), std::string::npos) << log;
    }
}

// A live database that refuses the import: the import says why, in the
// clerk's sentence of that cause (another program holding it: wait and try
// again), not that the source cannot be imported, and changes nothing; once
// the fault is gone, it imports.
TEST_F(ImportTest, AnImportTheLiveDatabaseRefusesSaysWhyAndChangesNothing) {
    seedLiveData();
    copySource("Tarvelas200_5_3_14.mdb");
    const std::string connString = "Data Source=" + dbPath() + ";Jet OLEDB:Database Password=QRW7315;";
    sqlite3* other = nullptr;  // another program's connection
    std::string live;          // the live file's bytes
    // A database of an earlier version, put where the live one was.
    const std::string earlier = testsupport::ReadFile(std::string(OQ_FIXTURES_DIR) + "/import/Tarvelas200_5_3_13.mdb");
    // On the handle the import shares with this test's connection.
    auto own = [&](const char* sql) { sqlite3_exec(conn_->handle()->db(), sql, nullptr, nullptr, nullptr); };
    auto holdWith = [&](const char* sql) {
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    };
    // What else may stand under the live database's name: the import
    // refuses it as what it is, blaming no source, and writes nothing to it.
    const auto putInPlace = [&](const std::function<void()> put) {
        return [&, put] {
            conn_->Close();
            live = testsupport::ReadFile(dbPath());
            std::filesystem::remove(dbPath());
            put();
        };
    };
    const auto putBack = [&](const std::function<void()> check) {
        return [&, check] {
            check();
            std::filesystem::remove_all(dbPath());
            testsupport::WriteFile(dbPath(), live);
            conn_->Open(connString);
        };
    };
    const std::string otherProgramsDatabase = [&] {
        const std::string path = dir_.file("other.db");
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE Tbl_Notas (Texto TEXT); INSERT INTO Tbl_Notas VALUES ('x')", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
        return testsupport::ReadFile(path);
    }();
    struct Case {
        const char* what;
        std::function<void()> hold, release;
        ado::Cause cause;
        std::optional<ado::FileVersions> versions = {};
    };
    const std::vector<Case> cases = {
        {"another program writing", [&] { holdWith("BEGIN IMMEDIATE"); }, [&] { sqlite3_close(other); },
         ado::Cause::InUse},
        // So firmly, once it has written, that the import cannot even open
        // the database (nothing of this process has it open meanwhile).
        {"another program in exclusive locking mode",
         [&] {
             conn_->Close();
             holdWith("PRAGMA locking_mode = EXCLUSIVE; UPDATE Tbl_Cab SET N_Req = N_Req WHERE 0");
         },
         [&] {
             sqlite3_close(other);
             conn_->Open(connString);
         },
         ado::Cause::InUse},
        // SQLite's read-only connection answers as it does for a
        // write-protected file (which a test run as root could still write).
        {"a read-only file", [&] { own("PRAGMA query_only = 1"); }, [&] { own("PRAGMA query_only = 0"); },
         ado::Cause::ReadOnly},
        {"a damaged file",
         [&] {
             conn_->Close();
             live = testsupport::ReadFile(dbPath());
             testsupport::WriteFile(dbPath(), live.substr(0, 100) + std::string(live.size() - 100, 'z'));
         },
         [&] {
             testsupport::WriteFile(dbPath(), live);
             conn_->Open(connString);
         },
         ado::Cause::Damaged},
        // A database of an earlier version under the live database's name:
        // only the import's source is read as one, and nothing is written
        // to it. The sentence names it.
        {"an earlier version's database as the live one",
         [&] {
             conn_->Close();
             live = testsupport::ReadFile(dbPath());
             testsupport::WriteFile(dbPath(), earlier);
         },
         [&] {
             EXPECT_EQ(testsupport::ReadFile(dbPath()), earlier);
             testsupport::WriteFile(dbPath(), live);
             conn_->Open(connString);
         },
         ado::Cause::EarlierVersion, ado::FileVersions{"5.3.13", "5.3.13"}},
        {"another program's database as the live one",
         putInPlace([&] { testsupport::WriteFile(dbPath(), otherProgramsDatabase); }),
         putBack([&] { EXPECT_EQ(testsupport::ReadFile(dbPath()), otherProgramsDatabase); }),
         ado::Cause::OtherProgram},
        {"an empty file as the live one", putInPlace([&] { testsupport::WriteFile(dbPath(), ""); }),
         putBack([&] { EXPECT_EQ(testsupport::ReadFile(dbPath()), ""); }), ado::Cause::EmptyFile},
        {"a folder as the live one", putInPlace([&] { std::filesystem::create_directory(dbPath()); }),
         putBack([&] { EXPECT_TRUE(std::filesystem::is_empty(dbPath())); }), ado::Cause::Folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = dump();
        messages_.clear();
        c.hold();
        importa("Tarvelas200_5_3_14.mdb", "0514");
        c.release();
        EXPECT_EQ(messages_, (std::vector<Message>{{ado::CauseText(c.cause, dbPath(), c.versions), 64, "Orvane_Quillar"},
                                                   kFalhou}));
        EXPECT_EQ(dump(), before);

        messages_.clear();
        importa("Tarvelas200_5_3_14.mdb", "0514");
        EXPECT_EQ(messages_, std::vector<Message>{kSucesso});
    }
}

// The import tells an earlier version's file by its tables, all of their
// columns, as the versions wrote them: the import window asks each
// version's file by its own name, so the clerk is told which version it is
// (5.3.8 to 5.3.12 share one layout). A file of an older layout, one with a
// table missing or short, and what is no Jet file at all are no version's.
// Reading it reads no rows, and changes nothing.
TEST_F(ImportTest, AnEarlierVersionsFileIsToldItsVersionByItsTables) {
    const std::vector<std::string> shared = Strings({"5.3.8", "5.3.9", "5.3.10", "5.3.11", "5.3.12"});
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Tarvelas200_5_3_14.mdb", Strings({"5.3.14"})},
        {"nulls_in_numbers.mdb", Strings({"5.3.14"})},
        {"empty.mdb", Strings({"5.3.14"})},
        {"Tarvelas200_5_3_13.mdb", Strings({"5.3.13"})},
        {"Tarvelas200_5_3_10.mdb", shared},
        {"legacy_layout_C.mdb", {}},
        {"legacy_layout_D.mdb", {}},
        {"legacy_layout_E.mdb", {}},
        {"bad_short_lines.mdb", {}},
        {"bad_missing_services_table.mdb", {}},
        {"not_a_database.mdb", {}},
        {"empty_file.mdb", {}},
    };
    auto imp = com::MakeRef<cls_Importacao>();
    for (const auto& [file, versions] : cases) {
        SCOPED_TRACE(file);
        copySource(file);
        std::string path = sourceFolder() + "/" + file;
        const std::string before = testsupport::ReadFile(path);
        EXPECT_EQ(cls_Importacao::VersionsOfFile(path), versions);
        std::string joined;
        for (const std::string& v : versions) joined += (joined.empty() ? "" : " ") + v;
        EXPECT_EQ(imp->VersoesDoFicheiro(path), joined);
        EXPECT_EQ(vb::CStr(com::CallByName(Variant(com::Ref<com::Object>(imp)), "VersoesDoFicheiro",
                                           com::CallKind::Get, {Variant(path)})),
                  joined);
        EXPECT_EQ(testsupport::ReadFile(path), before);
    }
    EXPECT_TRUE(messages_.empty());
    // Nothing there.
    EXPECT_TRUE(cls_Importacao::VersionsOfFile(sourceFolder() + "/missing.mdb").empty());
}

TEST_F(ImportTest, AFolderWithATrailingSeparatorStillFindsTheFile) {
    copySource("Tarvelas200_5_3_14.mdb");
    auto imp = com::MakeRef<cls_Importacao>();
    EXPECT_TRUE(imp->RunCopyProcedure("ImportaVersao_0514", sourceFolder() + "/", "Tarvelas200_5_3_14.mdb", bar_)
                    .boolean());
    EXPECT_EQ(vb::CLng(query("SELECT count(*) FROM Tbl_Cab")->Value(0)), 14);
    // Only the procedures of the class can be run.
    try {
        imp->RunCopyProcedure("ImportaVersao_0515", sourceFolder(), "Tarvelas200_5_3_14.mdb", bar_);
        ADD_FAILURE() << "an unknown procedure ran";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::err::InvalidCall);
    }
}

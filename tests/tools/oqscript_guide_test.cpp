// An administrator's script drives the library end to end: the classes are
// registered, a guide is created, saved, reloaded in a new object, printed
// and deleted, all by ProgID and member name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "test_support.h"

namespace {

struct ShellRun {
    int status;
    std::string out;
};

ShellRun Shell(const std::string& command) {
    ShellRun r{0, {}};
    FILE* p = popen(command.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

// A data folder with its settings file, a new database and the library's
// classes registered, in which oqscript runs scripts.
class OqscriptGuide : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::WriteFile(dir.path() / "Orvane_Quillar.Ini",
                               "[Quillaro]\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db + "\nDirBD=" +
                                   dir.path().string() + "\n");
        ASSERT_EQ(Shell(bin + "/quillar-mkdb '" + db + "' >/dev/null").status, 0);
        ASSERT_EQ(Shell(bin + "/oqregister '" + std::string(OQ_LIB_DIR) + "/liborvane_quillar.so' >/dev/null").status,
                  0);
    }

    // Runs the script's text through oqscript, its errors in the output.
    ShellRun RunScript(const std::string& text) {
        testsupport::WriteFile(dir.path() / "script.vbs", text);
        return Shell(bin + "/oqscript '" + dir.file("script.vbs") + "' 2>&1");
    }

    // Guide 1 with a line and its special service; customer 1 with a contract.
    void StoreAGuideAndACustomer() {
        ShellRun stored = RunScript(R"(Set g = CreateObject("Orvane_Quillar.cls_Guia_Cabecalho")
g.vNReq = 1
div = "1"
Set l = g.AddLinha(1, "01", "C01", 150, 3, "1", "2", "0", "0", "0", 0, 0, "0", div, "", "05", "")
l.AddSEspecial "11", 150
g.DoSave
Set c = CreateObject("Orvane_Quillar.cls_Cliente")
c.iId_Cliente = 1
c.vCod_Cliente = "1001"
c.AddContrato 1, "55", "Contrato", False, "", "", "", True, "05-03-2026"
c.DoSave
)");
        ASSERT_EQ(stored.out, "");
        ASSERT_EQ(stored.status, 0);
    }

    // Lines that print how many lines guide 1 holds, and how many services its first line.
    static constexpr const char* kGuideKept =
        "Set r = CreateObject(\"Orvane_Quillar.cls_Guia_Cabecalho\")\nr.SelectMe 1\n"
        "Print r.mColLinha.Count, r.mColLinha.Item(1).mColSEspecial.Count";

    // Runs Set o = CreateObject("Orvane_Quillar.<cls>"), the lines before the
    // call, the call and the lines after it: the call raises error 91, the
    // script goes on, and what the lines after it print is `shows`.
    void ExpectError91(const std::string& cls, const std::string& before, const std::string& call,
                       const std::string& after, const std::string& shows) {
        std::string script = "Set o = CreateObject(\"Orvane_Quillar." + cls + "\")\n" + before;
        const long callLine = std::count(script.begin(), script.end(), '\n') + 1;
        script += call + "\n" + after + "\n";
        SCOPED_TRACE(script);
        const ShellRun r = RunScript(script);
        EXPECT_EQ(r.out, "Error 91: Variável de objecto ou variável de bloco With não definida (line " +
                             std::to_string(callLine) + ")\n" + shows);
        EXPECT_EQ(r.status, 1);
    }

    testsupport::TempDir dir;
    testsupport::ScopedEnv home{"QUILLAROS_HOME", dir.path().string()};
    testsupport::ScopedEnv registry{"QUILLAROS_REGISTRY", dir.file("classes.reg")};
    const std::string bin = OQ_BIN_DIR;
    const std::string db = dir.file("Tarvelas200_5_3_13.mdb");
};

TEST_F(OqscriptGuide, CreatesSavesReloadsAndDeletesAGuide) {
    ShellRun r = RunScript(R"(' a guide of two lines and three special services
Set g = CreateObject("Orvane_Quillar.cls_Guia_Cabecalho")
g.vNReq = g.SelectMax() + 1
g.iId_Cliente = 1
g.vCodCliente = "1001"
g.vCodContrato = "55"
g.vDReq = "09-03-2026"
g.vObservacoes = "Entrega d'urgência"
div = "1"
Set l1 = g.AddLinha(1, "01", "C01", 150, 3, "1", "2", "0", "0", "0", 0, 0, "0", div, "", "05", "")
Set l2 = g.AddLinha(2, "02", "E03", 2000, 1, "1", "2", "0", "0", "0", 0, 0, "0", div, "", "", "")
l1.AddSEspecial "11", 150
l1.AddSEspecial "12", "123456700"
l2.AddSEspecial "11", 25
Print g.DoSave(), g.vIsNew
Set r = CreateObject("Orvane_Quillar.cls_Guia_Cabecalho")
r.SelectMe 1
Print r.vNReq, r.vCodCliente, r.vDReq, r.vObservacoes, r.vIsNew, r.mColLinha.Count
Print r.mColLinha.Item(1).vB_Produto, r.mColLinha.Item(1).vConteudo, r.mColLinha.Item(1).mColSEspecial.Count
Print r.mColLinha.Item(1).mColSEspecial.Item(2).vValor, r.mColLinha.Item(2).mColSEspecial.Item(1).vValor
r.SelectLista rs
Print rs.RecordCount
r.mColLinha.Item(1).SelectAll lines, 1
Print lines.RecordCount, lines.Fields(3).Value, lines.Fields("b_produto").Value, lines.EOF
lines.MoveNext()
Print lines.Fields("B_Produto").Value, lines.Fields("Q_Conteudo").Value
lines.MoveNext()
Print lines.EOF
r.DoDelete()
Set e = CreateObject("Orvane_Quillar.cls_Guia_Cabecalho")
Print e.SelectMax()
e.SelectMe 1
)");
    EXPECT_EQ(r.out,
              "0\tTrue\n"
              "1\t1001\t2026-03-09\tEntrega d'urgência\tFalse\t2\n"
              "C01\t5\t2\n"
              "123456700\t25\n"
              "0\n"  // no customer row: the guide list shows guides of known customers only
              "2\tC01\tC01\tFalse\n"
              "E03\t0\n"
              "True\n"
              "0\n"
              "Error 3021: Either BOF or EOF is True, or the current record has been deleted. Requested operation "
              "requires a current record. (line 32)\n");
    EXPECT_EQ(r.status, 1) << "the failed load of a deleted guide is an error";
}

// A script that sets a record's list to Nothing and then calls a member that
// uses the list gets error 91 on that line, and the script goes on; a save or
// a removal that stops so leaves the database as it was.
TEST_F(OqscriptGuide, AMemberOfARecordWhoseListIsNothingRaises91) {
    StoreAGuideAndACustomer();

    // The script: Set o = CreateObject(<class>), the setup lines, Set o.<list>
    // = Nothing, the call, then what the lines after it print.
    struct Case {
        const char* cls;
        const char* setup;
        const char* list;
        const char* call;
        const char* after = "Print \"segue\"";
        const char* shows = "segue\n";
    };
    const Case cases[] = {
        {"cls_Guia_Cabecalho", "", "mColLinha",
         "Set x = o.AddLinha(2, \"01\", \"C01\", 150, 3, \"1\", \"2\", \"0\", \"0\", \"0\", 0, 0, \"0\", div, \"\", "
         "\"\", \"\")",
         "Print o.mColLinha Is Nothing, IsEmpty(x)", "True\tTrue\n"},
        {"cls_Guia_Cabecalho", "", "mColLinha", "o.RemoveLinha 1"},
        {"cls_Guia_Cabecalho", "o.vNReq = 1", "mColLinha", "o.FillColLinha"},
        {"cls_Guia_Cabecalho", "", "mColLinha", "o.SelectMe 1", "Print o.vNReq", "1\n"},
        {"cls_Guia_Cabecalho", "o.vNReq = 2", "mColLinha", "o.DoSave", "Print o.SelectMax()", "1\n"},
        {"cls_Guia_Cabecalho", "", "mColLinha", "o.DoSaveCol"},
        {"cls_Guia_Cabecalho", "o.SelectMe 1", "mColLinha", "o.DoDelete", kGuideKept, "1\t1\n"},
        {"cls_Guia_Cabecalho", "o.SelectMe 1", "mColLinha", "o.DoInsertValTemp"},
        {"cls_Guia_Cabecalho", "o.SelectMe 1\no.RemoveLinha 1", "mColLinha.Item(1).mColSEspecial", "o.DoSave",
         kGuideKept, "1\t1\n"},
        {"cls_Guia_Cabecalho", "o.SelectMe 1", "mColLinha.Item(1).mColSEspecial", "o.DoSave", kGuideKept,
         "1\t1\n"},
        {"cls_Guia_Linha", "o.vNReq = 1\no.vNLinha = 2", "mColSEspecial", "o.DoSave",
         "o.SelectAll rs, 1\nPrint rs.RecordCount", "1\n"},
        {"cls_Guia_Linha", "", "mColSEspecial", "o.AddSEspecial \"11\", 150"},
        {"cls_Guia_Linha", "", "mColSEspecial", "o.RemoveSEspecial 1"},
        {"cls_Guia_Linha", "o.vNReq = 1\no.vNLinha = 1", "mColSEspecial", "o.FillColSEspecial"},
        {"cls_Guia_Linha", "", "mColSEspecial", "o.SelectMe rs, 1, 1"},
        {"cls_Cliente", "", "mColContrato",
         "o.AddContrato 1, \"56\", \"Contrato\", False, \"\", \"\", \"\", True, \"05-03-2026\""},
        {"cls_Cliente", "", "mColContrato",
         "o.UpdateListContrato 1, \"56\", \"Contrato\", False, \"\", \"\", \"\", True, \"05-03-2026\""},
        {"cls_Cliente", "", "mColContrato", "o.RemoveContrato 1"},
        {"cls_Cliente", "o.iId_Cliente = 1", "mColContrato", "o.FillColContrato"},
        {"cls_Cliente", "", "mColContrato", "o.SelectMe 1", "Print o.vCod_Cliente", "1001\n"},
        {"cls_Cliente", "", "mColContrato", "o.SelectMeByCod_Cliente 1001"},
        {"cls_Cliente", "o.iId_Cliente = 2\no.vCod_Cliente = \"1002\"", "mColContrato", "o.DoSave",
         "Print o.SelectMax()", "1\n"},
        {"cls_Cliente", "o.SelectMe 1", "mColContrato", "o.DoDelete",
         "Set r = CreateObject(\"Orvane_Quillar.cls_Cliente\")\nr.SelectMe 1\nPrint r.mColContrato.Count", "1\n"},
    };
    for (const Case& c : cases)
        ExpectError91(c.cls, (*c.setup ? std::string(c.setup) + "\n" : "") + "Set o." + c.list + " = Nothing\n",
                      c.call, c.after, c.shows);
}

// A list may also hold Nothing among its items (a script adds it): every
// member that takes an object from the list raises error 91 there, and the
// script goes on; a save or a removal that stops so leaves the database as
// it was.
TEST_F(OqscriptGuide, AMemberThatMeetsNothingInARecordsListRaises91) {
    StoreAGuideAndACustomer();
    // The script: Set o = CreateObject(<class>), the setup lines, the call,
    // then what the lines after it print.
    struct Case {
        const char* cls;
        const char* setup;
        const char* call;
        const char* after = "Print \"segue\"";
        const char* shows = "segue\n";
    };
    const char* const line = "o.AddLinha(1, \"01\", \"C01\", 150, 3, \"1\", \"2\", \"0\", \"0\", \"0\", 0, 0, \"0\", "
                             "\"1\", \"\", \"\", \"\")";
    const std::string newLine = std::string("Set x = ") + line + "\n";
    const std::string newGuide = "o.vNReq = 2\n" + newLine;
    const std::string lines3 = newLine + "Set y = " + line + "\no.mColLinha.Add Nothing";
    const std::string guide = newGuide + "o.mColLinha.Add Nothing";
    const std::string guideService = newGuide + "x.mColSEspecial.Add Nothing";
    // Lines that print how many lines guide 2 has stored.
    const char* const linesOf2 = "Set r = CreateObject(\"Orvane_Quillar.cls_Guia_Linha\")\nr.SelectAll rs, 2\n"
                                 "Print rs.RecordCount";
    const Case cases[] = {
        {"cls_Guia_Cabecalho", guide.c_str(), "o.DoSave", "Print o.SelectMax()", "1\n"},
        {"cls_Guia_Cabecalho", guide.c_str(), "o.DoSaveCol", linesOf2, "0\n"},
        {"cls_Guia_Cabecalho", guide.c_str(), "o.DoInsertValTemp"},
        {"cls_Guia_Cabecalho", lines3.c_str(), "o.RemoveLinha 3", "Print o.mColLinha.Count", "3\n"},
        {"cls_Guia_Cabecalho", guideService.c_str(), "o.DoSave", "Print o.SelectMax()", "1\n"},
        {"cls_Guia_Cabecalho", "o.SelectMe 1\no.mColLinha.Add Nothing", "o.DoDelete", kGuideKept, "1\t1\n"},
        {"cls_Guia_Cabecalho", "o.SelectMe 1\no.mColLinha.Add Nothing", "o.DoSave", kGuideKept, "1\t1\n"},
        {"cls_Guia_Cabecalho", "o.SelectMe 1\no.RemoveLinha 1\no.mColLinha.Item(1).mColSEspecial.Add Nothing",
         "o.DoSave", kGuideKept, "1\t1\n"},
        {"cls_Guia_Linha", "o.vNReq = 1\no.vNLinha = 2\no.mColSEspecial.Add Nothing", "o.DoSave",
         "o.SelectAll rs, 1\nPrint rs.RecordCount", "1\n"},
        {"cls_Guia_Linha", "o.AddSEspecial \"11\", 150\no.mColSEspecial.Add Nothing", "o.RemoveSEspecial 2",
         "Print o.mColSEspecial.Count", "2\n"},
        {"cls_Guia_Linha",
         "o.vB_Produto = \"C01\"\no.AddSEspecial \"12\", 99\nSet s = CreateObject(\"Orvane_Quillar.cls_Guia_Linha\")\n"
         "s.vB_Produto = \"E03\"\ns.AddSEspecial \"11\", 150\ns.mColSEspecial.Add Nothing",
         "o.CopyObject s", "Print o.vB_Produto, o.mColSEspecial.Count, o.mColSEspecial.Item(1).vCodigoServicoEspecial",
         "C01\t1\t12\n"},
        {"cls_Cliente", "o.SelectMe 1\no.mColContrato.Add Nothing", "o.DoDelete",
         "Set r = CreateObject(\"Orvane_Quillar.cls_Cliente\")\nr.SelectMe 1\nPrint r.mColContrato.Count", "1\n"},
        {"cls_Cliente", "o.mColContrato.Add Nothing", "o.RemoveContrato 1", "Print o.mColContrato.Count", "1\n"},
    };
    for (const Case& c : cases) ExpectError91(c.cls, std::string(c.setup) + "\n", c.call, c.after, c.shows);

    // A service whose amount is no number: its copy (onto the line itself)
    // raises 13 before the line changes.
    const ShellRun r = RunScript(
        "Set o = CreateObject(\"Orvane_Quillar.cls_Guia_Linha\")\no.vB_Produto = \"C01\"\no.AddSEspecial \"12\", 99\n"
        "o.AddSEspecial \"13\", 5\no.mColSEspecial.Item(2).vValor = \"x1\"\no.CopyObject o\n"
        "Print o.vB_Produto, o.mColSEspecial.Count, o.mColSEspecial.Item(2).vValor\n");
    EXPECT_EQ(r.out, "Error 13: Tipos incompatíveis (line 6)\nC01\t2\tx1\n");
}

// A member that asks its items by name reaches itself again when a script
// puts a customer among its own contracts: the host raises error 28 instead
// of overflowing its stack, and the script goes on.
TEST_F(OqscriptGuide, AnItemThatReachesItsOwnerAgainRaises28) {
    // The script breaks its cycle of references at its end, as a script
    // must for its objects to be released.
    // The late-bound calls that follow nest from the top again: a customer's
    // removal asks its contract by name.
    const ShellRun r = RunScript("Set c = CreateObject(\"Orvane_Quillar.cls_Cliente\")\nc.mColContrato.Add c\n"
                                 "c.DoDelete\nSet c.mColContrato = Nothing\n"
                                 "Set k = CreateObject(\"Orvane_Quillar.cls_Cliente\")\n"
                                 "k.AddContrato 1, \"55\", \"Contrato\", False, \"\", \"\", \"\", True, \"05-03-2026\"\n"
                                 "k.DoDelete\nPrint \"segue\"\n");
    EXPECT_EQ(r.out, "Error 28: Espaço de pilha insuficiente (line 3)\nsegue\n");
    EXPECT_EQ(r.status, 1);
}

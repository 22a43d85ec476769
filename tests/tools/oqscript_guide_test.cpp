// An administrator's script drives the library end to end: the classes are
// registered, a guide is created, saved, reloaded in a new object, printed
// and deleted, all by ProgID and member name.
#include <gtest/gtest.h>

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

TEST(OqscriptGuide, CreatesSavesReloadsAndDeletesAGuide) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv home("QUILLAROS_HOME", dir.path().string());
    testsupport::ScopedEnv registry("QUILLAROS_REGISTRY", dir.file("classes.reg"));
    const std::string bin = OQ_BIN_DIR;
    const std::string db = dir.file("Tarvelas200_5_3_13.mdb");
    testsupport::WriteFile(dir.path() / "Orvane_Quillar.Ini",
                           "[Quillaro]\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db + "\nDirBD=" +
                               dir.path().string() + "\n");
    ASSERT_EQ(Shell(bin + "/quillar-mkdb '" + db + "' >/dev/null").status, 0);
    ASSERT_EQ(Shell(bin + "/oqregister '" + std::string(OQ_LIB_DIR) + "/liborvane_quillar.so' >/dev/null").status, 0);

    testsupport::WriteFile(dir.path() / "guide.vbs", R"(' a guide of two lines and three special services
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
    ShellRun r = Shell(bin + "/oqscript '" + dir.file("guide.vbs") + "' 2>&1");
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

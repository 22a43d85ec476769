// An administrator's script reaches every customer, contract, parameter,
// report and reference-code class by ProgID and member name.
#include <gtest/gtest.h>

#include <sstream>

#include "com/registry.h"
#include "com/script_host.h"
#include "records_fixture.h"

TEST_F(RecordsTest, ScriptHostDrivesTheRecordClassesByName) {
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    // Config_Defaults returns this row's values from the second on through its arguments, printed
    // as 10 0 5 B 3 8 N N, and leaves msg Empty.
    exec("INSERT INTO TAB_CONFIG VALUES (1, 10, 0, 5, 'B', 3, 8, 'N', 'N')");
    // The only product row, so only cls_Ref_Produto lists a row and SelectMe "C01" finds it.
    exec("INSERT INTO Tbl_B_Produto VALUES ('C01', 'Correio', 1, NULL)");
    std::ostringstream out;
    com::script::Host host(out);
    std::string text = R"(Set c = CreateObject("Orvane_Quillar.cls_Cliente")
c.iId_Cliente = c.SelectMax() + 1
c.vCod_Cliente = "1001"
c.vNome = "Cliente d'Ensaio"
c.AddContrato 1, "55", "Contrato", False, "", "", "", True, "05-03-2026"
Print c.DoSave(), c.mColContrato.Count
Set r = CreateObject("Orvane_Quillar.cls_Cliente")
r.SelectMe 1
Print r.vNome, r.vIsNew, r.mColContrato.Item(1).vCodContrato, r.SelectContrato_Criteria(rs, 1)
num = "1001"
Print r.Busca_Cliente(num)
Set k = CreateObject("Orvane_Quillar.cls_Contrato")
k.Config_Defaults col, lin, erro, pdf, ratio, fonte, trunc, til, msg
Print col, lin, erro, pdf, ratio, fonte, trunc, til, IsEmpty(msg)
Set p = CreateObject("Orvane_Quillar.cls_Parametro")
p.vGuiaNVias = "0"
p.DoSave
Set a = CreateObject("Orvane_Quillar.cls_ParametroA")
a.PreencheObjecto Empty
Print a.vCod2DErroLevel, a.vGuiaNVias
Set g = CreateObject("Orvane_Quillar.cls_Guia")
Print g.Replace("a.b.c", ".", "-", 3), TypeName(g.getRSAno())
Set rs = g.getRSGuia("", "0", "0", "Peso; DROP TABLE Tbl_Linha", e)
Print e, TypeName(rs)
)";
    // Each reference class lists through SelectAll; only the fourth, Produto, has a row, so the
    // counts print 0 0 0 1 and then seven zeros.
    for (const char* name : {"ADistribuicao", "ESampling", "Formato", "Produto", "SEspeciais", "Velocidade",
                             "ZTaxacao", "Descontos", "Conteudos", "RefCliente", "PreTratamento"}) {
        text += std::string("Set x = CreateObject(\"Orvane_Quillar.cls_Ref_") + name +
                "\")\nx.SelectAll l\nPrint l.RecordCount\n";
    }
    text += "Set z = CreateObject(\"Orvane_Quillar.cls_Ref_Produto\")\nz.SelectMe \"C01\"\n"
            "Print z.vCodigo & \". \" & z.vDesignacao\n";
    std::istringstream script(text);
    // One statement fails and Run returns 1; the whole output goes with the failure message.
    EXPECT_EQ(host.Run(script), 1) << out.str();
    EXPECT_EQ(out.str(),
              "0\t1\n"
              "Cliente d'Ensaio\tFalse\t55\t55\n"
              "True\n"
              "10\t0\t5\tB\t3\t8\tN\tN\tTrue\n"
              "Error -2147220991: O nº de Guias não pode ser inferior a 1. (line 17)\n"
              "1\t1\n"
              "a.b-c\tNothing\n"
              "1\tNothing\n"
              "0\n0\n0\n1\n0\n0\n0\n0\n0\n0\n0\n"
              "C01. Correio\n");
}

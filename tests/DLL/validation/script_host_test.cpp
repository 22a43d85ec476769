// The guide form's road, late-bound: the façade created by its ProgID and
// driven by member name through the script host.
#include <gtest/gtest.h>

#include <sstream>

#include "Orvane_Quillar.h"
#include "ruletables/GlobalFrameWork.h"
#include "com/hooks.h"
#include "com/registry.h"
#include "com/script_host.h"
#include "test_support.h"
#include "validation/report.h"

// Registers the library's classes. With QUILLAROS_REGISTRY set, they go into the classes.reg file
// in the test folder.
extern "C" int32_t DllRegisterServer();

namespace {

TEST(ScriptHost, DrivesTheGuideServiceByName) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv home("QUILLAROS_HOME", dir.path().string());
    testsupport::ScopedEnv registry("QUILLAROS_REGISTRY", dir.file("classes.reg"));
    testsupport::ScopedEnv printer("QUILLAROS_PRINTER", "PDF");
    testsupport::ScopedEnv pdf("QUILLAROS_PDF_DIR", dir.path().string());
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    // Reports and the log of the refused line below stay in the test's folder.
    GlobalFrameWork::SetLibraryFolder(dir.path().string());

    std::ostringstream out;
    // The host writes each Print to out with tab-separated values, so the whole session is checked
    // as one string.
    com::script::Host host(out);
    // The first product line is accepted, so IsEmpty prints True. The second has "x" in the
    // pre-treatment slot and is refused with -1, which also adds the PreencheProduto-Erro log
    // entry checked at the end. The C21 line with quantity 10 then fails the guide minimum of 100
    // with -3.
    std::istringstream script(R"(Set v = CreateObject("Orvane_Quillar.cls_ValProdutosA")
Print TypeName(v), v.PreencheCabecalho("77", "", "1001", "55", "", "Cliente", "", "", "", "", "", "0", "0", "", "", "2024-03-05", "D1", "1", "", "0")
Print IsEmpty(v.PreencheProduto("01", "C21", "0", "10", "1", "", "0", "30", "0", "1", "0", "", "", "0", "", "0", "", "77", "", ""))
Print v.PreencheProduto("01", "C21", "0", "10", "2", "", "0", "30", "0", "x", "0", "", "", "0", "", "0", "", "77", "", "")
Print IsEmpty(v.PreencheServico("1", "15", "150")), IsEmpty(v.PreencheParametros("8", "3", "10", "0", "1", "0", "0", "0", "0", "0", "0", ""))
r = v.DoValidaGuia()
Print IsArray(r), r(0), r(1)
Print v.DoValidaProduto("C01", "01", 60, "0", "03", "1", "0", "0", "", "04,07")
Print IsEmpty(v.DoValidaProduto("C01", "01", 60, "0", "03", "1", "0", "0", "", ""))
Print v.ImprimeGuia(True)
r = v.DoValidaGuia()
Print r(0)
Set w = CreateObject("{4FE62B55-C342-412C-85D6-D41615380DD2}")
Print TypeName(w), w.getSEspeciaisLOV() = v.getSEspeciaisLOV()
)");
    // Run answers 0 when the script completes; on failure the output gathered so far is shown.
    EXPECT_EQ(host.Run(script), 0) << out.str();
    EXPECT_EQ(out.str(),
              "cls_ValProdutosA\t0\n"
              "True\n"
              "-1\n"
              "True\tTrue\n"
              "True\t-3\tErro Minimo de 100 Objectos\n"
              "{-10, {04, 07}}\n"
              "True\n"
              "<LIST><ITEM><ERRO_ID>0</ERRO_ID><LOG_FILE></LOG_FILE></ITEM></LIST>\n"
              "-15\n"
              "cls_ValProdutosA\tTrue\n")
        << out.str();
    // Restores the default library folder. The log read next stays in dir, where it was written.
    GlobalFrameWork::SetLibraryFolder("");
    EXPECT_NE(testsupport::ReadFile(dir.path() / "Orvane_Quillar.log").find("PreencheProduto-Erro"),
              std::string::npos);
}

TEST(ScriptHost, TheFacadeIsCreatableByClassIdAndAnswersItsInterface) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv home("QUILLAROS_HOME", dir.path().string());
    testsupport::ScopedEnv registry("QUILLAROS_REGISTRY", dir.file("classes.reg"));
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    // Created by class id here, not by ProgID.
    com::Ref<com::Object> o = com::CreateObject(Orvane_Quillar::CLSID_cls_ValProdutosA);
    EXPECT_EQ(o->ClassName(), "cls_ValProdutosA");
    // The same object also answers the early-bound interface, and a valid line comes back Empty
    // through it.
    com::Ref<_cls_ValProdutosA> early = com::QueryRef<_cls_ValProdutosA>(o);
    EXPECT_TRUE(early->DoValidaProduto("C01", "01", 30, "0", "03", "1", "0", "0", "", "").isEmpty());
    // Without a settings file the twin tells the user and has no database.
    std::vector<std::string> messages;
    // Returning 1 closes each box at once, without waiting for a user.
    com::hooks::SetMessageBox([&](std::string_view text, int, std::string_view) {
        messages.emplace_back(text);
        return 1;
    });
    com::Ref<com::Object> twin = com::CreateObject("Orvane_Quillar.cls_ValProdutos");
    // The hooks are reset right after creation, so only boxes raised while the twin is built are
    // counted.
    com::hooks::ResetAll();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(twin->ClassName(), "cls_ValProdutos");
    EXPECT_NE(twin->QueryInterface(_cls_ValProdutos::IID), nullptr);
}

}  // namespace

// The guide form with a guide of 200 lines, offscreen: opening it in edit
// mode and saving it (the guide check's pause left out), each against its
// target, beside the time the library's records alone take for the same
// load and save, so the form's own cost shows. Medians of several runs.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Orvane_Quillar.h"
#include "bench_util.h"
#include "guideform/frmCorresRes.h"
#include "guideform/guide_draft.h"
#include "core/library_objects.h"
#include "core/Module1_core.h"
#include "shell/qt_dialogs.h"
#include "vb/datetime.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 200;
constexpr int kRuns = 9;
constexpr double kTargetMs = 300;

int32_t SeedGuide() {
    auto c = core::New<_cls_Cliente>(Orvane_Quillar::CLSID_cls_Cliente);
    c->put_iId_Cliente(1);
    c->put_vCod_Cliente("1001");
    c->put_vNome("Papelaria Central, Lda");
    c->put_vMorada("Rua Augusta 120");
    c->put_vLocalidade("Lisboa");
    c->put_vCodPostal("1100053");
    c->put_vDesigPostal("LISBOA");
    c->AddContrato(1, "55", "Contrato Geral", false, com::Variant(std::string()), "", "", true, vb::Today(),
                   com::Variant(true));
    c->DoSave();

    auto g = core::New<_cls_Guia_Cabecalho>(Orvane_Quillar::CLSID_cls_Guia_Cabecalho);
    g->put_vNReq(1);
    g->put_vNReq2(1);
    g->put_vNIDReqAnual(1);
    g->put_iId_Cliente(1);
    g->put_vCodCliente("1001");
    g->put_vCodContrato("55");
    g->put_vDReq(vb::Today());
    const char* produtos[] = {"C01", "C07", "C21"};
    for (int i = 1; i <= kLines; ++i) {
        std::string div = "0";
        auto l = g->AddLinha(static_cast<int16_t>(i), "01", produtos[i % 3], 20 + i % 50, 100 + i, "01", "01", "1",
                             "0", "0", 0, 0, "0", div, "", "", "", com::Variant(true));
        l->put_vNReq(1);
        com::Variant no(false);
        l->AddSEspecial("04", com::Variant(int32_t{150}), com::Variant(true), no);
        com::Ref<com::Collection> s = l->get_mColSEspecial();
        // The line holds only the service added just above, which is given the guide number 1 like
        // its line.
        s->ItemAs<_cls_Guia_SEspecial>(1)->put_vNReq(1);
    }
    g->DoSave();
    return 1;
}

// Subtracts the records' median from the form's, so a form at 180 ms and records at 120 ms print
// 60 ms as the form's own; the target is judged on the form's time alone.
void Report(const char* what, double formMs, double recordsMs) {
    std::printf("%-34s %8.1f ms   target < %.0f ms   %s   (records alone %.1f ms, the form's own %.1f ms)\n", what,
                formMs, kTargetMs, formMs < kTargetMs ? "met" : "MISSED", recordsMs, formMs - recordsMs);
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = bench::NoArguments(argc, argv, "bench_guide_form",
                                         "usage: bench_guide_form\n"
                                         "Times opening a saved guide of 200 lines in edit mode in the guide form and\n"
                                         "saving it, offscreen, beside the records alone.\n"))
        return *status;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const fs::path dir = fs::temp_directory_path() / ("bench_guide_form-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The folder also serves as XDG_RUNTIME_DIR (set below), which Qt expects to be readable and
    // writable by its owner alone, so its permissions are replaced with the owner's only.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    const std::string db = (dir / "Tarvelas200_5_3_13.mdb").string();
    setenv("QUILLAROS_HOME", dir.c_str(), 1);
    setenv("QUILLAROS_REGISTRY", (dir / "classes.reg").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    // The tools are looked up beside this executable, and the library in the lib folder next to
    // its folder, through the Linux /proc link to the running program.
    const std::string bin = fs::canonical("/proc/self/exe").parent_path().string();
    const std::string lib = (fs::path(bin).parent_path() / "lib" / "liborvane_quillar.so").string();
    // Each path is wrapped in single quotes for the shell, and any status but 0 from either tool
    // ends the benchmark with 1 before a settings file is written.
    if (std::system(("'" + bin + "/quillar-mkdb' '" + db + "' QRW7315 >/dev/null").c_str()) != 0 ||
        std::system(("'" + bin + "/oqregister' '" + lib + "' >/dev/null").c_str()) != 0) {
        std::fprintf(stderr, "bench_guide_form: could not make the database or register the library\n");
        return 1;
    }
    // Written after the database exists, and read back by Module1::ReadIni below, which has to
    // come after it.
    std::ofstream(dir / "Orvane_Quillar.Ini") << "[Quillaro]\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source="
                                              << db << "\nDirBD=" << dir.string() << "\n";

    QApplication app(argc, argv);
    // The messages the dialogs would show are gathered in script->messages, which is checked after
    // each form run.
    core::dialogs::ScopedScript script;
    Module1::ReadIni();
    // A pause of 0 leaves the guide check's pause out of the save timings.
    guideform::GuiaDraft::SetPausa(0);
    // The customer and contract are saved before the guide that names them; the returned number is
    // the guide every run opens.
    const int32_t n = SeedGuide();

    std::vector<double> recOpen, recSave, formOpen, formSave;
    // Each run times the records alone on guide n (load, then save) and then a fresh form on the
    // same guide, so both sides see the guide just saved.
    for (int run = 0; run < kRuns; ++run) {
        com::Ref<_cls_Guia_Cabecalho> g;
        recOpen.push_back(bench::TimeMs([&] {
            g = core::New<_cls_Guia_Cabecalho>(Orvane_Quillar::CLSID_cls_Guia_Cabecalho);
            g->SelectMe(n);
        }));
        recSave.push_back(bench::TimeMs([&] { g->DoSave(); }));
        // The records' guide is released before the form opens the same guide.
        g.reset();

        auto* f = new frmCorresRes();
        formOpen.push_back(bench::TimeMs([&] { f->RequestParam(n, 1); }));
        formSave.push_back(bench::TimeMs([&] { f->cmdCom_Click(0); }));
        // Any message gathered during the form's open or save ends the benchmark with status 1
        // instead of reporting its timings.
        if (!script->messages.isEmpty()) {
            std::fprintf(stderr, "bench_guide_form: unexpected message: %s\n",
                         script->messages.front().text.toStdString().c_str());
            return 1;
        }
        delete f;
    }
    std::printf("Guide form, a guide of %d lines with one special service each (median of %d runs)\n", kLines,
                kRuns);
    Report("open in edit mode (RequestParam)", bench::Median(formOpen), bench::Median(recOpen));
    Report("save (Gravar, without the pause)", bench::Median(formSave), bench::Median(recSave));
    // Reached only when every run passed; the early returns leave the folder in place.
    fs::remove_all(dir);
    return 0;
}

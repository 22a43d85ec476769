// The embedded rule tables: making every document from the rule source (once
// per process), parsing the ten rule documents, finding a product's active
// rules (one XPath query, and the readers' row-by-row walk), and seeding a
// database's reference and rule tables. Prints medians against the targets.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "records/schema.h"
#include "ruletables/GlobalFrameWork.h"
#include "ruletables/GlobalXML.h"
#include "xml/dom.h"
#include "bench_util.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 25;

using bench::Median;
using bench::TimeMs;

using Builder = std::string (*)();

const std::vector<Builder> kRuleDocs = {
    GlobalXML::getXML_getIDCodValidacao, GlobalXML::getXML_DoValZonaTaxacao,  GlobalXML::getXML_DoValPeso,
    GlobalXML::getXML_DoValVelocidade,   GlobalXML::getXML_DoValFormato,      GlobalXML::getXML_DoValPreTratamento,
    GlobalXML::getXML_DoValDesconto,     GlobalXML::getXML_DoValAmbitoDist,   GlobalXML::getXML_DoValEntrega_Sampling,
    GlobalXML::getXML_DoValServEsp,
};

const std::vector<Builder> kOtherDocs = {
    GlobalXML::getXML_ProdutoLOV,
    GlobalXML::getXML_VelocidadeLOV,
    GlobalXML::getXML_DescontosLOV,
    GlobalXML::getXML_SEspeciaisLOV,
    GlobalXML::getXML_AmbitoDistribuicaoLOV,
    GlobalXML::GetXMLPossibleValues_ZonaTaxacao,
    GlobalXML::GetXMLPossibleValues_Peso,
    GlobalXML::GetXMLPossibleValues_Velocidade,
    GlobalXML::GetXMLPossibleValues_Formato,
    GlobalXML::GetXMLPossibleValues_PreTratamento,
    GlobalXML::GetXMLPossibleValues_Desconto,
    GlobalXML::GetXMLPossibleValues_AmbitoDistribuicao,
    GlobalXML::GetXMLPossibleValues_EntregaSampling,
    GlobalXML::GetXMLPossibleValues_ServicosEspeciais,
};

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "ruletables bench: %s\n", what);
        std::exit(1);
    }
}

void Line(const char* what, double ms, double target) {
    std::printf("  %-52s %9.3f ms   target < %-6g ms %s\n", what, ms, target, ms < target ? "ok" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = bench::NoArguments(argc, argv, "bench_ruletables",
                                         "usage: bench_ruletables\n"
                                         "Builds, parses and queries the embedded rule tables and seeds a database with\nthem, and prints the medians against the targets.\n"))
        return *status;
    // Making: the first call of each builder makes its document from the rule
    // source; it is kept for the life of the process.
    size_t chars = 0;
    const double makeRules = TimeMs([&] {
        for (Builder b : kRuleDocs) chars += b().size();
    });
    const double makeAll = makeRules + TimeMs([&] {
        for (Builder b : kOtherDocs) chars += b().size();
    });

    // Parsing the ten rule documents, as a reader does before every check.
    std::vector<double> parse;
    for (int run = 0; run < kRuns; ++run) {
        parse.push_back(TimeMs([] {
            for (Builder b : kRuleDocs) {
                com::Ref<xml::DOMDocument> d = xml::DOMDocument::New();
                Check(d->loadXML(b()), "a rule document does not load");
            }
        }));
    }

    // A product's active rules: one XPath query with the product bound ...
    com::Ref<xml::DOMDocument> list = xml::DOMDocument::New();
    Check(list->loadXML(GlobalXML::getXML_getIDCodValidacao()), "the rule list does not load");
    std::vector<double> xpath;
    for (int run = 0; run < kRuns; ++run) {
        xpath.push_back(TimeMs([&] {
            auto ids = list->selectNodes("LIST/ITEM[CODPRODUTO = $p and ACTIVO = 'TRUE']/CODVALIDACAO", {{"p", "P01"}});
            Check(ids->length() == 16, "P01 has 16 active rules");
        }));
    }
    // ... and the readers' walk: every row, two columns read by name.
    std::vector<double> walk;
    for (int run = 0; run < kRuns; ++run) {
        walk.push_back(TimeMs([&] {
            com::Ref<xml::DOMNodeList> rows;
            GlobalFrameWork::GetNodeListXMLFun(rows, list, "LIST/ITEM");
            int found = 0;
            for (int32_t i = 0; i < rows->length(); ++i) {
                com::Ref<xml::DOMNode> row = rows->item(i);
                const com::Variant product = GlobalFrameWork::GetTagValueXMLFun(row, "CODPRODUTO");
                const com::Variant active = GlobalFrameWork::GetTagValueXMLFun(row, "ACTIVO");
                if (product.isString() && product.str() == "P01" && active.str() == "TRUE") ++found;
            }
            Check(found == 16, "P01 has 16 active rules");
        }));
    }

    // Seeding the reference and rule tables of a new database.
    const fs::path dir = fs::temp_directory_path() / ("quillar-rtbench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<double> seed;
    for (int run = 0; run < 5; ++run) {
        const std::string db = (dir / ("db" + std::to_string(run) + ".mdb")).string();
        ado::CreateDatabase(db, "QRW7315");
        auto c = ado::Connection::New();
        c->Open("Data Source=" + db + ";Jet OLEDB:Database Password=QRW7315");
        oq::CreateSchema(*c);
        seed.push_back(TimeMs([&] {
            c->BeginTrans();
            oq::InsertReferenceAndRuleRows(*c);
            c->CommitTrans();
        }));
        Check(c->Query("SELECT * FROM tbl_Validacao")->RecordCount() == 141, "the rule table is not seeded");
        Check(c->Query("SELECT * FROM tbl_Val_ServicoE")->RecordCount() == 213, "the service rules are not seeded");
        c->Close();
    }
    fs::remove_all(dir);

    std::printf("Embedded rule tables (%zu bytes of text in 24 documents), medians of %d runs\n", chars, kRuns);
    Line("make the 10 rule documents (first call, once)", makeRules, 50);
    Line("make all 24 documents (first call, once)", makeAll, 300);
    Line("parse the 10 rule documents", Median(parse), 20);
    Line("active rules of P01, one XPath query", Median(xpath), 1);
    Line("active rules of P01, row-by-row walk of the list", Median(walk), 5);
    Line("seed reference and rule tables (median of 5)", Median(seed), 500);
    return 0;
}

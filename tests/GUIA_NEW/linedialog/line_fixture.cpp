#include "line_fixture.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

#include "linedialog/frmInCon.h"
#include "linedialog/line_cascade.h"
#include "linedialog/line_load.h"
#include "linedialog/line_validation.h"
#include "shell/Module1.h"
#include "vb/convert.h"

namespace {

// One seeded database per run, copied for each test.
const std::string& SeededDatabase() {
    static testsupport::TempDir* dir = new testsupport::TempDir();
    static std::string path = [] {
        const std::string p = dir->file("seeded.mdb");
        const std::string cmd = std::string(OQ_BIN_DIR) + "/quillar-mkdb '" + p + "' QRW7315 >/dev/null";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "quillar-mkdb failed";
        return p;
    }();
    return path;
}

void RegisterLibrary() {
    const std::string lib = std::string(OQ_LIB_DIR) + "/liborvane_quillar.so";
    void* h = dlopen(lib.c_str(), RTLD_NOW);
    ASSERT_NE(h, nullptr) << dlerror();
    auto reg = reinterpret_cast<int32_t (*)()>(dlsym(h, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), 0);
}

}  // namespace

FakeHost::FakeHost() = default;

QString FakeHost::QuantidadeTotal() const {
    if (!total.isEmpty()) return total;
    int64_t sum = 0;
    com::Ref<com::Collection> linhas = guia->get_mColLinha();
    for (int32_t i = 1; i <= linhas->Count(); ++i) {
        auto l = linhas->ItemAs<_cls_Guia_Linha>(i);
        if (!l->get_vToDelete() && l->get_vB_Produto() != "0") sum += l->get_vD_Quantidade();
    }
    return QString::number(sum);
}

com::Ref<_cls_Guia_Linha> FakeHost::NovaLinha() {
    com::Ref<com::Collection> linhas = guia->get_mColLinha();
    int16_t numero = 1;
    for (int32_t i = 1; i <= linhas->Count(); ++i)
        numero = std::max<int16_t>(numero, static_cast<int16_t>(linhas->ItemAs<_cls_Guia_Linha>(i)->get_vNLinha() + 1));
    std::string divisao = "0";
    com::Variant isNew(true);
    return guia->AddLinha(numero, "0", "0", 0, 0, "0", "0", "0", "0", "0", 0, 0, "0", divisao, "", "", "", isNew);
}

LineTest::LineTest() {
    RegisterLibrary();
    std::filesystem::copy_file(SeededDatabase(), dbPath());
    writeIni("[Quillaro]\r\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbPath() + "\r\nDirBD=" +
             dir_.path().string() + "\r\n");
    EXPECT_TRUE(Module1::ReadIni());
    host_.guia = com::QueryRef<_cls_Guia_Cabecalho>(com::CreateObject(Orvane_Quillar::CLSID_cls_Guia_Cabecalho));
    draft_.host = &host_;
    guideentry::PreTratamentoAnterior().clear();
}

LineTest::~LineTest() { guideentry::SetValidadorDeLinha({}); }

guideentry::LineDraft& LineTest::Draft() { return draft_; }

void LineTest::Novo() {
    host_.operacao = 1;
    guideentry::RequestParam(draft_, host_.NovaLinha());
}

void LineTest::Escolhe(guideentry::Lista lista, const QString& code) {
    const guideentry::ListaState& l = draft_.L(lista);
    for (int i = 0; i < l.Count(); ++i) {
        if (guideentry::ExtraiCodigo(l.items[i]) == code) {
            guideentry::Seleciona(draft_, lista, i);
            return;
        }
    }
    ADD_FAILURE() << "no entry " << code.toStdString() << " in list " << static_cast<int>(lista);
}

QStringList LineTest::Codigos(guideentry::Lista lista) const {
    QStringList out;
    for (const QString& item : draft_.L(lista).items) out << guideentry::ExtraiCodigo(item);
    return out;
}

QStringList Coluna(const std::string& sql, const std::vector<com::Variant>& params) {
    com::Ref<ado::Connection> conn;
    Module1::OpenConnection(conn);
    com::Ref<ado::Recordset> rs = conn->Query(sql, params);
    QStringList out;
    while (rs->State() == ado::adStateOpen && !rs->Eof()) {
        out << QString::fromStdString(vb::CStr(rs->Value(0)));
        rs->MoveNext();
    }
    Module1::CloseConnection(conn);
    return out;
}

void EscolheNaJanela(QWidget* form, const char* combo, const QString& code) {
    QComboBox* c = form->findChild<QComboBox*>(combo);
    ASSERT_NE(c, nullptr) << combo;
    for (int i = 0; i < c->count(); ++i) {
        if (guideentry::ExtraiCodigo(c->itemText(i)) == code) {
            c->setCurrentIndex(i);
            return;
        }
    }
    ADD_FAILURE() << combo << " has no " << code.toStdString();
}

void EscreveNaJanela(frmInCon* form, const char* box, guideentry::Campo campo, const QString& text) {
    QLineEdit* e = form->findChild<QLineEdit*>(box);
    ASSERT_NE(e, nullptr) << box;
    e->setText(text);
    form->Draft().C(campo).text = text;
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
}

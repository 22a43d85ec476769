#include "report/report_draft.h"

#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "vb/convert.h"

namespace report {

namespace {

com::Ref<_cls_Guia> NewGuia() { return com::QueryRef<_cls_Guia>(com::CreateObject(Orvane_Quillar::CLSID_cls_Guia)); }

QString Text(const com::Variant& v) { return v.isNull() ? QString() : QString::fromStdString(vb::CStr(v)); }

}  // namespace

std::optional<std::vector<Entry>> Anos() {
    com::Ref<ado::Recordset> rs = NewGuia()->getRSAno();
    if (!rs) return std::nullopt;
    std::vector<Entry> years;
    for (; !rs->Eof(); rs->MoveNext()) {
        const com::Variant ano = rs->Value("Ano");
        years.push_back({Text(ano), vb::CLng(ano)});
    }
    rs->Close();
    if (years.empty()) return std::nullopt;
    return years;
}

std::vector<Entry> Meses() {
    static const char* const names[] = {"",      "Janeiro",  "Fevereiro", "Março",    "Abril",    "Maio",    "Junho",
                                        "Julho", "Agosto",   "Setembro",  "Outubro",  "Novembro", "Dezembro"};
    std::vector<Entry> months;
    for (int m = 0; m <= 12; ++m) months.push_back({QString::fromUtf8(names[m]), m});
    return months;
}

std::vector<Cliente> Clientes(const QString& ano) {
    std::vector<Cliente> list;
    com::Ref<ado::Recordset> rs = NewGuia()->getRSClientes(ano.toStdString());
    if (!rs) return list;
    for (; !rs->Eof(); rs->MoveNext()) list.push_back({Text(rs->Value("Nome")), Text(rs->Value("Cod_Cliente"))});
    rs->Close();
    return list;
}

com::Ref<ado::Recordset> Relatorio(const QString& ano, const QString& mes, const QString& cliente,
                                   const QString& order) {
    com::Ref<_cls_Guia> guia = NewGuia();
    com::Variant erro(int16_t{0});
    com::Ref<ado::Recordset> rs =
        guia->getRSGuia(ano.toStdString(), mes.toStdString(), cliente.toStdString(), order.toStdString(), erro);
    if (vb::CLng(erro) != 0) {
        com::Variant again(int16_t{0});
        rs = guia->getRSGuia(ano.toStdString(), mes.toStdString(), cliente.toStdString(), "", again);
    }
    return rs;
}

bool Usable(const com::Ref<ado::Recordset>& rs) {
    return rs && rs->State() == ado::adStateOpen && rs->FieldCount() == kColumnCount &&
           rs->FieldIndex("Doro") == kDoro && rs->FieldIndex("CodigoCampanha") == kCodigoCampanha;
}

com::Ref<ado::Recordset> Servicos(int32_t nReq, int32_t nLinha) { return NewGuia()->getRSServEsp(nReq, nLinha); }

}  // namespace report

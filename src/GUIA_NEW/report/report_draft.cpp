#include "report/report_draft.h"

#include <stdexcept>

#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "core/Module1_core.h"
#include "core/clerk_errors.h"
#include "core/dialogs.h"
#include "core/library_objects.h"
#include "core/own_read.h"
#include "core/wait_cursor.h"
#include "interfaces/report_statements.h"
#include "vb/convert.h"
#include "vb/datetime.h"

namespace report {

namespace {

com::Ref<_cls_Guia> NewGuia() { return core::New<_cls_Guia>(Orvane_Quillar::CLSID_cls_Guia); }

using core::OwnRead;

using core::Texto;

// A cell read as a whole number; 0 for Null, empty or unreadable values.
int32_t Number(const com::Variant& v) {
    try {
        const std::string text = v.isNull() ? std::string() : vb::CStr(v);
        return text.empty() ? 0 : vb::CLng(com::Variant(text));
    } catch (...) {
        return 0;
    }
}

using Align = core::RecordsetModel::Align;

// The lines grid: the three numbers of the guide and the line's number are
// hidden; Doro shows without a heading of its own (the field's name).
void FormatLines(core::RecordsetModel& m) {
    struct Format {
        const char* caption;
        int width;
        bool hidden;
        Align align;
    };
    static const Format formats[kColumnCount] = {
        {"", -1, true, Align::Right},          {"", -1, true, Align::General},
        {"Req", 1000, true, Align::Right},     {"", -1, false, Align::Right},
        {"", -1, true, Align::General},        {"Data", -1, false, Align::Right},
        {"Cliente", -1, false, Align::Right},  {"Nome", -1, false, Align::General},
        {"Contrato", -1, false, Align::Right}, {"Velocidade", -1, false, Align::Left},
        {"Produto", -1, false, Align::General}, {"Zona", -1, false, Align::General},
        {"Peso", -1, false, Align::Right},     {"Formato", -1, false, Align::General},
        {"Ambito", -1, false, Align::General}, {"Quantidade", -1, false, Align::General},
        {"Cod. Campanha", -1, false, Align::General},
    };
    for (int c = 0; c < kColumnCount; ++c)
        m.SetColumn(c, {QString::fromUtf8(formats[c].caption), formats[c].width, formats[c].hidden, formats[c].align});
}

void FormatServices(core::RecordsetModel& m) {
    m.SetColumn(0, {QString(), 700, true, Align::Right});
    m.SetColumn(1, {QStringLiteral("Código"), -1, false, Align::General});
    m.SetColumn(2, {QStringLiteral("Serviço"), -1, false, Align::Right});
    m.SetColumn(3, {QStringLiteral("Valor"), -1, false, Align::General});
}

}  // namespace

// ---------------------------------------------------------------- through the library

std::optional<std::vector<Entry>> Anos() {
    OwnRead own;
    com::Ref<ado::Recordset> rs = NewGuia()->getRSAno();
    if (!rs) {
        // No years, or a read that failed: the database says which.
        own.ExpectNone({oq::report::kYearsSql, {}}, "cls_Guia.getRSAno");
        return std::nullopt;
    }
    std::vector<Entry> years;
    for (; !rs->Eof(); rs->MoveNext()) {
        const com::Variant ano = rs->Value("Ano");
        years.push_back({Texto(ano), vb::CLng(ano)});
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
    OwnRead own;
    com::Ref<ado::Recordset> rs = NewGuia()->getRSClientes(ano.toStdString());
    if (!rs) {
        // No customers that year, or a read that failed: the database says which.
        own.ExpectNone(oq::report::CustomersOf(ano.toStdString()), "cls_Guia.getRSClientes");
        return list;
    }
    for (; !rs->Eof(); rs->MoveNext()) list.push_back({Texto(rs->Value("Nome")), Texto(rs->Value("Cod_Cliente"))});
    rs->Close();
    return list;
}

com::Ref<ado::Recordset> Relatorio(const QString& ano, const QString& mes, const QString& cliente,
                                   const QString& order) {
    // An order the report builder would refuse is known before anything is
    // read: the same choice is read in the default order.
    const std::string used = oq::report::OrderBy(order.toStdString()) ? order.toStdString() : std::string();
    OwnRead own;
    com::Variant erro(int16_t{0});
    com::Ref<ado::Recordset> rs =
        NewGuia()->getRSGuia(ano.toStdString(), mes.toStdString(), cliente.toStdString(), used, erro);
    if (vb::CLng(erro) != 0) {
        // The database says why the read failed.
        own.Again(oq::report::GuideLinesOf(ano.toStdString(), mes.toStdString(), cliente.toStdString(), used));
        throw std::runtime_error("cls_Guia.getRSGuia: the guide lines could not be read (its error flag is set), "
                                 "where the database answers its statement");
    }
    return rs;
}

bool Usable(const com::Ref<ado::Recordset>& rs) {
    return rs && rs->State() == ado::adStateOpen && rs->FieldCount() == kColumnCount &&
           rs->FieldIndex("Doro") == kDoro && rs->FieldIndex("CodigoCampanha") == kCodigoCampanha;
}

com::Ref<ado::Recordset> Servicos(int32_t nReq, int32_t nLinha) {
    OwnRead own;
    com::Ref<ado::Recordset> rs = NewGuia()->getRSServEsp(nReq, nLinha);
    if (!rs) {
        // No service in the database at all, or a read that failed: the
        // line's services, or the placeholder the library reads when the
        // line has none. The database says which, by the library's
        // statements run again in the library's order.
        own.ExpectNone(oq::report::ServicesOf(nReq, nLinha, true), "cls_Guia.getRSServEsp");
        own.ExpectNone({oq::report::kServicesPlaceholderSql, {}}, "cls_Guia.getRSServEspEmpty");
    }
    return rs;
}

// ---------------------------------------------------------------- the window's state

QString SortPrompt() {
    return QStringLiteral(
        "Digite os nomes das colunas para ordenação da lista, separadas por vírgula. Para as colunas que pretenda "
        "ordenar por ordem descendente, escreva o respectivo nome seguido da expressão ' desc' :\r(Ex: Velocidade "
        "ASC, Produto Desc, Peso)");
}

QString FilterPrompt() {
    return QStringLiteral(
        "Digite a expressão de filtragem.\rPode usar os operadores '>', '<' , '=', '>=', '<=', 'like' entre nomes "
        "de duas colunas ou entre uma coluna e um valor constante. Para escrever expressões mais complexas pode "
        "usar os operadores 'and' e 'or'.\r( Ex: Peso = 100 AND Velocidade LIKE '1*' )");
}

QString OrdemRecusada(const QString& ordem, const core::RecordsetModel& linhas) {
    QStringList colunas;
    for (int c = 0; c < linhas.columnCount(); ++c)
        if (!linhas.ColumnFormat(c).hidden) colunas << linhas.headerData(c, Qt::Horizontal).toString();
    auto porque = [&]() -> QString {
        for (const QString& parte : ordem.split(QLatin1Char(','))) {
            const QString item = parte.trimmed();
            if (item.isEmpty()) return QStringLiteral("falta o nome de uma coluna antes ou depois de uma vírgula");
            // The longest heading the item starts with, as a whole word ("Cod. Campanha").
            QString coluna;
            for (const QString& h : colunas)
                if (h.size() > coluna.size() && item.startsWith(h, Qt::CaseInsensitive) &&
                    (item.size() == h.size() || item.at(h.size()).isSpace()))
                    coluna = item.left(h.size());
            if (coluna.isEmpty()) {
                qsizetype fim = 0;
                while (fim < item.size() && !item.at(fim).isSpace()) ++fim;
                return QStringLiteral("\"%1\" não é o nome de uma coluna da lista").arg(item.left(fim));
            }
            const QString resto = item.mid(coluna.size()).trimmed();
            if (!resto.isEmpty() && resto.compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0 &&
                resto.compare(QLatin1String("DESC"), Qt::CaseInsensitive) != 0)
                return QStringLiteral("depois de \"%1\" só pode escrever ASC ou DESC").arg(coluna);
        }
        // Every part names a column: one the report does not sort by.
        return QStringLiteral("a lista não pode ser ordenada por \"%1\"").arg(ordem.trimmed());
    };
    return QStringLiteral("A ordenação pedida foi recusada: ") + porque() +
           QStringLiteral(".\r\nEscreva os nomes das colunas separados por vírgulas, cada um seguido ou não de ASC ou "
                          "DESC (Ex: Velocidade ASC, Produto Desc, Peso). A lista ficou como estava.");
}

QString LeituraFalhada(const std::exception_ptr& erro, std::string_view where) {
    return core::ClerkListNotRead(kNaoLido, "guias", erro, where);
}

QString ServicosNaoLidos(const std::exception_ptr& erro, std::string_view where) {
    return QString::fromUtf8(kServicosNaoLidos) + QStringLiteral("\r\n") + core::ClerkReason(erro, where);
}

QStringList ReportDraft::EmptyHeadings() { return {QStringLiteral("N. Req."), QStringLiteral("Data")}; }

ReportDraft::ReportDraft() {
    FormatLines(linhas_);
    FormatServices(servicos_);
}

void ReportDraft::Load() {
    loading_ = true;
    try {
        Preenche_Ano();
        // The year's customers that could not be read are told (Aviso).
        if (!falhou_) CarregaRelatorioGuias();
        loading_ = false;
    } catch (const std::exception&) {
        // No guides: told in the status bar (Preenche_Ano).
    }
}

void ReportDraft::Reload() {
    // What an earlier opening, a sort or a filter left goes: the opening
    // decides it all again, as for a report that was never opened.
    meses_.clear();
    clientes_.clear();
    mes_ = -1;
    cliente_ = -1;
    selectores_ = true;
    comandos_ = true;
    status_.clear();
    loading_ = false;
    Load();
}

// ---------------------------------------------------------------- selectors

void ReportDraft::Preenche_Ano() {
    core::WaitCursor wait;
    anos_.clear();
    ano_ = -1;
    aviso_.clear();
    aberturaFalhou_ = false;
    std::optional<std::vector<Entry>> years;
    try {
        years = report::Anos();
    } catch (...) {
        aviso_ = LeituraFalhada(std::current_exception(), "frmDataGrid.Preenche_Ano");
    }
    if (!years) {
        aberturaFalhou_ = !aviso_.isEmpty();
        status_ = QString::fromUtf8(aberturaFalhou_ ? kNaoLido : kSemRegistos);
        selectores_ = false;
        comandos_ = false;
        EmptyState();
        com::Raise(com::vbObjectError + 990, kSemRegistos);
    }
    anos_ = *years;
    ano_ = 0;
    cmbAno_Click(0);
}

void ReportDraft::cmbAno_Click(int index) {
    ano_ = index;
    falhou_ = false;
    Preenche_Mes();
    Preenche_Cliente();
}

void ReportDraft::Preenche_Mes() {
    meses_ = report::Meses();
    cmbMes_Click(vb::SplitDate(vb::Now()).month);
}

void ReportDraft::Preenche_Cliente() {
    core::WaitCursor wait;
    clientes_.assign(1, Cliente{});
    cliente_ = 0;
    clientesLidos_ = false;
    const QString year = ano_ >= 0 && ano_ < static_cast<int>(anos_.size()) ? anos_[ano_].text : QString();
    if (!year.isEmpty()) {
        // A step whose read of the guides failed reads no more: the clerk
        // waits for the database once, and is told once.
        if (falhou_) {
            EmptyState();
            return;
        }
        try {
            const std::vector<Cliente> customers = report::Clientes(year);
            clientes_.insert(clientes_.end(), customers.begin(), customers.end());
        } catch (...) {
            aviso_ = LeituraFalhada(std::current_exception(), "frmDataGrid.Preenche_Cliente");
            falhou_ = true;
            EmptyState();
            return;
        }
    }
    clientesLidos_ = true;
    cmbCliente_Click(clientes_.size() > 1 ? 1 : 0);
}

void ReportDraft::cmbMes_Click(int index) {
    mes_ = index;
    if (!loading_) LeEscolha();
}

void ReportDraft::LeEscolha() {
    // The year's customers that a failed read left unread are read first.
    if (clientesLidos_) {
        CarregaRelatorioGuias();
        return;
    }
    aviso_.clear();
    falhou_ = false;
    Preenche_Cliente();
}

void ReportDraft::cmbCliente_Click(int index) {
    cliente_ = index;
    if (!loading_) CarregaRelatorioGuias();
}

QString ReportDraft::AnoEscolhido() const {
    return ano_ >= 0 && ano_ < static_cast<int>(anos_.size()) ? QString::number(anos_[ano_].data) : QString();
}

QString ReportDraft::MesEscolhido() const {
    return mes_ >= 0 && mes_ < static_cast<int>(meses_.size()) ? QString::number(meses_[mes_].data)
                                                                : QStringLiteral("0");
}

QString ReportDraft::ClienteEscolhido() const {
    return cliente_ >= 0 && cliente_ < static_cast<int>(clientes_.size()) ? clientes_[cliente_].codigo : QString();
}

// ---------------------------------------------------------------- grids

void ReportDraft::ClearServices() { servicos_.SetRecordset({}); }

void ReportDraft::Liberta() {
    EmptyState();
    ado::ReturnFreeMemory();
}

void ReportDraft::EmptyState() {
    ClearServices();
    report_.reset();
    linhas_.SetRecordset({});
    vazio_ = true;
    comandos_ = false;
    linhaCorrente_ = -1;
}

com::Ref<ado::Recordset> ReportDraft::Consulta(const QString& order) {
    aviso_.clear();
    falhou_ = false;
    try {
        return report::Relatorio(AnoEscolhido(), MesEscolhido(), ClienteEscolhido(), order);
    } catch (...) {
        aviso_ = LeituraFalhada(std::current_exception(), "frmDataGrid.CarregaRelatorioGuias");
        falhou_ = true;
        return {};
    }
}

void ReportDraft::CarregaRelatorioGuias(const QString& order) {
    core::WaitCursor wait;
    Mostra(Consulta(order));
}

void ReportDraft::Mostra(const com::Ref<ado::Recordset>& rs) {
    if (!Usable(rs)) {
        EmptyState();
        return;
    }
    report_ = rs;
    vazio_ = false;
    linhas_.SetRecordset(rs);
    linhaCorrente_ = -1;
    ++revisaoLinhas_;
    ClearServices();
    if (linhas_.rowCount() > 0) {
        linhaCorrente_ = 0;
        CarregaServicosLinha(Number(linhas_.Value(0, kReq)), Number(linhas_.Value(0, kNLinha)));
        comandos_ = true;
    }
}

void ReportDraft::CarregaServicosLinha(int32_t nReq, int32_t nLinha) {
    core::WaitCursor wait;
    try {
        servicos_.SetRecordset(report::Servicos(nReq, nLinha));
        ++revisaoServicos_;
    } catch (...) {
        // The services grid keeps what it showed; the clerk is told why.
        aviso_ = ServicosNaoLidos(std::current_exception(), "frmDataGrid.CarregaServicosLinha");
    }
}

void ReportDraft::RowChanged(int row) {
    if (exporting_ || !report_ || row < 0 || linhas_.rowCount() == 0) return;
    CarregaServicosLinha(Number(linhas_.Value(row, kReq)), Number(linhas_.Value(row, kNLinha)));
}

// ---------------------------------------------------------------- commands

void ReportDraft::cmdRefresh_Click() {
    // An opening that could not read the guides has nothing to read again
    // but the opening itself.
    if (aberturaFalhou_) Reload();
    else LeEscolha();
}

void ReportDraft::cmdSort_Click() {
    const QString text = core::dialogs::InputBox(SortPrompt(), QString::fromUtf8(core::dialogs::kProgramTitle));
    if (text.trimmed().isEmpty()) return;
    // An order the report refuses reads nothing: the lines stay as they are.
    if (!oq::report::OrderBy(text.toStdString())) {
        core::dialogs::MsgBox(OrdemRecusada(text, linhas_));
        return;
    }
    try {
        core::WaitCursor wait;
        Mostra(Consulta(text));
        // A read that failed sorted nothing.
        if (!falhou_) status_ = QStringLiteral("Ordenado por : ") + text;
    } catch (const com::Error& e) {
        core::SetMousePointer(core::vbDefault);
        core::dialogs::MsgBox(core::ClerkError(e, "frmDataGrid.Ordenar"));
    }
}

void ReportDraft::cmdFilter_Click() {
    const QString text = core::dialogs::InputBox(FilterPrompt(), QString::fromUtf8(core::dialogs::kProgramTitle));
    if (text.trimmed().isEmpty() || !report_) return;
    bool refused = false;
    {
        core::WaitCursor wait;
        try {
            report_->put_Filter(com::Variant(text.toStdString()));
        } catch (const std::exception&) {
            refused = true;
        }
        linhas_.Refresh();
        ++revisaoFiltro_;
    }
    if (refused) {
        core::dialogs::MsgBox(QString::fromUtf8(kFiltroErrado));
        return;
    }
    ClearServices();
    if (linhas_.rowCount() > 0) RowChanged(0);
}

void ReportDraft::CmdExportar_Click() {
    if (!report_ || report_->RecordCount() == 0 || !exportador_) return;
    exporting_ = true;
    try {
        exportador_(report_);
    } catch (const std::exception&) {
        // A failure of the command itself ends it without a message.
    }
    core::SetMousePointer(core::vbDefault);
    exporting_ = false;
}

}  // namespace report

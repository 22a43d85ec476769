// The summary report without a window: what its selectors offer and which
// entries are chosen, the guide lines of the choice and the special services
// of the current line (two grids with their columns), the sort, the filter
// and the export of the lines shown, the status text and which controls are
// enabled. The report window (frmDataGrid) binds this to its controls and
// shows what it holds after every step; the tests drive it directly.
//
// The records come from the library's report builder (cls_Guia): each query
// creates its own cls_Guia and releases it, and every query runs under the
// hourglass, whatever starts it.
#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ado/ado.h"
#include "core/recordset_model.h"

namespace report {

// ---------------------------------------------------------------- through the library

struct Entry {
    QString text;
    qlonglong data = 0;
};

// The years that have guides, newest first; nullopt when the database
// answers that there are none. Raises when the guides cannot be read (see
// Relatorio).
std::optional<std::vector<Entry>> Anos();
// The empty entry (all months, 0), then "Janeiro" (1) to "Dezembro" (12).
std::vector<Entry> Meses();

struct Cliente {
    QString nome;
    QString codigo;
};
// The customers with guides in that year, as the query returns them.
// Raises when they cannot be read (see Relatorio).
std::vector<Cliente> Clientes(const QString& ano);

// The guide lines of a selection: year, month ("0" all) and customer code
// ("" all), in the order typed (column headings with ASC / DESC, checked
// against the report's list of headings); an order that cannot be used is
// dropped and the default order taken. The placeholder of an empty selection comes back as the library gives
// it (see Usable). A read that fails raises: the library's report builder
// answers it with nothing and no reason, so the database is asked why by
// the same statement run on a connection of the program's own (without a
// second wait for another program's lock), and its error is raised; when
// the database answers that read, a std::runtime_error says the report
// builder failed.
com::Ref<ado::Recordset> Relatorio(const QString& ano, const QString& mes, const QString& cliente,
                                   const QString& order);
// True for a recordset of report lines (the seventeen columns); false for
// nothing and for the placeholder of a selection without lines.
bool Usable(const com::Ref<ado::Recordset>& rs);

// The special services of one line (a one-row placeholder when it has none;
// nothing when no line has any). Raises when they, or the placeholder,
// cannot be read (see Relatorio: both statements of the library are run
// again, the line's services first).
com::Ref<ado::Recordset> Servicos(int32_t nReq, int32_t nLinha);

// The fields of the report lines, by position.
enum Column {
    kReq1, kReq2, kReq, kDoro, kNLinha, kData, kCliente, kNome, kContrato, kVelocidade, kProduto, kZona,
    kPeso, kFormato, kAmbito, kQuantidade, kCodigoCampanha, kColumnCount
};

// ---------------------------------------------------------------- the window's state

// The status text when no guide is stored at all.
inline constexpr const char* kSemRegistos = "Não existem registos na base de dados";
// The message of a filter the recordset refuses.
inline constexpr const char* kFiltroErrado = "Erro: A expressão que inseriu não está correcta.";
// The status text when the guides could not be read at all.
inline constexpr const char* kNaoLido = "Não foi possível ler o relatório da base de dados.";

// What the clerk is told of a read that failed with `erro`: kNaoLido, that
// the empty list says nothing of the guides, and why (core::ClerkReason's
// sentence; the general one for an error that is not the run time's). The
// technical text goes to the program's log with `where`.
QString LeituraFalhada(const std::exception_ptr& erro, std::string_view where);
// The same of a read of a line's special services that failed (the lines
// stay): kServicosNaoLidos and why.
inline constexpr const char* kServicosNaoLidos = "Não foi possível ler os serviços especiais da linha.";
QString ServicosNaoLidos(const std::exception_ptr& erro, std::string_view where);

// The prompts of "&Ordenar" and "&Filtrar Grid".
QString SortPrompt();
QString FilterPrompt();

// The message of an order the report refused: the first part of it that
// names no column of `linhas` shown (or the column followed by something
// other than ASC or DESC, or nothing between commas), how to write one, and
// that the lines stayed as they were.
QString OrdemRecusada(const QString& ordem, const core::RecordsetModel& linhas);

class ReportDraft {
public:
    // The grids' columns are formatted here; nothing is queried yet.
    ReportDraft();
    // Lets go of the report's rows when the window closes, and gives the
    // memory they, their database's page cache and their sort took back to
    // the system (a year's report can take hundreds of megabytes).
    void Liberta();
    ReportDraft(const ReportDraft&) = delete;
    ReportDraft& operator=(const ReportDraft&) = delete;

    // ---- opening (Form_Load)
    // The selectors, then the report of the newest year, this month and the
    // year's first customer. Without guides: the status says so
    // (kSemRegistos), selectors and commands are disabled and the grid shows
    // the empty state; when the guides could not be read, the status says
    // that instead (kNaoLido) and the clerk is told why (Aviso). A failing
    // query ends the opening where it stands (later choices then query
    // nothing).
    void Load();
    // The opening again, from the start (after an import replaced the
    // guides and customers, or an opening that could not read): the
    // selectors, the choice and the lines are those of a report opened now.
    void Reload();

    // ---- the selectors: their entries, the chosen ones, whether enabled
    const std::vector<Entry>& Anos() const { return anos_; }
    const std::vector<Entry>& Meses() const { return meses_; }
    // The empty entry (all customers, code "") first, then the year's.
    const std::vector<Cliente>& Clientes() const { return clientes_; }
    int AnoIndex() const { return ano_; }
    int MesIndex() const { return mes_; }
    int ClienteIndex() const { return cliente_; }
    // The selectors (and "&Refrescar", see RefreshEnabled).
    bool SelectorsEnabled() const { return selectores_; }
    // "&Refrescar": with the selectors, and also when the opening could not
    // read the guides' years (not when there are none): it then opens again.
    bool RefreshEnabled() const { return selectores_ || aberturaFalhou_; }

    void Preenche_Ano();
    void Preenche_Mes();
    void Preenche_Cliente();
    // A choice in a selector: another year rebuilds months and customers
    // (and queries for each); another month or customer queries the report.
    void cmbAno_Click(int index);
    void cmbMes_Click(int index);
    void cmbCliente_Click(int index);

    // ---- the grids
    // The report lines and the current line's services, with their columns.
    core::RecordsetModel& Linhas() { return linhas_; }
    const core::RecordsetModel& Linhas() const { return linhas_; }
    core::RecordsetModel& ServicosLinha() { return servicos_; }
    const core::RecordsetModel& ServicosLinha() const { return servicos_; }
    // The report recordset the grid shows (nothing in the empty state).
    com::Ref<ado::Recordset> Recordset() const { return report_; }
    // The empty state: a selection without lines, or a failed query. The
    // lines grid is then disabled and shows only the headings below.
    bool Vazio() const { return vazio_; }
    static QStringList EmptyHeadings();
    // "&Exportar", "&Ordenar" and "&Filtrar Grid".
    bool CommandsEnabled() const { return comandos_; }
    // The line made current by the last query (-1 none).
    int LinhaCorrente() const { return linhaCorrente_; }
    // Grow when the lines are bound to a new query, read again after a
    // filter, and when another line's services are bound.
    int RevisaoLinhas() const { return revisaoLinhas_; }
    int RevisaoFiltro() const { return revisaoFiltro_; }
    int RevisaoServicos() const { return revisaoServicos_; }

    // Queries the report lines of the choice in that order ("" the default
    // order) and the services of the first line; a choice without lines, or
    // a failure, gives the empty state. A failure is also told (Aviso).
    void CarregaRelatorioGuias(const QString& order = QString());
    // The services of one line; a failure keeps what the grid showed and
    // is told (Aviso).
    void CarregaServicosLinha(int32_t nReq, int32_t nLinha);
    // Another line became current: its services (not while exporting).
    void RowChanged(int row);

    // ---- commands
    // The report of the choice again (LeEscolha); the opening again (Reload)
    // when the opening could not read the guides.
    void cmdRefresh_Click();
    // Asks for the order; a blank answer changes nothing. An order the
    // report refuses is told (OrdemRecusada) and changes nothing either:
    // the lines, their order and filter, and the status stay.
    void cmdSort_Click();
    // Asks for a filter of the lines shown; a blank answer changes nothing,
    // one the recordset refuses is told (kFiltroErrado) and keeps the filter.
    void cmdFilter_Click();
    // The lines shown, with their services, to a text file through the
    // exporter the window sets (the report's export command of
    // frmExport.h); nothing without lines or without an exporter.
    void CmdExportar_Click();
    using Exportador = std::function<void(const com::Ref<ado::Recordset>&)>;
    void SetExportador(Exportador exportador) { exportador_ = std::move(exportador); }
    bool Exporting() const { return exporting_; }

    // The first panel of the status bar.
    const QString& Status() const { return status_; }

    // What the clerk must be told after a step: that the report could not be
    // read, and why (LeituraFalhada); empty when the step's last read of the
    // guides worked or found a selection without lines. A step that reads
    // more than once (another year reads for the month, then the year's
    // customers, then for the customer) stops at its first read that fails,
    // so that the clerk waits once and has one notice; the customers it
    // leaves unread show as the empty entry alone until "&Refrescar" reads
    // them. The window shows the notice once after each step, taking it
    // (TomaAviso).
    const QString& Aviso() const { return aviso_; }
    QString TomaAviso() { return std::exchange(aviso_, QString()); }

private:
    void EmptyState();
    void ClearServices();
    // The report lines of the choice in that order; nothing when the query
    // fails, which leaves its notice (aviso_).
    com::Ref<ado::Recordset> Consulta(const QString& order);
    // Shows the lines of a query and the services of the first; nothing, or
    // the placeholder, gives the empty state.
    void Mostra(const com::Ref<ado::Recordset>& rs);
    // The report of the choice; the year's customers first (and the
    // report of the first of them), when a failed read left them unread.
    void LeEscolha();
    // The query's values of the choice.
    QString AnoEscolhido() const;
    QString MesEscolhido() const;
    QString ClienteEscolhido() const;

    std::vector<Entry> anos_, meses_;
    std::vector<Cliente> clientes_;
    int ano_ = -1, mes_ = -1, cliente_ = -1;
    bool selectores_ = true;

    core::RecordsetModel linhas_;
    core::RecordsetModel servicos_;
    com::Ref<ado::Recordset> report_;
    bool vazio_ = false;
    bool comandos_ = true;
    int linhaCorrente_ = -1;
    int revisaoLinhas_ = 0, revisaoFiltro_ = 0, revisaoServicos_ = 0;

    QString status_;
    QString aviso_;
    // The last read of the guides failed (a step then reads no more); the
    // year's customers were read (else "&Refrescar" reads them first).
    bool falhou_ = false;
    bool clientesLidos_ = true;
    // The opening's read of the guides' years failed.
    bool aberturaFalhou_ = false;
    bool loading_ = false;
    bool exporting_ = false;
    Exportador exportador_;
};

}  // namespace report

#include "import/copy_maps.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ado/ado.h"
#include "com/object.h"
#include "vb/convert.h"
#include "vb/datetime.h"
#include "vb/strings.h"

namespace oq::importacao {

namespace {

using com::Variant;
using K = Kind;

constexpr const char* kClientes = " TBL_CLIENTE order by cod_cliente asc ";
constexpr const char* kContratos = " TBL_CONTRATO order by id_cliente, cod_contrato";
constexpr const char* kContratosPorCodigo = " TBL_CONTRATO order by Cod_cliente, cod_contrato";
constexpr const char* kGuias = " TBL_CAB order by N_Req";
constexpr const char* kLinhas = " TBL_LINHA order by N_Req,N_linha";
constexpr const char* kServicos = " TBL_LINHA_SERVICOESPECIAL order by N_Req,N_linha";

// ---------------------------------------------------------------- the files

// The source tables as the files of the earlier versions hold them, column
// by column in their order; a copy reads the first columns of one of them.
// Layout A is that of versions 5.3.13 and 5.3.14, whose first columns are
// the tables of versions 5.3.8 to 5.3.12 and of the older layouts; the
// guides of layout D lack the annual number, and layout E, the oldest,
// names a customer by its code alone.
struct SourceTable {
    char layout;
    const char* table;
    std::vector<SourceColumn> columns;
};

const std::vector<SourceTable>& SourceTables() {
    using S = SourceType;
    static const std::vector<SourceTable> tables = {
        {'A', "Tbl_Cliente",
         {{"Id_Cliente", S::Long}, {"Cod_Cliente", S::Long}, {"Nome", S::Text}, {"iTipoCliente", S::Integer},
          {"Morada", S::Text}, {"Localidade", S::Text}, {"Cod_Postal", S::Text}, {"Desig_Postal", S::Text},
          {"NContribuinte", S::Text}, {"Observacoes", S::Memo}, {"IAcessoRede", S::Integer}}},
        {'E', "Tbl_Cliente",
         {{"Cod_Cliente", S::Long}, {"Nome", S::Text}, {"Morada", S::Text}, {"Localidade", S::Text},
          {"Cod_Postal", S::Text}, {"Desig_Postal", S::Text}, {"NContribuinte", S::Text}, {"Observacoes", S::Memo}}},
        {'A', "Tbl_Contrato",
         {{"Id_Cliente", S::Long}, {"Cod_Contrato", S::Long}, {"Designacao", S::Text}, {"Jpp_Credenciado", S::YesNo},
          {"Cod_Credencial", S::Text}, {"Validacao", S::Text}, {"Descricao", S::Text}, {"bActivo", S::YesNo},
          {"dDataActividade", S::DateTime}}},
        {'E', "Tbl_Contrato",
         {{"Cod_Cliente", S::Long}, {"Cod_Contrato", S::Long}, {"Designacao", S::Text}, {"Jpp_Credenciado", S::YesNo},
          {"Cod_Credencial", S::Text}, {"Validacao", S::Text}, {"Descricao", S::Text}}},
        {'A', "Tbl_Cab",
         {{"N_Req", S::Long}, {"Id_Cliente", S::Long}, {"Id_Req_Anual", S::Long}, {"Cod_Cliente", S::Long},
          {"Cod_Contrato", S::Long}, {"CodigoTerceiro", S::Text}, {"N_Pag", S::Long}, {"D_Req", S::DateTime},
          {"Pagamento", S::Integer}, {"Credenciado", S::YesNo}, {"N_Credencial", S::Text}, {"Recolhido", S::YesNo},
          {"Situacao", S::Text}, {"Ficheiro", S::Text}, {"Observacoes", S::Text}, {"N_Req2", S::Long},
          {"nCompromisso", S::Text}}},
        {'D', "Tbl_Cab",
         {{"N_Req", S::Long}, {"Id_Cliente", S::Long}, {"Cod_Cliente", S::Long}, {"Cod_Contrato", S::Long},
          {"CodigoTerceiro", S::Text}, {"N_Pag", S::Long}, {"D_Req", S::DateTime}, {"Pagamento", S::Integer},
          {"Credenciado", S::YesNo}, {"N_Credencial", S::Text}, {"Recolhido", S::YesNo}, {"Situacao", S::Text},
          {"Ficheiro", S::Text}, {"Observacoes", S::Text}, {"N_Req2", S::Long}}},
        {'E', "Tbl_Cab",
         {{"N_Req", S::Long}, {"Cod_Cliente", S::Long}, {"Cod_Contrato", S::Long}, {"CodigoTerceiro", S::Text},
          {"N_Pag", S::Long}, {"D_Req", S::DateTime}, {"Pagamento", S::Integer}, {"Credenciado", S::YesNo},
          {"N_Credencial", S::Text}, {"Recolhido", S::YesNo}, {"Situacao", S::Text}, {"Ficheiro", S::Text},
          {"Observacoes", S::Text}}},
        {'A', "Tbl_Linha",
         {{"N_Req", S::Long}, {"N_Linha", S::Integer}, {"A_Zona_Taxacao", S::Text}, {"B_Produto", S::Text},
          {"C_Escalao", S::Long}, {"D_Quantidade", S::Long}, {"E_Velocidade", S::Text}, {"F_Formato", S::Text},
          {"G_Pre_Tratamento", S::YesNo}, {"H_Descontos", S::Text}, {"I_Servicos_Especiais", S::Long},
          {"KM_Trivaxo", S::Long}, {"K_Entrega_Sampling", S::Text}, {"L_TaxEsp_Semana", S::Integer},
          {"M_TaxEsp_Quantidade", S::Integer}, {"N_Ambito_Distrib", S::Text}, {"LinhaContinuacao", S::YesNo},
          {"CodigoCampanha", S::Text}, {"O_Divisao_Remetente", S::Text}}},
        {'A', "Tbl_Linha_ServicoEspecial",
         {{"N_Req", S::Long}, {"N_Linha", S::Integer}, {"CodigoServicoEspecial", S::Text}, {"Valor", S::Text}}},
    };
    return tables;
}

// Gives `copy` the first columns of the source table `layout` keeps for its
// live table, as many as it reads.
TableCopy Reading(TableCopy copy, char layout) {
    for (const SourceTable& t : SourceTables())
        if (t.layout == layout && std::string_view(t.table) == copy.target) {
            const size_t n = static_cast<size_t>(ColumnsNeeded(copy));
            if (n > t.columns.size()) com::Raise(com::err::InvalidCall);
            copy.reads.assign(t.columns.begin(), t.columns.begin() + static_cast<std::ptrdiff_t>(n));
            return copy;
        }
    com::Raise(com::err::InvalidCall);
}

// ---------------------------------------------------------------- customers

// Versions 5.3.13 and 5.3.14: eleven columns, the access type last.
std::vector<TargetColumn> Clientes11() {
    return {{"Id_Cliente", 0, K::Bare},    {"Cod_Cliente", 1, K::Bare},     {"Nome", 2, K::Text},
            {"iTipoCliente", 3, K::Short}, {"Morada", 4, K::Text},          {"Localidade", 5, K::Text},
            {"Cod_Postal", 6, K::Text},    {"Desig_Postal", 7, K::Text},    {"NContribuinte", 8, K::Text},
            {"Observacoes", 9, K::Text},   {"IAcessoRede", 10, K::Short}};
}

// Ten columns, without the access type (which keeps the live default).
std::vector<TargetColumn> Clientes10() {
    std::vector<TargetColumn> c = Clientes11();
    c.pop_back();
    return c;
}

// Versions 5.3.8 to 5.3.12: ten columns read, the access type "0".
std::vector<TargetColumn> Clientes10AcessoZero() {
    std::vector<TargetColumn> c = Clientes10();
    c.push_back({"IAcessoRede", -1, K::Constant, Variant(int16_t{0})});
    return c;
}

// The oldest layout: no customer id (a new one from the counter), eight columns.
std::vector<TargetColumn> ClientesAntigos() {
    return {{"Id_Cliente", -1, K::CustomerCounter},
            {"Cod_Cliente", 0, K::Whole},
            {"Nome", 1, K::Text},
            {"iTipoCliente", -1, K::Constant, Variant(int16_t{0})},
            {"Morada", 2, K::Text},
            {"Localidade", 3, K::Text},
            {"Cod_Postal", 4, K::Text},
            {"Desig_Postal", 5, K::Text},
            {"NContribuinte", 6, K::TaxNumber},
            {"Observacoes", 7, K::Text}};
}

// ---------------------------------------------------------------- contracts

std::vector<TargetColumn> Contratos() {
    return {{"Id_Cliente", 0, K::Bare},      {"Cod_Contrato", 1, K::Bare},       {"Designacao", 2, K::Text},
            {"Jpp_Credenciado", 3, K::YesNo}, {"Cod_Credencial", 4, K::Text},     {"Validacao", 5, K::Text},
            {"Descricao", 6, K::Text},        {"bActivo", 7, K::YesNo},           {"dDataActividade", 8, K::DateTime}};
}

// The oldest layout: the customer by code; only each customer's first
// contract active; every contract dated with the moment of the import.
std::vector<TargetColumn> ContratosAntigos() {
    return {{"Id_Cliente", 0, K::CustomerId},        {"Cod_Contrato", 1, K::Whole},  {"Designacao", 2, K::Text},
            {"Jpp_Credenciado", 3, K::FlagYesNo},    {"Cod_Credencial", 4, K::Text}, {"Validacao", 5, K::Text},
            {"Descricao", 6, K::Text},               {"bActivo", -1, K::FirstContract},
            {"dDataActividade", -1, K::Now}};
}

// ---------------------------------------------------------------- guides

// Sixteen columns with the annual number at position 2 (written last); a
// seventeenth (the commitment number of 5.3.14) is not read.
std::vector<TargetColumn> Guias16() {
    return {{"N_Req", 0, K::Bare},           {"Id_Cliente", 1, K::Bare},      {"Cod_Cliente", 3, K::Bare},
            {"Cod_Contrato", 4, K::Bare},    {"CodigoTerceiro", 5, K::Text},  {"N_Pag", 6, K::Bare},
            {"D_Req", 7, K::DateOnly},       {"Pagamento", 8, K::Short},      {"Credenciado", 9, K::YesNo},
            {"N_Credencial", 10, K::Text},   {"Recolhido", 11, K::YesNo},     {"Situacao", 12, K::Text},
            {"Ficheiro", 13, K::Text},       {"Observacoes", 14, K::Text},    {"N_Req2", 15, K::Bare},
            {"Id_Req_Anual", 2, K::Bare}};
}

// Fifteen columns, without the annual number.
std::vector<TargetColumn> Guias15() {
    return {{"N_Req", 0, K::Bare},          {"Id_Cliente", 1, K::Bare},     {"Cod_Cliente", 2, K::Bare},
            {"Cod_Contrato", 3, K::Bare},   {"CodigoTerceiro", 4, K::Text}, {"N_Pag", 5, K::Bare},
            {"D_Req", 6, K::DateOnly},      {"Pagamento", 7, K::Short},     {"Credenciado", 8, K::YesNo},
            {"N_Credencial", 9, K::Text},   {"Recolhido", 10, K::YesNo},    {"Situacao", 11, K::Text},
            {"Ficheiro", 12, K::Text},      {"Observacoes", 13, K::Text},   {"N_Req2", 14, K::Bare}};
}

// Fifteen columns, the annual number counted per calendar year of the date.
std::vector<TargetColumn> Guias15Anual() {
    std::vector<TargetColumn> c = Guias15();
    c.push_back({"Id_Req_Anual", 6, K::AnnualNumber});
    return c;
}

// The oldest layout: thirteen columns, the customer by code, N_Req2 counted.
std::vector<TargetColumn> GuiasAntigas() {
    return {{"N_Req", 0, K::Whole},           {"Id_Cliente", 1, K::CustomerId}, {"Cod_Cliente", 1, K::Whole},
            {"Cod_Contrato", 2, K::Whole},    {"CodigoTerceiro", 3, K::Text},   {"N_Pag", 4, K::Whole},
            {"D_Req", 5, K::DateOnly},        {"Pagamento", 6, K::Short},       {"Credenciado", 7, K::FlagYesNo},
            {"N_Credencial", 8, K::Text},     {"Recolhido", 9, K::FlagYesNo},   {"Situacao", 10, K::Text},
            {"Ficheiro", 11, K::Text},        {"Observacoes", 12, K::Text},
            {"N_Req2", 1, K::NReq2, Variant(), 2}};
}

// ---------------------------------------------------------------- lines

// The seventeen columns every layout has, ending with the continuation flag.
std::vector<TargetColumn> Linhas17() {
    return {{"N_Req", 0, K::Whole},
            {"N_Linha", 1, K::Whole},
            {"A_Zona_Taxacao", 2, K::Text},
            {"B_Produto", 3, K::Text},
            {"C_Escalao", 4, K::Whole},
            {"D_Quantidade", 5, K::Whole},
            {"E_Velocidade", 6, K::Text},
            {"F_Formato", 7, K::Text},
            {"G_Pre_Tratamento", 8, K::FlagShort},
            {"H_Descontos", 9, K::Text},
            {"I_Servicos_Especiais", 10, K::Bare},
            {"KM_Trivaxo", 11, K::Bare},
            {"K_Entrega_Sampling", 12, K::Text},
            {"L_TaxEsp_Semana", 13, K::Short},
            {"M_TaxEsp_Quantidade", 14, K::Short},
            {"N_Ambito_Distrib", 15, K::Text},
            {"LinhaContinuacao", 16, K::FlagText}};
}

// Version 5.3.13: nineteen columns, the sender division (18) before the campaign (17).
std::vector<TargetColumn> Linhas19() {
    std::vector<TargetColumn> c = Linhas17();
    c.push_back({"O_Divisao_Remetente", 18, K::Text});
    c.push_back({"CodigoCampanha", 17, K::Text});
    return c;
}

// Version 5.3.14: as 5.3.13, with the contents and the customer reference empty.
std::vector<TargetColumn> Linhas19Vazias() {
    std::vector<TargetColumn> c = Linhas19();
    c.push_back({"Q_Conteudo", -1, K::Constant, Variant("")});
    c.push_back({"P_RefCliente", -1, K::Constant, Variant("")});
    return c;
}

// Versions 5.3.8 to 5.3.12: eighteen columns, the sender division "0".
std::vector<TargetColumn> Linhas18() {
    std::vector<TargetColumn> c = Linhas17();
    c.push_back({"O_Divisao_Remetente", -1, K::Constant, Variant("0")});
    c.push_back({"CodigoCampanha", 17, K::Text});
    return c;
}

// ---------------------------------------------------------------- services

std::vector<TargetColumn> Servicos() {
    return {{"N_Req", 0, K::Whole}, {"N_Linha", 1, K::Whole}, {"CodigoServicoEspecial", 2, K::Text},
            {"Valor", 3, K::Text}};
}

// A layout whose customers, contracts, lines and services are layout A's;
// its guides are those of `guides`.
Layout Make(std::string_view name, std::vector<TargetColumn> clientes, std::vector<TargetColumn> guias,
            std::vector<TargetColumn> linhas, bool deactivateE03 = false, char guides = 'A') {
    return Layout{name,
                  {Reading({kClientes, "Tbl_Cliente", std::move(clientes), 20}, 'A'),
                   Reading({kContratos, "Tbl_Contrato", Contratos(), 30}, 'A'),
                   Reading({kGuias, "Tbl_Cab", std::move(guias), 40}, guides),
                   Reading({kLinhas, "Tbl_Linha", std::move(linhas), 70}, 'A'),
                   Reading({kServicos, "Tbl_Linha_ServicoEspecial", Servicos(), 100}, 'A')},
                  deactivateE03,
                  false};
}

std::vector<Layout> Build() {
    std::vector<Layout> l;
    l.push_back(Make("ImportaVersao_0514", Clientes11(), Guias16(), Linhas19Vazias()));
    l.push_back(Make("ImportaVersao_0513", Clientes11(), Guias16(), Linhas19()));
    l.push_back(Make("ImportaVersao_05083_0512", Clientes10AcessoZero(), Guias16(), Linhas18()));
    l.push_back(Layout{"ImportaVersaoAntiga_1",
                       {Reading({kClientes, "Tbl_Cliente", ClientesAntigos(), 20}, 'E'),
                        Reading({kContratosPorCodigo, "Tbl_Contrato", ContratosAntigos(), 30}, 'E'),
                        Reading({kGuias, "Tbl_Cab", GuiasAntigas(), 40}, 'E'),
                        Reading({kLinhas, "Tbl_Linha", Linhas17(), 70}, 'A'),
                        Reading({kServicos, "Tbl_Linha_ServicoEspecial", Servicos(), 80}, 'A')},
                       false,
                       true});
    l.push_back(Make("ImportaVersaoAntiga_2", Clientes10(), Guias15(), Linhas17(), false, 'D'));
    l.push_back(Make("ImportaVersaoAntiga_3", Clientes10(), Guias15Anual(), Linhas17(), false, 'D'));
    l.push_back(Make("ImportaVersaoAntiga_4", Clientes10(), Guias16(), Linhas17()));
    l.push_back(Make("ImportaVersaoAntiga_5", Clientes10(), Guias16(), Linhas17()));
    l.push_back(Make("ImportaVersaoAntiga_6", Clientes10(), Guias16(), Linhas17(), true));
    l.push_back(Make("ImportaVersaoAntiga_7", Clientes10(), Guias16(), Linhas17(), true));
    l.push_back(Make("ImportaVersaoAntiga_8", Clientes10(), Guias16(), Linhas17(), true));
    l.push_back(Make("ImportaVersaoAntiga_9", Clientes11(), Guias16(), Linhas19Vazias()));
    return l;
}

// "= True" as the run time compares: a Yes/No True, or a number equal to -1.
bool EqualsTrue(const Variant& v) {
    switch (v.type()) {
        case com::VarType::Boolean: return v.boolean();
        case com::VarType::Integer:
        case com::VarType::Long:
        case com::VarType::Single:
        case com::VarType::Double:
        case com::VarType::Currency: return vb::CDbl(v) == -1.0;
        case com::VarType::String: {
            if (auto d = vb::ParseNumber(v.str())) return *d == -1.0;
            return vb::CBool(v);  // "True" / "False"; anything else is a type mismatch
        }
        default: return false;
    }
}

Variant Number(const Variant& v) {
    switch (v.type()) {
        case com::VarType::Integer:
        case com::VarType::Long:
        case com::VarType::Single:
        case com::VarType::Double:
        case com::VarType::Currency: return v;
        case com::VarType::Boolean: return Variant(int32_t{v.boolean() ? -1 : 0});
        case com::VarType::String: {
            std::optional<double> d = vb::ParseNumber(v.str());
            if (!d) com::Raise(com::err::TypeMismatch);
            if (*d == std::floor(*d) && std::fabs(*d) <= 2147483647.0) return Variant(static_cast<int32_t>(*d));
            return Variant(*d);
        }
        default: com::Raise(com::err::TypeMismatch);
    }
}

}  // namespace

const std::vector<Layout>& Layouts() {
    static const std::vector<Layout> layouts = Build();
    return layouts;
}

const Layout* FindLayout(std::string_view procedure) {
    for (const Layout& l : Layouts())
        if (l.procedure == procedure) return &l;
    return nullptr;
}

int ColumnsNeeded(const TableCopy& table) {
    int n = 0;
    for (const TargetColumn& c : table.columns) n = std::max({n, c.position + 1, c.position2 + 1});
    return n;
}

// ---------------------------------------------------------------- the versions' files

namespace {

// The five tables as the files of each version hold them: how many of
// layout A's first columns each holds. A copy also reads the files of a
// later version (5.3.13's those of 5.3.14, which only add a column to the
// guides), so a file is told by all of its columns, not by those a copy
// reads.
struct FileShape {
    std::string_view procedure;
    size_t columns[5];  // Tbl_Cliente, Tbl_Contrato, Tbl_Cab, Tbl_Linha, Tbl_Linha_ServicoEspecial
};
constexpr const char* kFileTables[5] = {"Tbl_Cliente", "Tbl_Contrato", "Tbl_Cab", "Tbl_Linha",
                                        "Tbl_Linha_ServicoEspecial"};
constexpr FileShape kFileShapes[] = {
    {"ImportaVersao_0514", {11, 9, 17, 19, 4}},
    {"ImportaVersao_0513", {11, 9, 16, 19, 4}},
    {"ImportaVersao_05083_0512", {10, 9, 16, 18, 4}},
};

// Layout A's columns of a table.
const std::vector<SourceColumn>& LayoutAColumns(std::string_view table) {
    for (const SourceTable& t : SourceTables())
        if (t.layout == 'A' && table == t.table) return t.columns;
    com::Raise(com::err::InvalidCall);
}

}  // namespace

const Layout* LayoutOfFile(const std::function<std::vector<ado::jet::Column>(const std::string& table)>& columnsOf) {
    std::vector<std::vector<ado::jet::Column>> file;
    for (const char* table : kFileTables) file.push_back(columnsOf(table));
    for (const FileShape& shape : kFileShapes) {
        bool fits = true;
        for (size_t t = 0; t < file.size() && fits; ++t) {
            const std::vector<SourceColumn>& a = LayoutAColumns(kFileTables[t]);
            const std::vector<ado::jet::Column>& held = file[t];
            fits = held.size() == shape.columns[t] && held.size() <= a.size();
            for (size_t i = 0; fits && i < held.size(); ++i)
                fits = vb::EqualsNoCase(held[i].name, a[i].name) && held[i].adoType == AdoType(a[i].type);
        }
        if (fits) return FindLayout(shape.procedure);
    }
    return nullptr;
}

int32_t AdoType(SourceType type) {
    constexpr int32_t adLongVarWChar = 203;  // a long text
    switch (type) {
        case SourceType::Long: return ado::adInteger;
        case SourceType::Integer: return ado::adSmallInt;
        case SourceType::YesNo: return ado::adBoolean;
        case SourceType::DateTime: return ado::adDate;
        case SourceType::Text: return ado::adVarWChar;
        case SourceType::Memo: return adLongVarWChar;
    }
    com::Raise(com::err::InvalidCall);
}

std::optional<std::string> StorableText(std::string_view text) {
    std::string stored;
    stored.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // One character: its bytes as UTF-8 lays them out, the shortest form,
        // no surrogate, nothing past U+10FFFF, no NUL.
        const size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x06 ? 2 : (lead >> 4) == 0x0E ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || n > text.size() - i) return std::nullopt;
        uint32_t cp = n == 1 ? lead : lead & (0x7Fu >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = cp << 6 | (next & 0x3F);
        }
        static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0) return std::nullopt;
        // The control characters (C0, DEL and C1) as the boxes show them:
        // the tab and the ends of lines as they stand, a vertical tab as a
        // line feed, any other as a blank.
        const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
        if (cp == '\v') stored += '\n';
        else if (control && cp != '\t' && cp != '\n' && cp != '\r') stored += ' ';
        else stored.append(text, i, n);
        i += n;
    }
    return stored;
}

Variant Convert(Kind kind, Variant source) {
    const Variant& v = source.deref();
    const bool null = v.isNull() || v.isEmpty();
    switch (kind) {
        case K::Bare: return null ? Variant::Null() : Number(v);
        case K::Whole: return null ? Variant::Null() : Variant(vb::CLng(v));
        case K::Short: return null ? Variant::Null() : Variant(vb::CInt(v));
        case K::Text:
            if (v.isString() && !source.isByRef()) return source;  // the text as it stands
            return Variant(null ? std::string() : vb::CStr(v));
        case K::TaxNumber: {
            std::string text = null ? std::string() : vb::CStr(v);
            return text.empty() ? Variant("0") : Variant(std::move(text));
        }
        case K::YesNo:
            if (null) return Variant::Null();
            if (v.type() == com::VarType::Boolean) return v;
            return Variant(vb::CBool(v));
        case K::FlagYesNo: return Variant(!null && EqualsTrue(v));
        case K::FlagShort: return Variant(int16_t{static_cast<int16_t>(!null && EqualsTrue(v) ? 1 : 0)});
        case K::FlagText: return Variant(std::string(!null && EqualsTrue(v) ? "1" : "0"));
        case K::DateOnly: return null ? Variant::Null() : Variant(vb::DateOnly(vb::CDate(v)));
        case K::DateTime: return null ? Variant::Null() : Variant(vb::CDate(v));
        default: com::Raise(com::err::InvalidCall);
    }
}

std::string InsertStatement(const TableCopy& table) {
    std::string names, marks;
    for (const TargetColumn& c : table.columns) {
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += c.name;
        marks += "?";
    }
    return std::string("INSERT INTO ") + table.target + " (" + names + ") VALUES (" + marks + ")";
}

}  // namespace oq::importacao

// cls_Importacao: the import of a database written by an earlier version
// (its copy procedures follow the tables of copy_maps.h, run by
// copy_engine.cpp), and the maintenance tools beside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ado/ado.h"
#include "import/copy_maps.h"
#include "interfaces/_cls_Importacao.h"
#include "records/record_util.h"

class cls_Importacao final : public _cls_Importacao {
public:
    static constexpr const char* CLSID = "{3A85179A-1805-5DDB-B707-23B59E5C0071}";
    cls_Importacao();
    ~cls_Importacao() override;
    std::string_view ClassName() const override { return "cls_Importacao"; }

    OQ_PROP_REF(com::Ref<ado::Recordset>, rsImportacao)
    OQ_PROP_REF(com::Ref<ado::Recordset>, rsMaxReq)
    OQ_PROP_REF(com::Ref<ado::Recordset>, rsStrXml)

    com::Variant EscreveStringXml() override;
    int16_t FileExists(std::string& strFile) override;
    void DeleteDados() override;
    com::Ref<com::Object> ImportaDados(std::string Caminho, std::string Ficheiro, com::Ref<com::Object> prgBar,
                                       std::string& Versao) override;
    std::string VersoesDoFicheiro(std::string& strFile) override;

    // The versions (as "5.3.14" names one), oldest first, whose files hold
    // the tables of the earlier version's file at `path`, all of their
    // columns told (oq::importacao::LayoutOfFile): one version, or the
    // versions that share one layout ("5.3.8" to "5.3.12"); none for a file
    // that is not such a file, cannot be read (with the settings' password)
    // or holds an older layout, which no version code imports. Reads the
    // tables' definitions, none of their rows; never raises.
    static std::vector<std::string> VersionsOfFile(const std::string& path);
    // The same as the data layer's sentence of an earlier version's file
    // names them (ado::CauseText); nullopt for none.
    static std::optional<ado::FileVersions> FileVersionsOf(const std::string& path);

    // Runs one copy procedure by its name: ImportaVersao_0514, _0513 and
    // _05083_0512, which the version codes select, or ImportaVersaoAntiga_1 to
    // _9, which none does. Returns True or False as the procedure does.
    // Raises 5 for any other name. For the tests.
    com::Variant RunCopyProcedure(std::string_view procedure, const std::string& Caminho,
                                  const std::string& Ficheiro, const com::Ref<com::Object>& prgBar);

    // The texts the import shows.
    static constexpr const char* kMsgSucesso = "Base de Dados importada com sucesso.";
    static constexpr const char* kMsgFalhou = "A importação da Base de Dados falhou.";
    static constexpr const char* kTituloImportacao = "Importação de Base de Dados";
    static constexpr const char* kMsgNaoExiste = "A base de dados escolhida não existe !";
    static constexpr const char* kTituloOrigem = "Importação de Informação";
    // Said of a source that cannot be imported; a fault of the live
    // database is told instead by its cause (ado::CauseText).
    static constexpr const char* kMsgErro =
        "Erro na Importação da informação. Não é possivel efectuar a importação desta base de dados.";
    static constexpr const char* kTituloLibrary = "Orvane_Quillar";
    // The rule-table dump, in the data folder.
    static constexpr const char* kDomFile = "DomFile.txt";

protected:
    const com::DispatchTable* Table() const override;

private:
    struct CopyState;

    // A copy procedure: the source check, both connections, one transaction
    // on the live database, the five tables, the outcome.
    com::Variant CopyProcedure(const oq::importacao::Layout& layout, const std::string& Caminho,
                               const std::string& Ficheiro, const com::Ref<com::Object>& prgBar);
    void CopyTable(const oq::importacao::Layout& layout, const oq::importacao::TableCopy& table,
                   const com::Ref<ado::Connection>& source, ado::Connection& target, CopyState& state);
    com::Variant ColumnValue(const oq::importacao::TargetColumn& column, ado::Recordset& row, CopyState& state);

    bool VerificaFicheiroOrigem(const std::string& Caminho, const std::string& Ficheiro);
    // Opens a source file (connString empty) or the live database
    // (connString given) into `conn`, or raises: the live database's error
    // as it stands, to be told by its cause; a source's without the data
    // layer's code, so that it is told as a file that cannot be imported,
    // and its cause is logged. `conn` is empty after an error.
    void AbreLigacao(const std::string& path, const std::string& connString, com::Ref<ado::Connection>& conn);
    bool FechaLigacao(com::Ref<ado::Connection>& conn);
    void DeleteDadosDestino(ado::Connection& conn);
    // 1 + the live guides of a customer code and contract code.
    int32_t CalculaNReq2(int32_t codCliente, int32_t codContrato);

    com::Ref<ado::Connection> mConn;
};

// _cls_Importacao: the import of the data of a database written by an
// earlier version of the system (5.3.8 to 5.3.14), and two maintenance tools.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_Importacao : public com::Object {
public:
    OQ_INTERFACE(_cls_Importacao, "{EA249E5C-1759-55D6-A861-4A7DEBE19DB5}")

    OQ_IPROP_REF(com::Ref<ado::Recordset>, rsImportacao)
    OQ_IPROP_REF(com::Ref<ado::Recordset>, rsMaxReq)
    OQ_IPROP_REF(com::Ref<ado::Recordset>, rsStrXml)

    // Writes the rule table tbl_Validacao as source text into "DomFile.txt" in
    // the data folder; always returns Empty.
    virtual com::Variant EscreveStringXml() = 0;
    // 1 when the file has at least one byte, 0 when it is empty, -1 when its
    // length cannot be taken. Never raises.
    virtual int16_t FileExists(std::string& strFile) = 0;
    // Empties the five data tables, each in a transaction of its own.
    virtual void DeleteDados() = 0;
    // Replaces the customers, contracts, guides, lines and line special
    // services by those of the file Caminho/Ficheiro written by version
    // `Versao` ("05083", "0509" to "0514"), inside one transaction; moves
    // prgBar's "Value" and reports the outcome in message boxes. Returns Nothing.
    virtual com::Ref<com::Object> ImportaDados(std::string Caminho, std::string Ficheiro,
                                               com::Ref<com::Object> prgBar, std::string& Versao) = 0;
    // The versions whose files hold the tables of the earlier version's file
    // `strFile`, as the import's version list names them, oldest first,
    // separated by a blank ("5.3.14"; "5.3.8 5.3.9 5.3.10 5.3.11 5.3.12" for
    // the versions that share one layout); empty when it is no such file, it
    // cannot be read, or its tables are none of those versions'. Reads no
    // row of it, and never raises.
    virtual std::string VersoesDoFicheiro(std::string& strFile) = 0;
};

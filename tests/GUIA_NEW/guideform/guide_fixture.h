// The guide form's tests: the database and the registered library of
// DatabaseTest, with customers, contracts and guides written through the
// library's records. The guide check's pause is off.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "../program_fixture.h"
#include "guideform/guide_draft.h"

namespace guidetest {

struct Contrato {
    std::string codigo;
    bool activo = true;
    bool jpp = false;
    std::string credencial{};
};

struct Cliente {
    std::string codigo;
    std::string nome;
    int16_t tipoCliente = 0;  // payment kind
    int16_t acessoRede = 0;   // access type
    std::string codPostal = "1000001";
    std::string desigPostal = "LISBOA";
    std::string localidade = "Lisboa";
    std::string morada = "Rua Augusta 1";
    std::vector<Contrato> contratos = {Contrato{"55"}};
};

struct Servico {
    std::string codigo;
    int32_t valor;
};

struct Linha {
    int16_t n;
    std::string zona, produto;
    int32_t escalao, quantidade;
    std::string velocidade = "0", formato = "0";
    std::vector<Servico> servicos = {};
    int16_t preTratamento = 0;
};

}  // namespace guidetest

class GuideFormTest : public DatabaseTest {
protected:
    GuideFormTest();
    ~GuideFormTest() override;

    // Adds a customer with its contracts; returns its Id_Cliente.
    int32_t addCliente(const guidetest::Cliente& c);
    // Saves a guide of that customer with those lines; returns its N_Req.
    int32_t addGuia(int32_t idCliente, const std::string& codCliente, const std::string& contrato,
                    const std::vector<guidetest::Linha>& linhas, com::Date data = com::Date{},
                    int32_t nReq2 = 0, int32_t anual = 0);
    // Adds a line (with services) to a guide object, as the line dialog would.
    static com::Ref<_cls_Guia_Linha> addLinha(_cls_Guia_Cabecalho& g, const guidetest::Linha& l);

    // A guide draft opened as the form opens it.
    static void abre(guideform::GuiaDraft& d, int32_t nReq = 0, int modo = 0) {
        d.RequestParam(nReq, modo);
        d.Load();
    }
};

// The fixture of the list and editor tests: the database and the registered
// library of DatabaseTest, the program's forms registered, and small helpers
// that store customers, contracts and guides directly.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "../program_fixture.h"

class ListsTest : public DatabaseTest {
protected:
    ListsTest();

    void addCustomer(int32_t id, int32_t code, const std::string& name, int tipo = 0, int acesso = 0,
                     const std::string& postal = "1000001", const std::string& nif = "123456789");
    void addContract(int32_t id, int32_t code, const std::string& designation, bool active,
                     com::Date date = com::Date{}, bool jpp = false, const std::string& credential = "");
    // A customer with one active contract named "Geral".
    void addCustomerWithContract(int32_t id, int32_t code, const std::string& name, int32_t contract);
    // A guide with `lines` lines of `services` special services each.
    void addGuide(int32_t nReq, int32_t idCliente, int32_t codCliente, int32_t codContrato, int32_t nReq2,
                  const std::string& observacoes = "", int lines = 0, int services = 0);
    // Customers 1 "Primeiro", 2 "Segundo" and 3 "Terceiro" (codes 10, 20,
    // 30) with guides 1, 2 and 3 of one line and one service each; in both
    // lists the record with key k stands on row k - 1.
    void addThreeCustomersOfOneGuideEach();
};

#include <QVariantList>

class QWidget;

// The clerk in the open customer editor: enters customer 501 "Nova Empresa"
// (NIF 501234567, contract 1 "Geral") and clicks "&Gravar".
void EnterNewCustomerAndSave(QWidget* editor);

#include "shell/forms.h"

// A stand-in form that records how it was opened and closes itself at once.
class RecordingForm : public shell::QuillarForm {
public:
    struct Call {
        QVariantList args;
        std::string operacao;  // Module1::gOperacao at the call
    };
    static std::vector<Call>& Calls();
    // Registers it under `name` (and forgets earlier calls).
    static void RegisterAs(const QString& name);
    // Runs while the form is open (before it closes itself).
    static std::function<void()>& WhileOpen();

    void RequestParam(const QVariantList& args) override;

protected:
    void showEvent(QShowEvent* e) override;
};

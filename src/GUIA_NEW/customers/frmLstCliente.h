// frmLstCliente: the list of the sending customers, a child window of the
// main window. It lists every customer of the database and opens the
// customer editor (frmCliente) to create, change or view one; "&Remover"
// removes a customer with its contracts and guides in one transaction.
#pragma once

#include <QString>

class QLabel;

#include <memory>
#include <optional>
#include <utility>

#include "Orvane_Quillar.h"
#include "shell/list_form.h"

namespace Ui {
class frmLstCliente;
}

class frmLstCliente : public shell::ListForm {
    Q_OBJECT

public:
    // The list's sentence of a query that failed, also its status then (in
    // place of "Cliente 0 de 0").
    static constexpr const char* kListNotRead = "Não foi possível ler a lista de Clientes da base de dados.";

    explicit frmLstCliente(QWidget* parent = nullptr);
    ~frmLstCliente() override;

    void Requery() override;

    // The commands of the buttons.
    void Inserir();
    void Alterar();
    void Visualizar();
    void Remover();

protected:
    // The customer id (column 0) of a row; 0 without one.
    int32_t KeyOf(int row) const override;
    const char* ListNotRead() const override { return kListNotRead; }
    const char* RecordsName() const override { return "clientes"; }

private:
    // Opens the editor in a mode for the customer id.
    void OpenEditor(const char* mode, int32_t id);
    // Tells the clerk that the chosen customer was removed meanwhile.
    void SayGone();
    // The code and name of customer `id` as stored now; when it is no longer
    // stored the clerk is told so, the list is queried again and nullopt
    // comes back.
    std::optional<std::pair<QString, QString>> ChosenCustomer(int32_t id);
    void MostraPosicaoCliente();
    void FormataGrelhaClientes();

    std::unique_ptr<Ui::frmLstCliente> ui_;
    QLabel* status_ = nullptr;
    com::Ref<_cls_Cliente> customer_;
};

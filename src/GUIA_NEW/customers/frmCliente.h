// frmCliente: the customer and contract editor. One sending customer is
// created, changed or viewed with its current contract; the mode comes from
// Module1::gOperacao ("Inserir", "Alterar", "Visualizar"), the customer
// from RequestParam (its id, -1 for a new one). "&Gravar" checks the boxes
// (customers::Validar), copies them into the customer with its contract
// history (customers::FillObject) and stores it in one transaction; a save
// the database refuses is shown and the editor stays open as it was.
#pragma once

#include <QVariantList>

#include <memory>

#include "Orvane_Quillar.h"
#include "customers/customer_rules.h"
#include "shell/forms.h"

class QRadioButton;
class QWidget;

namespace Ui {
class frmCliente;
}

class frmCliente : public forms::QuillarForm {
    Q_OBJECT

public:
    explicit frmCliente(QWidget* parent = nullptr);
    ~frmCliente() override;

    // args[0]: the customer id; -1 (or nothing) for a new customer.
    void RequestParam(const QVariantList& args) override;

    // The contract fields of a payment type (0 "Crédito", 1 "A Pronto",
    // 2 "Pré-Ativo").
    void ChangeTipoCliente(int index);
    // The ordered checks; on a refusal shows its message, puts the focus on
    // its box and returns false.
    bool Validar();
    // The boxes into the customer record, with the contract history rules.
    void FillObject();
    // "&Gravar": Validar, FillObject, the save; true when the customer was
    // stored (the editor then closes).
    bool Gravar();

    customers::EditorFields Fields() const;

signals:
    // A customer was stored.
    void Saved();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void PreencheCampos();
    void PreencheContratos();
    void ChangeJpp();
    void EnsureCustomer();
    // A fresh record for the customer being edited, as it is stored.
    void ReloadCustomer();
    QWidget* BoxOf(customers::Box box) const;
    QRadioButton* TipoContrato(int index) const;
    QRadioButton* TipoCliente(int index) const;

    std::unique_ptr<Ui::frmCliente> ui_;
    customers::Mode mode_ = customers::Mode::Other;
    int32_t id_ = -1;
    com::Ref<_cls_Cliente> customer_;
};

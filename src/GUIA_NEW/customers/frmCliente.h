// frmCliente: the customer and contract editor. One sending customer is
// created, changed or viewed with its current contract; the mode comes from
// Module1::gOperacao ("Inserir", "Alterar", "Visualizar"), the customer
// from RequestParam (its id, -1 for a new one). "&Gravar" checks the boxes
// (customers::Validar) and stores them with the contract history
// (customers::SaveCustomer) in one transaction, deciding from what is stored
// at that moment. A customer changed or removed by another clerk since the
// editor opened is not saved, and a save the database refuses stores
// nothing; the clerk is told, and the editor stays open as it was.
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

class frmCliente : public shell::QuillarForm {
    Q_OBJECT

public:
    explicit frmCliente(QWidget* parent = nullptr);
    ~frmCliente() override;

    // args[0]: the customer id; -1 (or nothing) for a new customer. When the
    // customer cannot be read, raises: 3021 (ado::adErrNoCurrentRecord) with
    // customers::kClienteRemovidoText when no customer has that id, else the
    // database's error. The editor then has nothing to edit and stores
    // nothing ("&Gravar" disabled); the caller unloads it.
    void RequestParam(const QVariantList& args) override;

    // The contract fields of a payment type (0 "Crédito", 1 "A Pronto",
    // 2 "Pré-Ativo").
    void ChangeTipoCliente(int index);
    // The ordered checks; on a refusal shows its message, puts the focus on
    // its box and returns false.
    bool Validar();
    // "&Gravar": Validar, then the save; true when the customer was stored
    // (the editor then closes).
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
    QWidget* BoxOf(customers::Box box) const;
    QRadioButton* TipoContrato(int index) const;
    QRadioButton* TipoCliente(int index) const;

    std::unique_ptr<Ui::frmCliente> ui_;
    customers::Mode mode_ = customers::Mode::Other;
    // The customer as opened; customer_ is its record (for a new customer,
    // the record Validar looks codes up with).
    customers::OpenedCustomer opened_;
    com::Ref<_cls_Cliente> customer_;
    // False once loading failed: there is nothing to save.
    bool canSave_ = true;
};

// frmDoSelect: the list in which the guide form's clerk picks the sending
// customer, and with it the contract. List type 0 customers, 1 contracts,
// 2 names; "S&eleccionar" writes the chosen row into the guide form's
// selection fields (Sel*), "&Sair" and the close box write nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

#include "shell/forms.h"

namespace Ui {
class frmDoSelect;
}
class QTreeWidget;

namespace guideform {
struct Selecao;
}  // namespace guideform

namespace selectlist {

// The postal line of a customer: "ABCD - EFG - L" for a 7-character code,
// "ABCD - L" for a 4-character one, " - L" for a shorter one.
QString LinhaPostal(const QString& codPostal, const QString& localidade);

// The rows of a list type, each as its columns (column 0 the row's text):
// one row per customer in the order the customers are read, with the
// customer's lowest active contract ("" when it has none).
QVector<QStringList> LinhasSelecao(int tipo);

// What "S&eleccionar" writes for list type `tipo` from the chosen row
// (its columns); nothing for an unknown type.
void EscreveSelecao(int tipo, const QStringList& linha, guideform::Selecao& destino);

}  // namespace selectlist

// The form's class carries the form's name, so it stands outside the namespace.
class frmDoSelect : public shell::QuillarForm {
    Q_OBJECT

public:
    explicit frmDoSelect(QWidget* parent = nullptr);
    ~frmDoSelect() override;

    // (list type, text): the guide form passes (0, "0") or (1, the customer id);
    // the list does not depend on the text. The rows are read here: when
    // they cannot be, the clerk is told why and the form unloads itself
    // without showing.
    void RequestParam(const QVariantList& args) override;
    void RequestParam(int tipo, const QString& texto, guideform::Selecao* destino);

    void cmdCom_Click(int index);

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The list a list type shows in (type 1 has a list of its own).
    QTreeWidget* Lista(int tipo) const;
    void ConfiguraLista();
    void Preenche(QTreeWidget* lista, int tipo);

    std::unique_ptr<Ui::frmDoSelect> ui_;
    int tipo_ = 0;
    guideform::Selecao* destino_ = nullptr;
    bool configurada_ = false;
};

/*
 * Builds the printer dialog on the stack, runs it modally, and returns the selected row's text. OK
 * or a double-click accepts; Cancel or Esc rejects.
 */
#include "guideform/frmEscolheImpressora.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace guideform {

std::optional<QString> DialogoImpressora(const QStringList& impressoras, const QString& actual, QWidget* janela) {
    QDialog dlg(janela);
    dlg.setObjectName(QStringLiteral("CdgPrint1"));
    dlg.setWindowTitle(QStringLiteral("Configurar Impressão"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* label = new QLabel(QStringLiteral("&Impressora:"), &dlg);
    auto* list = new QListWidget(&dlg);
    list->setObjectName(QStringLiteral("lstImpressoras"));
    list->addItems(impressoras);
    label->setBuddy(list);
    // A current printer that is not in the list selects the first row. With an empty list there is
    // no current item, so even OK returns nullopt.
    const int current = impressoras.indexOf(actual);
    list->setCurrentRow(current >= 0 ? current : 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dlg.resize(360, 260);
    if (dlg.exec() != QDialog::Accepted || !list->currentItem()) return std::nullopt;
    return list->currentItem()->text();
}

}  // namespace guideform

// frmLista: the list of the stored guides, a child window of the main
// window. From it the clerk creates a guide and changes or views the guide
// of the current row in the guide form (frmCorresRes, modes 0, 1, 2),
// removes a guide with its lines and services, filters and sorts the listed
// rows (in memory) and exports them.
#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "Orvane_Quillar.h"
#include "guidelist/guide_list_rules.h"
#include "shell/list_form.h"

namespace Ui {
class frmLista;
}

class frmLista : public shell::ListForm {
    Q_OBJECT

public:
    explicit frmLista(QWidget* parent = nullptr);
    ~frmLista() override;

    // CarregaListaGuias, then the remembered sort.
    void Requery() override;

    // The commands of the buttons.
    void Inserir();
    void Alterar();
    void Visualizar();
    void Remover();
    void Filtrar();
    void Ordenar();
    void Refrescar();
    void Exportar();

    // For the export: the list's recordset as it stands (filter and sort
    // included; it stands on the grid's current row) and the current row.
    com::Ref<ado::Recordset> ListRecordset() const;

    // The list's sentence of a query that failed.
    static constexpr const char* kListNotRead = "Não foi possível ler a lista de Guias da base de dados.";

protected:
    int32_t KeyOf(int row) const override;
    const char* ListNotRead() const override { return kListNotRead; }
    const char* RecordsName() const override { return "guias"; }

private:
    // The chosen guide as stored now; when it is no longer stored the clerk
    // is told so, the list is queried again and nullopt comes back.
    std::optional<guidelist::GuideRecord> ChosenGuide(int32_t nReq);
    void CarregaListaGuias();
    void FormataGrelhaGuias();
    void AplicaOrdenacao();
    // Opens the guide form on the chosen row's guide in a mode (1, 2).
    void OpenCurrent(int mode);
    // After the recordset's rows changed order or number.
    void ShowRows();

    std::unique_ptr<Ui::frmLista> ui_;
    com::Ref<_cls_Guia_Cabecalho> guide_;
    QString sortText_;
};

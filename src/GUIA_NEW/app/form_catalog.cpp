// One line per form: forms::Register<frmX>(). The main window opens forms by
// these names; a name without a form gives the "not available yet" message:
//   child windows: frmLista, frmLstCliente, frmDataGrid, frmAcerca
//   modal:         frmCorresRes, frmImportacao, frmConfiguracao, frmCliente
#include "app/form_catalog.h"

#include "customers/frmCliente.h"
#include "customers/frmLstCliente.h"
#include "guidelist/frmLista.h"
#include "guideform/frmCorresRes.h"
#include "selectlist/frmDoSelect.h"
#include "shell/forms.h"
#include "maintenance/frmImportacao.h"
#include "report/frmDataGrid.h"
#include "settings/frmConfiguracao.h"
#include "app/frmAcerca.h"
#include "exports/frmExport.h"

namespace Module1 {

void RegisterForms() {
    forms::Register<frmAcerca>();
    forms::Register<frmConfiguracao>();
    forms::Register<frmImportacao>();
    forms::Register<frmDataGrid>();
    forms::Register<frmExport>();
    forms::Register<frmLista>();
    forms::Register<frmLstCliente>();
    forms::Register<frmCliente>();
    forms::Register<frmCorresRes>();
    forms::Register<frmDoSelect>();
}

}  // namespace Module1

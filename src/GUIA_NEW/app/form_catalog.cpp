// One line per form: shell::Register<frmX>(). The main window opens forms by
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
    shell::Register<frmAcerca>();
    shell::Register<frmConfiguracao>();
    shell::Register<frmImportacao>();
    shell::Register<frmDataGrid>();
    shell::Register<frmExport>();
    shell::Register<frmLista>();
    shell::Register<frmLstCliente>();
    shell::Register<frmCliente>();
    shell::Register<frmCorresRes>();
    shell::Register<frmDoSelect>();
}

}  // namespace Module1

// One line per form: forms::Register<frmX>(). The main window opens forms by
// these names; a name without a form gives the "not available yet" message:
//   child windows: frmLista, frmLstCliente, frmDataGrid, frmAcerca
//   modal:         frmCorresRes, frmImportacao, frmConfiguracao, frmCliente
#include "shell/form_catalog.h"

#include "guideentry/frmCorresRes.h"
#include "guideentry/frmDoSelect.h"
#include "shell/forms.h"

namespace Module1 {

void RegisterForms() {
    forms::Register<frmCorresRes>();
    forms::Register<frmDoSelect>();
}

}  // namespace Module1

// Quillaros: registers and prints the consignment guides of the operator's
// business customers. Starts in Module1::Main.
#include <QEvent>

#include "com/hooks.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "app/application.h"

int main(int argc, char* argv[]) {
    app::Application app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(Module1::kExeName));
    QApplication::setApplicationVersion(QStringLiteral(QUILLAROS_VERSION));

    int rc = 0;
    if (Module1::Main()) rc = QApplication::exec();

    // Whatever is left goes before the application object: a main window
    // still loaded (a second start never shows it) is closed, which deletes
    // it with the deferred deletions run here.
    MDICorre::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Module1::ReleaseInstance();
    com::hooks::ResetAll();
    return rc;
}

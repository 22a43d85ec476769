/*
 * Shows the help pages built into the program in a non-modal window owned by the given widget,
 * with the browser filling the whole window.
 */
#include "app/help_window.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "shell/qt_dialogs.h"

namespace app {

HelpWindow::HelpWindow(QWidget* owner) : QDialog(owner), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Ajuda do Quillaros"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    // Pages of the help open here; any other address in the desktop's browser.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // A relative link is resolved against the current page, so it stays inside the help; only
        // qrc targets are shown here.
        const QUrl target = browser_->source().resolved(link);
        if (target.scheme() == QLatin1String("qrc")) browser_->setSource(target);
        else core::dialogs::OpenUrl(target);
    });
    browser_->setSource(QUrl(QString::fromLatin1(kHome)));
    resize(640, 520);
}

}  // namespace app

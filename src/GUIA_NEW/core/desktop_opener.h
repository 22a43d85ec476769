// The desktop's opener of addresses (xdg-open), run without waiting for it
// and watched to its end: it answers only when it is done, and it may wait
// for the browser it started, as long as the clerk keeps the browser open.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace core {

// The program the desktop opens addresses with: xdg-open on the PATH; empty
// where there is none.
QString DesktopOpener();

// Whether an opener that ended so has failed: it ended with a status other
// than 0 (xdg-open: 1 a wrong call, 2 no such file, 3 no program found to
// open it, 4 the opening failed), or a signal ended it.
bool OpenerFailed(bool crashed, int status);

// Starts `opener` on `url` and returns at once: the windows go on while it
// runs. When it ends having failed (OpenerFailed), `failed` runs from the
// event loop, the technical text (the opener, its status) in the program's
// log. Returns false when the opener could not be started (logged, and
// `failed` never runs). The opener reads nothing of the program and writes
// where the program writes, as a program the desktop starts; one still
// running when the program ends is ended with it (a browser it started goes
// on).
bool StartOpener(const QString& opener, const QUrl& url, std::function<void()> failed);

}  // namespace core

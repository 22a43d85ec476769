/*
 * Turns message-box, input-box, file-dialog and address requests into request records and hands
 * them to the current back end. That back end is the one set explicitly, else the window side's,
 * else a new scripted one. The style word is split by bit masks into a button set, an icon and a
 * default button. ScriptedDialogs records each request and answers from queues. ScopedScript
 * installs one for a scope and puts the earlier back end back when it ends.
 */
#include "core/dialogs.h"

#include <QStringList>

#include <mutex>
#include <utility>

namespace core::dialogs {

namespace {

// The answers of each button set, left to right.
QVector<int> ButtonsOf(int style) {
    // The low four bits choose the button set; any value not listed gets OK alone.
    switch (style & 0xF) {
        case vbOKCancel: return {vbOK, vbCancel};
        case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
        case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
        case vbYesNo: return {vbYes, vbNo};
        case vbRetryCancel: return {vbRetry, vbCancel};
        default: return {vbOK};
    }
}

Icon IconOf(int style) {
    // Bits 0x70 hold the icon; none of the four listed values means no icon.
    switch (style & 0x70) {
        case vbCritical: return Icon::Critical;
        case vbQuestion: return Icon::Question;
        case vbExclamation: return Icon::Exclamation;
        case vbInformation: return Icon::Information;
        default: return Icon::None;
    }
}

// `backend` is the one set by SetBackend or ScopedScript, and `windows` is the window side's. The
// mutex guards both.
struct State {
    std::mutex mutex;
    std::shared_ptr<Backend> backend;
    std::shared_ptr<Backend> windows;
};

State& state() {
    // A function-local static is built on first use, whatever the order of static initialisation.
    static State s;
    return s;
}

QString TitleOr(const QString& title) { return title.isEmpty() ? QString::fromUtf8(kProgramTitle) : title; }

}  // namespace

MessageRequest DescribeMessage(const QString& text, int style, const QString& title) {
    MessageRequest r;
    r.text = text;
    r.title = TitleOr(title);
    r.style = style;
    r.icon = IconOf(style);
    r.buttons = ButtonsOf(style);
    // Bits 0x300 give the default button's position. For example, 0x100 with Yes/No makes No the
    // default. A position past the set's end, such as 2 with Yes/No, falls back to the first
    // button.
    int which = (style & 0x300) >> 8;
    if (which >= r.buttons.size()) which = 0;
    r.defaultButton = r.buttons[which];
    return r;
}

// Pairs of description and patterns become Qt's form joined by ";;". For example,
// "Texto|*.txt;*.csv" gives "Texto (*.txt *.csv)". A trailing part without a pair, and a pair with
// empty patterns, are dropped.
QString QtFilter(const QString& commonDialogFilter) {
    const QStringList parts = commonDialogFilter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed();
        if (patterns.isEmpty()) continue;
        QString qtPatterns = patterns;
        qtPatterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!description.contains(QLatin1Char('(')) || !description.contains(patterns)) {
            description = description.isEmpty() ? QStringLiteral("(%1)").arg(qtPatterns)
                                                : QStringLiteral("%1 (%2)").arg(description, qtPatterns);
        } else if (qtPatterns != patterns) {
            // A description that already shows its patterns keeps its wording, with only the
            // separators changed: "Texto (*.txt;*.csv)" becomes "Texto (*.txt *.csv)".
            description.replace(patterns, qtPatterns);
        }
        out << description;
    }
    return out.join(QStringLiteral(";;"));
}

void SetBackend(std::shared_ptr<Backend> backend) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().backend = std::move(backend);
}

std::shared_ptr<Backend> CurrentBackend() {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().backend) return state().backend;
    if (state().windows) return state().windows;
    // With neither back end set, each call gets a fresh script. Messages then answer with their
    // default button, inputs and files answer as cancelled, and addresses count as opened.
    return std::make_shared<ScriptedDialogs>();
}

void SetWindowBackend(std::shared_ptr<Backend> backend) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().windows = std::move(backend);
}

int MsgBox(const QString& text, int style, const QString& title) {
    return CurrentBackend()->Message(DescribeMessage(text, style, title));
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    std::optional<QString> typed = CurrentBackend()->Input(InputRequest{prompt, TitleOr(title), defaultText});
    // A cancelled input comes back as an empty text, the same as an empty answer.
    return typed.value_or(QString());
}

std::optional<QString> GetOpenFileName(const QString& title, const QString& initialPath, const QString& filter) {
    return CurrentBackend()->File(FileRequest{FileRequest::Open, title, initialPath, filter});
}

std::optional<QString> GetSaveFileName(const QString& title, const QString& proposedPath, const QString& filter) {
    return CurrentBackend()->File(FileRequest{FileRequest::Save, title, proposedPath, filter});
}

std::optional<QString> GetExistingDirectory(const QString& title, const QString& initialPath) {
    return CurrentBackend()->File(FileRequest{FileRequest::Folder, title, initialPath, QString()});
}

bool OpenUrl(const QUrl& url) {
    // On failure the clerk is told, with the address shown.
    if (CurrentBackend()->OpenUrl(url)) return true;
    TellUrlNotOpened(url);
    return false;
}

void TellUrlNotOpened(const QUrl& url) {
    MsgBox(QString::fromUtf8(kUrlNotOpenedText) + QStringLiteral("\r\n") + url.toString(), vbOKOnly | vbExclamation);
}

void NotAvailableYet() { MsgBox(QString::fromUtf8(kNotAvailableText), vbOKOnly | vbInformation); }

// ---------------------------------------------------------------- scripted

namespace {
// The next scripted answer; none (cancel) when the script has run out.
std::optional<QString> Take(std::deque<std::optional<QString>>& queue) {
    // A queued nullopt stands for a cancel, and an empty queue also cancels.
    if (queue.empty()) return std::nullopt;
    QString value = queue.front().value_or(QString());
    const bool given = queue.front().has_value();
    queue.pop_front();
    if (!given) return std::nullopt;
    return value;
}
}  // namespace

int ScriptedDialogs::Message(const MessageRequest& request) {
    messages.push_back(request);
    if (onMessage) {
        // onMessage answers first when it returns a positive button. Zero or less falls through to
        // the queued answers.
        if (int own = onMessage(request); own > 0) return own;
    }
    if (answers.empty()) return request.defaultButton;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::Input(const InputRequest& request) {
    inputRequests.push_back(request);
    return Take(inputs);
}

std::optional<QString> ScriptedDialogs::File(const FileRequest& request) {
    fileRequests.push_back(request);
    return Take(files);
}

bool ScriptedDialogs::OpenUrl(const QUrl& url) {
    urls.push_back(url);
    // When openWith is set, it decides instead of the `opens` queue.
    if (openWith) return openWith(url);
    if (opens.empty()) return true;
    const bool opened = opens.front();
    opens.pop_front();
    return opened;
}

// Under one lock, the script is installed and the back end set before it is kept, which may be
// none.
ScopedScript::ScopedScript() : script_(std::make_shared<ScriptedDialogs>()) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // The back end that was set (none: the window side's stays in use).
    previous_ = std::exchange(state().backend, script_);
}

// Restoring `previous_` means nested scopes must end in the reverse order of their creation.
// Otherwise an ended scope's script comes back into use.
ScopedScript::~ScopedScript() { SetBackend(previous_); }

}  // namespace core::dialogs

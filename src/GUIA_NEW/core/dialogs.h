// The program's one way to the user's dialogs: message boxes, input boxes,
// file dialogs and the desktop's "open this address".
//
// Every form, and the library when the program hosts it, goes through these
// functions. The work is done by a replaceable back end: the window side's
// one shows Qt dialogs (shell/qt_dialogs.h, installed when the application
// object is made); tests install a ScriptedDialogs that answers from a
// script and records every request, so nothing ever waits for a user.
// Nothing here needs a widget: the drafts ask through these functions.
#pragma once

#include <QString>
#include <QUrl>
#include <QVector>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace core::dialogs {

// Message box styles, as MsgBox takes them: buttons + icon + default button.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;

// The buttons a message box answers with.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// The title of boxes that name none of their own.
inline constexpr const char* kProgramTitle = "Doro Quillaros";

enum class Icon { None, Critical, Question, Exclamation, Information };

struct MessageRequest {
    QString text;   // as given: "\r\n" and a lone "\r" both break the line
    QString title;  // never empty: kProgramTitle when the caller gave none
    int style = 0;  // the style as given
    Icon icon = Icon::None;
    QVector<int> buttons;    // the answers offered, left to right (vbYes, vbNo, ...)
    int defaultButton = 0;   // the answer of the default button
};

// Decodes a MsgBox style: icon, buttons and default button.
MessageRequest DescribeMessage(const QString& text, int style, const QString& title);

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

struct FileRequest {
    enum Kind { Open, Save, Folder };
    Kind kind = Open;
    QString title;
    QString initialPath;  // folder, or the proposed file name / path
    QString filter;       // as the common dialog takes it: "Access Files (*.mdb)|*.mdb"
};

// Converts a common-dialog filter ("Text (*.txt)|*.txt|All|*.*") into Qt's
// form ("Text (*.txt);;All (*.*)"); a description that does not show its
// patterns gets them added in parentheses.
QString QtFilter(const QString& commonDialogFilter);

class Backend {
public:
    virtual ~Backend() = default;
    // Returns the answer (vbOK, vbYes, ...).
    virtual int Message(const MessageRequest& request) = 0;
    // The text typed, or nullopt when the box was cancelled.
    virtual std::optional<QString> Input(const InputRequest& request) = 0;
    // The chosen path, or nullopt when the dialog was cancelled.
    virtual std::optional<QString> File(const FileRequest& request) = 0;
    // Asks the desktop to open an address; false when it could not. An
    // opening that fails only after it started (the desktop's opener finds
    // no browser) the back end tells later itself (TellUrlNotOpened).
    virtual bool OpenUrl(const QUrl& url) = 0;
};

// The back end in use: the one set here, else the window side's (the real
// Qt dialogs), else, in a process without windows, a ScriptedDialogs with
// no answers, so that nothing waits for a user who cannot be asked.
void SetBackend(std::shared_ptr<Backend> backend);
std::shared_ptr<Backend> CurrentBackend();
// The window side's back end (shell/qt_dialogs.h installs the Qt one).
void SetWindowBackend(std::shared_ptr<Backend> backend);

// MsgBox: shows the box and returns the answer.
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());
// InputBox: the text typed; "" when cancelled, as the run time gave it.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());
// The file dialogs; nullopt when cancelled.
std::optional<QString> GetOpenFileName(const QString& title, const QString& initialPath, const QString& filter);
std::optional<QString> GetSaveFileName(const QString& title, const QString& proposedPath, const QString& filter);
std::optional<QString> GetExistingDirectory(const QString& title, const QString& initialPath);
// Opens an address in the desktop's browser (or the program for it),
// without waiting for the browser. When the desktop cannot (no browser), the
// clerk is told so, with the address (TellUrlNotOpened): at once, and the
// result is false, where the back end knows it at once; when the desktop's
// opener ends having failed, where it knows it only then.
bool OpenUrl(const QUrl& url);
// "Não foi possível abrir a página:" and the address, on a line of its own.
void TellUrlNotOpened(const QUrl& url);
inline constexpr const char* kUrlNotOpenedText = "Não foi possível abrir a página:";

// The "not available yet" box of commands whose windows do not exist yet.
void NotAvailableYet();
inline constexpr const char* kNotAvailableText = "Esta função ainda não está disponível.";

// The back end for tests: answers from queues, records every request and
// never waits. Without a scripted answer a message box takes its default
// button, an input box and a file dialog are cancelled, and an address is
// "opened" (recorded only; `opens` may say the desktop could not).
class ScriptedDialogs : public Backend {
public:
    std::deque<int> answers;                           // for message boxes
    std::deque<std::optional<QString>> inputs;         // for input boxes
    std::deque<std::optional<QString>> files;          // for file dialogs
    std::deque<bool> opens;                            // whether the desktop opens each address
    // Where set, opens each address in its place (the real back end's way,
    // with the messages still scripted); `opens` is not used then.
    std::function<bool(const QUrl&)> openWith;
    // Called for each message box before it is answered (to look at the
    // program's state at that moment); may return an answer (> 0) of its own.
    std::function<int(const MessageRequest&)> onMessage;

    QVector<MessageRequest> messages;
    QVector<InputRequest> inputRequests;
    QVector<FileRequest> fileRequests;
    QVector<QUrl> urls;

    int Message(const MessageRequest& request) override;
    std::optional<QString> Input(const InputRequest& request) override;
    std::optional<QString> File(const FileRequest& request) override;
    bool OpenUrl(const QUrl& url) override;
};

// Installs a ScriptedDialogs for the life of the object, restoring the
// previous back end after.
class ScopedScript {
public:
    ScopedScript();
    ~ScopedScript();
    ScopedScript(const ScopedScript&) = delete;
    ScopedScript& operator=(const ScopedScript&) = delete;
    ScriptedDialogs& operator*() const { return *script_; }
    ScriptedDialogs* operator->() const { return script_.get(); }

private:
    std::shared_ptr<ScriptedDialogs> script_;
    std::shared_ptr<Backend> previous_;
};

}  // namespace core::dialogs

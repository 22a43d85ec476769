// Module1: the program's settings and connection, its log, and the small
// procedures that the forms and their drafts share. The program's start and
// what needs a window are on the window side (app/Module1_start.h: the start;
// shell/Module1_combos.h: filling a window's combo).
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ado/ado.h"
#include "com/settings.h"
#include "com/variant.h"
#include "vb/textfile.h"

namespace Module1 {

// ---------------------------------------------------------------- program-wide values

// The connection string: Conn of the settings file followed by the
// database password clause. Set by ReadIni.
inline std::string gConnString;
// The database folder, DirBD of the settings file as it stands (with or
// without a trailing separator). Set by ReadIni. Files of the folder are
// named through PathInDirBD.
inline std::string gDirBD;
// The mode handed to the customer editor ("INSERIR", "Inserir", "Alterar",
// "Remover", "Visualizar").
inline std::string gOperacao;
// True while the text-export dialog is open and not confirmed.
inline bool gExportCancelado = false;

// The program's name, as its executable and its log file carry it.
inline constexpr const char* kExeName = "Quillaros";

// ---------------------------------------------------------------- settings

// Reads Conn and DirBD of section Quillaro of the settings file through the
// platform's settings reader, the one the library uses (com::settings::Read:
// same place, same 399-character cut), and completes gConnString with the
// password clause (password: DBPassword, or the default). Tells the user and
// returns false when there is no connection string.
bool ReadIni();
// Tells the clerk, in a message, when what stands where the settings name
// the live database (core::LiveDatabase) is no database of this program's,
// as far as it can be told without writing to it (ado::CauseOfDatabaseFile):
// a database of an earlier version, another program's SQLite database, an
// empty file, a folder, or a damaged file. No connection of the program or
// the library opens such a file; the message is the sentence of that cause
// (core::DatabaseCauseText), naming the file and what to do, the one every
// later use of the database says. True when it told. Main asks it once the
// settings are read, so that the clerk learns it when the program starts.
bool TellUnusableDatabase();
inline constexpr const char* kIniErrorText = com::settings::kIniErrorText;
inline constexpr const char* kIniErrorTitle = com::settings::kIniErrorTitle;
inline constexpr size_t kIniBuffer = com::settings::kValueBuffer;

// The operator's web address that "&Net" opens: NetURL of section Quillaro,
// else kDefaultNetAddress (also when the setting is not an http(s) address).
QString NetAddress();
inline constexpr const char* kDefaultNetAddress = "https://www.orvane.pt/";

// The path of a file of the database folder: gDirBD and the name joined by
// exactly one separator, whether or not gDirBD ends with one. An empty
// gDirBD gives the name alone.
std::string PathInDirBD(const std::string& name);
// The folder where the program proposes the files it writes for the clerk
// (exports, backups): the desktop's documents folder when it exists, else
// the home folder, so that a proposed name can be taken as it stands.
QString DocumentsFolder();
// The live database's file name in the database folder.
inline constexpr const char* kDbFileName = "Tarvelas200_5_3_13.mdb";

// The program's version as "major.minor.revision", from the build.
QString ProgramVersion();

// ---------------------------------------------------------------- the windows

// What the widget-free code asks of the program's windows. The window side
// fills these when the application object is made (app/application.h);
// in a process without windows none is loaded and nothing is started.
struct WindowHooks {
    std::function<int()> loadedWindows;  // LoadedWindows
    std::function<bool()> main;          // Main (app/Module1_start.h)
};
void SetWindowHooks(WindowHooks hooks);
// The program's loaded windows: every loaded form, hidden ones included,
// and the main window.
int LoadedWindows();
// Runs the program's start (Main) again, after a compaction: false when the
// program must end.
bool RunMainAgain();

// ---------------------------------------------------------------- the program's own connection

// Puts a new connection into `slot` and opens it with gConnString; errors
// reach the caller (the slot then holds the unopened connection).
void OpenConnection(com::Ref<ado::Connection>& slot);
// Closes the connection in `slot` (when open) and empties the slot; an
// empty slot is left as it is.
void CloseConnection(com::Ref<ado::Connection>& slot);
// Runs `work` in one write transaction of the program's database, on a
// connection of its own that the library's objects share (one database
// handle per thread): committed when `work` returns, rolled back when it
// raises. It holds the database's write lock from its start, so what `work`
// reads stays true until it commits; another program's write waits for it
// (and it for theirs) within the connection's busy time-out.
void WriteTransaction(const std::function<void(ado::Connection&)>& work);
// The first row that `sql` selects for `key`, read on a connection of its
// own, as texts (a Null as an empty text); nullopt when it selects none.
// Errors reach the caller.
std::optional<std::vector<QString>> FirstRowTexts(const std::string& sql, const com::Variant& key);

// ---------------------------------------------------------------- shared procedures

// Key filters of numeric boxes: the key code after filtering (0 cancels the
// keystroke), also left in the argument. KeyNumeric lets through Backspace
// and the codes 47 to 58 (the digits, "/" and ":"); KeyDecimal also the comma.
int KeyNumeric(int& keyAscii);
int KeyDecimal(int& keyAscii);

// The text without its first comma ("12,50" gives "1250"); a text without a
// comma comes back unchanged.
std::string RemoveVirgula(const std::string& text);

// True when the text is one or more of the digits 0 to 9 and nothing else:
// what a box that takes digits only must hold when its form checks it, since
// a paste (Ctrl+V or the box's "Colar") brings whatever text it carries past
// the key filters.
bool DigitsOnly(const std::string& text);

// The money text of an amount in cents: "0,00" for zero, otherwise a comma
// before the last two digits ("1250" gives "12,50", "005" gives "0,05");
// amounts under one euro keep a zero before the comma ("50" gives "0,50",
// "5" gives "0,05"); a text that is not a whole number comes back unchanged.
std::string FormataCentimos(const std::string& cents);

// Millimetres to twips (x 567 / 10, rounded half to even) and back; 0 when
// the value does not read as a number.
int32_t MmToTwips(const com::Variant& mm);
double TwipsToMm(const com::Variant& twips);

// 1 for a file with content, 0 for an empty file, -1 for anything else (no
// such path, a folder, an invalid path). Never raises.
int FileStatus(const std::string& path);
// The size of a file in bytes, -1 when there is no such file (a folder is
// not a file): vb::FileSize.
using vb::FileSize;

// The program's log: Quillaros.log beside the settings file, rotated to
// Quillaros.old above 2,000,000 bytes. Written by the library's writer;
// never raises.
std::string LogPath();
void WriteLog(std::string_view text);

// The program's own choices (the folder of the last import): Quillaros.ini
// in the data folder.
std::string ChoicesPath();

}  // namespace Module1

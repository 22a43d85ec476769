// The library's settings reading and its connections to the database.
//
// Every record object opens its own connection when it is created
// (OpenConnection with its own variable) and closes it when it is destroyed;
// the list and report class shares one module-wide connection (gConn).
// The settings are taken for every connection opened (com::settings::Read,
// which reads the file again only when it changed); the lines and services
// of a guide open theirs on their guide's database instead
// (OpenConnectionBeside).
#pragma once

#include <functional>
#include <string>

#include "ado/ado.h"
#include "com/settings.h"

namespace mdl_Biz {

// Module state, one set per thread.
ado::Connection* gConnPtr();                 // the shared connection, or nullptr
com::Ref<ado::Connection>& gConn();
std::string& gConnString();                  // Conn followed by the password clause
std::string& gDirBD();                       // the database folder

// Reads Conn and DirBD of section Quillaro; appends the password clause.
// Returns False, after telling the user, when there is no connection string.
bool Le_Ini();

// Private form: a freshly opened connection goes into `conn`; a failure to
// open is not reported here and leaves an unopened connection there: each
// later use opens it again, and raises the failure of that attempt, with its
// cause, while the database cannot be used (ado::Connection::EnsureOpen).
void OpenConnection(com::Ref<ado::Connection>& conn);
// A record made by another one (a guide's line, a line's service): a new
// logical connection of its own on the database `parent` has open, without
// taking the settings again, so that the parts of a guide always live where
// the guide does. When `parent` is not open, as OpenConnection(conn).
void OpenConnectionBeside(com::Ref<ado::Connection>& conn, const com::Ref<ado::Connection>& parent);
// Shared form: (re)opens gConn; a failure to open reaches the caller.
void OpenConnection();

// Closes and releases `conn` (errors are dropped) / gConn (errors reach the caller).
void CloseConnection(com::Ref<ado::Connection>& conn);
void CloseConnection();

// The text of the settings error message (the platform's settings hold it).
inline constexpr const char* kIniErrorText = com::settings::kIniErrorText;
inline constexpr const char* kIniErrorTitle = com::settings::kIniErrorTitle;

}  // namespace mdl_Biz

namespace oq {

// Runs `work` inside a transaction of `conn`: committed when it returns,
// rolled back when it raises, and the error goes on to the caller.
// Raises 91 when the object has no connection (the settings could not be read).
void InTransaction(const com::Ref<ado::Connection>& conn, const std::function<void()>& work);

}  // namespace oq

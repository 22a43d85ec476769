// The library's settings reading and its connections to the database.
//
// Every record object opens its own connection when it is created
// (OpenConnection with its own variable) and closes it when it is destroyed;
// the list and report class shares one module-wide connection (gConn).
// The settings file is read again for every connection opened.
#pragma once

#include <functional>
#include <string>

#include "ado/ado.h"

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
// open is not reported and leaves an unopened connection there.
void OpenConnection(com::Ref<ado::Connection>& conn);
// Shared form: (re)opens gConn; a failure to open reaches the caller.
void OpenConnection();

// Closes and releases `conn` (errors are dropped) / gConn (errors reach the caller).
void CloseConnection(com::Ref<ado::Connection>& conn);
void CloseConnection();

// The text of the settings error message.
extern const char* const kIniErrorText;
extern const char* const kIniErrorTitle;

}  // namespace mdl_Biz

namespace oq {

// Runs `work` inside a transaction of `conn`: committed when it returns,
// rolled back when it raises, and the error goes on to the caller.
// Raises 91 when the object has no connection (the settings could not be read).
void InTransaction(const com::Ref<ado::Connection>& conn, const std::function<void()>& work);

}  // namespace oq

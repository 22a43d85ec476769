/*
 * Holds one connection from construction to destruction and reruns report statements on it,
 * counting the rows read.
 */
#include "core/own_read.h"

#include "core/Module1_core.h"

#include <stdexcept>
#include <string>

namespace core {

OwnRead::OwnRead() { Module1::OpenConnection(conn_); }

OwnRead::~OwnRead() { Module1::CloseConnection(conn_); }

int64_t OwnRead::Again(const oq::report::Statement& s) {
    // Lives only for this read, so the rerun skips a second wait for a lock.
    ado::NoLockWait once;
    return ado::ReadThrough(*conn_, s.sql, s.params);
}

void OwnRead::ExpectNone(const oq::report::Statement& s, const char* what) {
    if (Again(s) > 0) throw std::runtime_error(std::string(what) + ": nothing, where the database answers with rows");
}

}  // namespace core

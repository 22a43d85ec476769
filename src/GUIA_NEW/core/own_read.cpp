#include "core/own_read.h"

#include "core/Module1_core.h"

namespace core {

OwnRead::OwnRead() { Module1::OpenConnection(conn_); }

OwnRead::~OwnRead() { Module1::CloseConnection(conn_); }

int64_t OwnRead::Again(const oq::report::Statement& s) {
    ado::NoLockWait once;
    return ado::ReadThrough(*conn_, s.sql, s.params);
}

}  // namespace core

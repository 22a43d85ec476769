// What a form keeps of a record it opened, so that its save can tell
// whether another clerk changed or removed the record meanwhile: the values
// of the rows the record is stored in (its own row, then the rows that
// belong to it), read in the same read transaction as the record the form
// shows, and read again inside the save's write transaction. The save
// stores only when the two are the same; otherwise it stores nothing, and
// the clerk closes the form and opens the record again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "com/variant.h"

namespace core {

// The queries of a record's rows: the first selects its own row, the others
// the rows that belong to it; each takes the record's key as its one
// parameter and orders its rows, so that the same rows read the same.
using RowQueries = std::vector<const char*>;

// The values of those rows, each with its kind (a Null differs from an
// empty text, a date keeps all its digits), in the queries' order; empty
// when the record's own row is not stored.
using StoredRows = std::vector<std::string>;
StoredRows ReadStored(ado::Connection& conn, const RowQueries& queries, const com::Variant& key);

// Runs `work` in one read transaction on a connection of its own, which the
// library's objects share (one database handle per thread): a record the
// work loads and the rows it reads come from one state of the database,
// whatever another program saves meanwhile. Nothing is written; errors reach
// the caller.
void ReadTogether(const std::function<void(ado::Connection&)>& work);

// How the record stands, inside the save's write transaction, to what was
// stored when the form opened it.
enum class StoredNow {
    Same,     // stored as it was opened: the save may store
    Gone,     // its own row is no longer stored
    Changed,  // its row or the rows that belong to it changed
};
StoredNow CompareStored(ado::Connection& conn, const RowQueries& queries, const com::Variant& key,
                        const StoredRows& opened);

}  // namespace core

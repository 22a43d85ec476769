// Reading the code-table documents back as the library's readers do.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "xml/dom.h"

namespace rtest {

// One row of a document: its child elements in order, name and text.
using Row = std::vector<std::pair<std::string, std::string>>;

// Parses a document and returns its rows ("LIST/ITEM" in document order).
std::vector<Row> ReadRows(const std::string& text);

// The value of one column of a row ("" when absent).
std::string Get(const Row& row, const std::string& element);

// The element names of a row, in order.
std::vector<std::string> Names(const Row& row);

// The rule ids of a document's rows, as numbers, in document order.
std::vector<int> Ids(const std::vector<Row>& rows);

// Every id from `from` to `to`.
std::vector<int> Range(int from, int to);

}  // namespace rtest

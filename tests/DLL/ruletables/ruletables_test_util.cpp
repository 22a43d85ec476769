/*
 * Turns an XML code-table document into rows of (element name, text) pairs and offers small
 * lookups over those rows. ReadRows is the entry point, and Get, Names and Ids read the rows it
 * returns.
 */
#include "ruletables_test_util.h"

#include <gtest/gtest.h>

namespace rtest {

std::vector<Row> ReadRows(const std::string& text) {
    com::Ref<xml::DOMDocument> doc = xml::DOMDocument::New();
    // A parse failure marks the test as failed but does not stop it, so reading goes on.
    EXPECT_TRUE(doc->loadXML(text)) << doc->parseErrorReason();
    std::vector<Row> rows;
    com::Ref<xml::DOMNodeList> items = doc->selectNodes("LIST/ITEM");
    for (int32_t i = 0; i < items->length(); ++i) {
        Row row;
        com::Ref<xml::DOMNodeList> cells = items->item(i)->selectNodes("*");
        for (int32_t j = 0; j < cells->length(); ++j)
            row.emplace_back(cells->item(j)->nodeName(), cells->item(j)->Text());
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string Get(const Row& row, const std::string& element) {
    for (const auto& [name, value] : row)
        if (name == element) return value;
    return {};
}

std::vector<std::string> Names(const Row& row) {
    std::vector<std::string> names;
    for (const auto& cell : row) names.push_back(cell.first);
    return names;
}

std::vector<int> Ids(const std::vector<Row>& rows) {
    std::vector<int> ids;
    for (const Row& r : rows) ids.push_back(std::stoi(Get(r, "CODVALIDACAO")));
    return ids;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    // Both ends are included: Range(3, 5) gives 3, 4, 5, and from greater than to gives an empty
    // vector.
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

}  // namespace rtest

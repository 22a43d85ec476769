// Filter expressions typed by the clerk: how deep they may nest, and how the
// date texts of a list's cells compare with a date between # signs.
#include "ado_test_util.h"

using namespace adotest;

namespace {

// Concatenates n copies of s, so Repeat("(", 3) gives "(((". The reserve sizes the buffer once for
// the 100000-copy cases.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// "a OR a OR ... a" with n terms.
std::string Chain(const std::string& term, const char* op, int n) {
    // Starts with one term, so n terms need n - 1 joins. For example, Chain("Id = 1", "OR", 3)
    // gives "Id = 1 OR Id = 1 OR Id = 1", and an n below 2 still gives the single term.
    std::string out = term;
    for (int i = 1; i < n; ++i) out += std::string(" ") + op + " " + term;
    return out;
}

class FilterRows : public AdoDb {
protected:
    void SetUp() override {
        AdoDb::SetUp();
        c = Open();
        // Data as the lists show a date: a text "dd-mm-yyyy".
        c->Execute("CREATE TABLE guias (Id LONG, Data TEXT)");
        // Ids run from 1 in kDates order, and the int32_t cast makes each a Long, which Ids()
        // reads back with lng().
        for (size_t i = 0; i < kDates.size(); ++i)
            c->Execute("INSERT INTO guias VALUES (?, ?)", {Variant(static_cast<int32_t>(i + 1)), Variant(kDates[i])});
        // Ordering by Id lets the tests compare Ids() with vectors written in ascending order.
        rs = c->Query("SELECT Id, Data FROM guias ORDER BY Id");
    }
    std::vector<int> Ids() {
        std::vector<int> ids;
        // Returns at once when the filter leaves no rows, so MoveFirst is never called on an empty
        // recordset.
        if (rs->RecordCount() == 0) return ids;
        // Each call starts again from MoveFirst, so where an earlier call or filter left the
        // cursor does not matter.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) ids.push_back(rs->Value(0).lng());
        return ids;
    }

    // Ids 1 to 8: days 1 to 12 (which read either way) and 13 to 31.
    const std::vector<std::string> kDates = {"05-01-2026", "01-05-2026", "30-03-2025", "12-11-2025",
                                             "13-12-2025", "31-01-2026", "02-03-1995", "29-03-2025"};
    com::Ref<ado::Connection> c;
    com::Ref<ado::Recordset> rs;
};

}  // namespace

// Depth is limited and length is not: 256 nested parentheses are taken and 257 are refused, while
// 10000 flat terms pass. Every accepted filter leaves only Id 1.
TEST_F(FilterRows, NestingIsLimitedFlatChainsAreNot) {
    struct Case {
        std::string name;
        std::string filter;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"256 parentheses", Repeat("(", 256) + "Id = 1" + Repeat(")", 256), true},
        {"257 parentheses", Repeat("(", 257) + "Id = 1" + Repeat(")", 257), false},
        {"9000 parentheses", Repeat("(", 9000) + "Id = 1" + Repeat(")", 9000), false},
        {"100000 parentheses", Repeat("(", 100000) + "Id = 1" + Repeat(")", 100000), false},
        {"100000 open parentheses", Repeat("(", 100000), false},
        {"9000 nested conditions", Repeat("(Id = 1 AND ", 9000) + "Id = 1" + Repeat(")", 9000), false},
        {"200 nested conditions", Repeat("(Id = 1 AND ", 200) + "Id = 1" + Repeat(")", 200), true},
        {"9000 Not", Repeat("NOT ", 9000) + "Id = 1", false},
        {"9000 signs", "Id = " + Repeat("-", 9000) + "1", false},
        {"10000 terms joined by OR", Chain("Id = 1", "OR", 10000), true},
        {"10000 terms joined by AND", Chain("Id = 1", "AND", 10000), true},
        {"10000 terms in parentheses", Chain("(Id = 1)", "OR", 10000), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Clearing first means a refused filter leaves all eight rows, not the previous case's one
        // row, which the RecordCount check relies on.
        rs->put_Filter(Variant(""));
        const com::Error e = Raised([&] { rs->put_Filter(Variant(k.filter)); });
        if (k.taken) {
            EXPECT_EQ(e.number(), 0) << e.description();
            EXPECT_EQ(Ids(), std::vector<int>{1});
        } else {
            EXPECT_EQ(e.number(), ado::adErrInvalidArgument);
            EXPECT_NE(e.description().find("The Filter is not valid"), std::string::npos) << e.description();
            EXPECT_EQ(rs->RecordCount(), 8) << "the filter stays as it was";
        }
    }
}

TEST_F(FilterRows, DateTextsAreReadDayFirstTheLiteralMonthFirst) {
    struct Case {
        const char* filter;
        std::vector<int> ids;
    } cases[] = {
        {"Data = #01-05-2026#", {1}},           // 5 January 2026
        {"Data = #05-01-2026#", {2}},           // 1 May 2026
        {"Data = #03-30-2025#", {3}},
        {"Data > #03-30-2025#", {1, 2, 4, 5, 6}},
        {"Data >= #03-30-2025#", {1, 2, 3, 4, 5, 6}},
        {"Data < #03-30-2025#", {7, 8}},
        {"Data <= #12-13-2025# AND Data > #11-12-2025#", {5}},
        {"Data <> #01-31-2026#", {1, 2, 3, 4, 5, 7, 8}},
        {"Data > #2026-01-05#", {2, 6}},  // ISO literal
        {"Data < #3/1/95#", {}},
    };
    // Worked case: #03-30-2025# is 30 March 2025. Ids 1, 2, 4, 5 and 6 fall after it, and 7 (2
    // March 1995) and 8 (29 March 2025) before. #3/1/95# is 1 March 1995, earlier than every row.
    for (const auto& k : cases) {
        // Each filter replaces the last one rather than narrowing it, since every expected list is
        // drawn from all eight rows.
        rs->put_Filter(Variant(k.filter));
        EXPECT_EQ(Ids(), k.ids) << k.filter;
    }
}

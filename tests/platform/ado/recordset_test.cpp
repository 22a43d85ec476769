// Recordset: typing of the values read, navigation, Fields, Filter, Sort,
// GetRows and the members reached by name.
#include "ado_test_util.h"
#include "vb/datetime.h"

using namespace adotest;
using com::Error;
using com::Ref;

// ---------------------------------------------------------------- typing

TEST_F(AdoDb, ValuesAreTypedByTheDeclaredType) {
    auto c = Open();
    const com::Date when = *vb::FromIso("2024-02-29 13:45:10");
    struct Case {
        const char* declType;
        Variant stored;
        Variant expected;
        int32_t adoType;
    } cases[] = {
        {"LONG", Variant(42), Variant(42), ado::adInteger},
        {"INT", Variant(int16_t{-7}), Variant(-7), ado::adInteger},
        {"INTEGER", Variant(3000000000.0), Variant(3000000000.0), ado::adInteger},  // beyond 32 bits
        {"COUNTER", Variant(5), Variant(5), ado::adInteger},
        {"SHORT", Variant(12), Variant(int16_t{12}), ado::adSmallInt},
        {"SMALLINT", Variant(-300), Variant(int16_t{-300}), ado::adSmallInt},
        {"BYTE", Variant(200), Variant(int16_t{200}), ado::adSmallInt},
        {"TINYINT", Variant(1), Variant(int16_t{1}), ado::adSmallInt},
        {"YESNO", Variant(true), Variant(true), ado::adBoolean},
        {"BOOLEAN", Variant(5), Variant(true), ado::adBoolean},
        {"bit", Variant(false), Variant(false), ado::adBoolean},
        {"DATETIME", Variant(when), Variant(when), ado::adDate},
        {"Date", Variant("2024-02-29"), Variant(*vb::FromIso("2024-02-29")), ado::adDate},
        {"TIMESTAMP", Variant("not a date"), Variant("not a date"), ado::adDate},
        {"TEXT", Variant(123), Variant("123"), ado::adVarWChar},
        {"VARCHAR(50)", Variant("O'Brien"), Variant("O'Brien"), ado::adVarWChar},
        {"CHAR(2)", Variant("01"), Variant("01"), ado::adVarWChar},
        {"MEMO", Variant("long text"), Variant("long text"), ado::adVarWChar},
        {"LONGTEXT", Variant(2.5), Variant("2.5"), ado::adVarWChar},
        {"DOUBLE", Variant(2.5), Variant(2.5), ado::adDouble},
        {"FLOAT", Variant(7), Variant(7.0), ado::adDouble},
        {"REAL", Variant(-0.25), Variant(-0.25), ado::adDouble},
        {"NUMERIC", Variant(3), Variant(3.0), ado::adDouble},
        {"SINGLE", Variant(1.5f), Variant(1.5f), ado::adSingle},
        {"CURRENCY", Variant(com::Currency{123450}), Variant(com::Currency{123450}), ado::adCurrency},
        {"MONEY", Variant(12), Variant(com::Currency{120000}), ado::adCurrency},
    };
    int n = 0;
    for (const Case& k : cases) {
        const std::string table = "t" + std::to_string(++n);
        c->Execute("CREATE TABLE " + table + " (v " + k.declType + ")");
        c->Execute("INSERT INTO " + table + " VALUES (?)", {k.stored});
        c->Execute("INSERT INTO " + table + " VALUES (NULL)");
        auto rs = c->Query("SELECT v FROM " + table + " ORDER BY rowid");
        auto field = rs->GetFields()->Item(Variant(0));
        EXPECT_EQ(field->Type(), k.adoType) << k.declType;
        EXPECT_TRUE(SameValue(field->Value(), k.expected)) << k.declType;
        rs->MoveNext();
        EXPECT_TRUE(SameValue(field->Value(), Variant::Null())) << k.declType;
    }
}

TEST_F(AdoDb, ExpressionsAreTypedByStorageClass) {
    auto c = Open();
    auto rs = c->Query(
        "SELECT 1 + 1 AS two, 5000000000 AS big, 2.5 * 2 AS dbl, 'a' || 'b' AS txt, NULL AS nada, "
        "count(*) AS n FROM (SELECT 1)");
    struct Case {
        const char* name;
        Variant expected;
        int32_t adoType;
    } cases[] = {
        {"two", Variant(2), ado::adInteger},         {"big", Variant(5000000000.0), ado::adDouble},
        {"dbl", Variant(5.0), ado::adDouble},        {"txt", Variant("ab"), ado::adVarWChar},
        {"nada", Variant::Null(), ado::adVarWChar}, {"n", Variant(1), ado::adInteger},
    };
    ASSERT_EQ(rs->FieldCount(), 6);
    for (const Case& k : cases) {
        EXPECT_TRUE(SameValue(rs->Value(k.name), k.expected)) << k.name;
        EXPECT_EQ(rs->GetFields()->Item(Variant(k.name))->Type(), k.adoType) << k.name;
    }
}

// ---------------------------------------------------------------- navigation and fields

class AdoRows : public AdoDb {
protected:
    void SetUp() override {
        AdoDb::SetUp();
        c = Open();
        c->Execute(
            "CREATE TABLE people (Id INTEGER PRIMARY KEY, Name TEXT, Price DOUBLE, Born DATETIME, Active YESNO)");
        const char* rows[] = {
            "(1, 'Ana', 10.5, '2020-01-15 00:00:00', 1)",  "(2, 'bruno', 20, '2021-06-30 08:30:00', 0)",
            "(3, 'Carla', NULL, '2019-12-31 00:00:00', 1)", "(4, 'O''Neil', 5, NULL, 0)",
            "(5, 'ana maria', 30, '2022-03-01 00:00:00', 1)",
        };
        for (const char* r : rows) c->Execute(std::string("INSERT INTO people VALUES ") + r);
        rs = c->Query("SELECT Id, Name, Price, Born, Active FROM people ORDER BY Id");
    }
    // Ids of the rows visible from the first one on (leaves the cursor at EOF).
    std::vector<int> Ids() {
        std::vector<int> ids;
        if (rs->RecordCount() > 0) rs->MoveFirst();
        for (; !rs->Eof(); rs->MoveNext()) ids.push_back(rs->Value(0).lng());
        return ids;
    }
    Ref<ado::Connection> c;
    Ref<ado::Recordset> rs;
};

TEST_F(AdoRows, NavigatesLikeAStaticCursor) {
    EXPECT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_FALSE(rs->Bof());
    EXPECT_FALSE(rs->Eof());
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->MoveLast();
    EXPECT_EQ(rs->AbsolutePosition(), 5);
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_FALSE(rs->Bof());
    EXPECT_EQ(rs->AbsolutePosition(), ado::adPosEOF);

    Error e = Raised([&] { rs->MoveNext(); });
    EXPECT_EQ(e.number(), ado::adErrNoCurrentRecord);
    EXPECT_EQ(e.description(),
              "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
              "current record.");
    EXPECT_EQ(Raised([&] { rs->Value(0); }).number(), ado::adErrNoCurrentRecord);
    EXPECT_EQ(Raised([&] { rs->GetFields()->Item(Variant(0))->Value(); }).number(), ado::adErrNoCurrentRecord);

    rs->MovePrevious();
    EXPECT_EQ(rs->Value("id").lng(), 5);
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(rs->AbsolutePosition(), ado::adPosBOF);
    EXPECT_EQ(Raised([&] { rs->MovePrevious(); }).number(), ado::adErrNoCurrentRecord);
    rs->MoveNext();
    EXPECT_EQ(rs->Value(0).lng(), 1);

    rs->put_AbsolutePosition(3);
    EXPECT_EQ(rs->Value(1).str(), "Carla");
    EXPECT_EQ(Raised([&] { rs->put_AbsolutePosition(6); }).number(), ado::adErrInvalidArgument);

    // The rows stay readable when the connection closes; Close releases them.
    c->Close();
    EXPECT_EQ(rs->Value(1).str(), "Carla");
    rs->Close();
    EXPECT_EQ(rs->State(), ado::adStateClosed);
    for (auto call : {+[](ado::Recordset& r) { r.Eof(); }, +[](ado::Recordset& r) { r.MoveNext(); },
                      +[](ado::Recordset& r) { r.RecordCount(); }, +[](ado::Recordset& r) { r.Value(0); },
                      +[](ado::Recordset& r) { r.Close(); }, +[](ado::Recordset& r) { r.put_Filter(Variant("")); }}) {
        EXPECT_EQ(Raised([&] { call(*rs); }).number(), ado::adErrObjectClosed);
    }
}

TEST_F(AdoRows, EmptyRecordsetIsAtBothEnds) {
    auto empty = c->Query("SELECT Id, Name FROM people WHERE Id > ?", {100});
    EXPECT_TRUE(empty->Bof());
    EXPECT_TRUE(empty->Eof());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(empty->AbsolutePosition(), ado::adPosUnknown);
    EXPECT_EQ(empty->FieldCount(), 2);
    for (auto call : {+[](ado::Recordset& r) { r.MoveNext(); }, +[](ado::Recordset& r) { r.MovePrevious(); },
                      +[](ado::Recordset& r) { r.MoveFirst(); }, +[](ado::Recordset& r) { r.MoveLast(); },
                      +[](ado::Recordset& r) { r.Value("Name"); }, +[](ado::Recordset& r) { r.GetRows(); }}) {
        EXPECT_EQ(Raised([&] { call(*empty); }).number(), ado::adErrNoCurrentRecord);
    }
}

TEST_F(AdoRows, FieldsByPositionAndByNameWithoutRegardToCase) {
    auto fields = rs->GetFields();
    EXPECT_EQ(fields->Count(), 5);
    EXPECT_EQ(fields->Item(Variant(1))->Name(), "Name");
    EXPECT_EQ(fields->Item(Variant(int16_t{1}))->Value().str(), "Ana");
    EXPECT_EQ(fields->Item(Variant("NAME"))->Value().str(), "Ana");
    EXPECT_EQ(fields->Item(Variant("price"))->Name(), "Price");
    EXPECT_EQ(rs->FieldIndex("BORN"), 3);
    EXPECT_EQ(rs->FieldIndex("Nome"), -1);

    for (const Variant& bad : {Variant("Nome"), Variant(5), Variant(-1), Variant::Null()}) {
        Error e = Raised([&] { fields->Item(bad); });
        EXPECT_EQ(e.number(), ado::adErrItemNotFound) << Describe(bad);
        EXPECT_EQ(e.description(),
                  "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    }
    EXPECT_EQ(Raised([&] { rs->Value("Nome"); }).number(), ado::adErrItemNotFound);

    // A field follows the cursor.
    auto name = fields->Item(Variant("Name"));
    rs->MoveNext();
    EXPECT_EQ(name->Value().str(), "bruno");
}

TEST_F(AdoRows, OpenNeedsAnOpenConnectionAndOneStatement) {
    auto r = ado::Recordset::New();
    r->put_Source("SELECT 1");
    EXPECT_EQ(Raised([&] { r->Open(); }).number(), ado::adErrInvalidConnection);
    auto closed = ado::Connection::New();
    r->putref_ActiveConnection(closed);
    EXPECT_EQ(Raised([&] { r->Open(); }).number(), ado::adErrInvalidConnection);

    r->putref_ActiveConnection(c);
    r->put_Source("SELECT 1; DELETE FROM people");
    Error e = Raised([&] { r->Open(); });
    EXPECT_EQ(e.number(), ado::DB_E_ERRORSINCOMMAND);
    EXPECT_EQ(e.description(), "Characters found after end of SQL statement.");
    EXPECT_EQ(Count(*c, "people"), 5);

    r->put_Source("SELECT Name FROM people WHERE Id = ?;");
    r->SetParameters({Variant(4)});
    r->Open();
    EXPECT_EQ(r->Value(0).str(), "O'Neil");
    EXPECT_EQ(Raised([&] { r->Open(); }).number(), ado::adErrObjectOpen);

    // A statement without rows runs and leaves the recordset closed.
    auto action = ado::Recordset::New();
    action->Open("DELETE FROM people WHERE Id = ?", c, {Variant(5)});
    EXPECT_EQ(action->State(), ado::adStateClosed);
    EXPECT_EQ(Count(*c, "people"), 4);
}

// ---------------------------------------------------------------- Filter and Sort

TEST_F(AdoRows, FilterShowsTheMatchingRows) {
    struct Case {
        const char* filter;
        std::vector<int> ids;
    } cases[] = {
        {"", {1, 2, 3, 4, 5}},
        {"Name = 'ANA'", {1}},
        {"name <> 'ana'", {2, 3, 4, 5}},
        {"Name = 'O''Neil'", {4}},
        {"[Name] = \"bruno\"", {2}},
        {"Price > 10", {1, 2, 5}},
        {"Price <= 10.5", {1, 4}},
        {"Price < 0", {}},
        {"Price >= 20 AND Active = True", {5}},
        {"Active = False", {2, 4}},
        {"Id = 1 OR Id = 3 AND Active = False", {1}},
        {"(Id = 1 OR Id = 3) AND Active = True", {1, 3}},
        {"Id = 2 OR (Price > 25 AND Name LIKE 'ana*')", {2, 5}},
        {"Name LIKE 'ana*'", {1, 5}},
        {"Name LIKE '%A'", {1, 3, 5}},
        {"Name LIKE '*RL*'", {3}},
        {"Born < #01-01-2020#", {3}},
        {"Born >= #2021-06-30#", {2, 5}},
        {"Born = #6/30/2021 08:30#", {2}},
        {"Price = Null", {3}},
        {"Born <> NULL", {1, 2, 3, 5}},
        {"Id = '4'", {4}},
        {"Id > -1 and Id < 3", {1, 2}},
    };
    for (const Case& k : cases) {
        rs->put_Filter(Variant(k.filter));
        EXPECT_EQ(rs->RecordCount(), static_cast<int32_t>(k.ids.size())) << k.filter;
        // Setting the filter moved to the first visible row.
        if (!k.ids.empty()) {
            EXPECT_EQ(rs->Value(0).lng(), k.ids.front()) << k.filter;
        } else {
            EXPECT_TRUE(rs->Bof() && rs->Eof()) << k.filter;
        }
        EXPECT_EQ(Ids(), k.ids) << k.filter;
    }
    rs->put_Filter(Variant(ado::adFilterNone));
    EXPECT_EQ(rs->RecordCount(), 5);
}

TEST_F(AdoRows, InvalidFilterRaisesAndKeepsThePreviousOne) {
    rs->put_Filter(Variant("Active = True"));
    const char* bad[] = {
        "Nome = 'x'", "Name = ", "Name ~ 1", "Name = 'abc", "(Id = 1", "Id = 1)", "Price > Null",
        "Name LIKE 5", "Born = #31-31-2020#", "Id = 1 AND", "= 3", "Id 3",
    };
    for (const char* f : bad) {
        Error e = Raised([&] { rs->put_Filter(Variant(f)); });
        EXPECT_EQ(e.number(), ado::adErrInvalidArgument) << f;
        EXPECT_NE(e.description().find("Filter"), std::string::npos) << e.description();
    }
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(rs->Filter().str(), "Active = True");
}

TEST_F(AdoRows, SortOrdersTheRowsStably) {
    struct Case {
        const char* sort;
        std::vector<int> ids;
    } cases[] = {
        {"Name", {1, 5, 2, 3, 4}},
        {"Price", {3, 4, 1, 2, 5}},
        {"Price DESC", {5, 2, 1, 4, 3}},
        {"Active", {1, 3, 5, 2, 4}},
        {"Active DESC, Id", {2, 4, 1, 3, 5}},
        {"active asc, [Name] desc", {3, 5, 1, 4, 2}},
        {"Born", {4, 3, 1, 2, 5}},
        {"", {1, 2, 3, 4, 5}},
    };
    for (const Case& k : cases) {
        rs->put_Sort(k.sort);
        EXPECT_EQ(rs->Sort(), k.sort);
        EXPECT_EQ(Ids(), k.ids) << k.sort;
    }
    EXPECT_EQ(Raised([&] { rs->put_Sort("Nome"); }).number(), ado::adErrItemNotFound);

    // Sort and Filter together.
    rs->put_Filter(Variant("Active = True"));
    rs->put_Sort("Price DESC");
    EXPECT_EQ(Ids(), (std::vector<int>{5, 1, 3}));
    rs->put_Sort("");
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 5}));
}

// ---------------------------------------------------------------- GetRows

TEST_F(AdoRows, GetRowsGivesFieldByRowArraysAndMovesOn) {
    rs->MoveNext();  // from the second row
    Variant v = rs->GetRows(2);
    ASSERT_TRUE(v.isArray());
    const com::Array& a = v.array();
    ASSERT_EQ(a.dims(), 2);
    EXPECT_EQ(a.LBound(1), 0);
    EXPECT_EQ(a.UBound(1), 4);  // fields
    EXPECT_EQ(a.LBound(2), 0);
    EXPECT_EQ(a.UBound(2), 1);  // rows
    EXPECT_TRUE(SameValue(a.at(0, 0), Variant(2)));
    EXPECT_TRUE(SameValue(a.at(1, 1), Variant("Carla")));
    EXPECT_TRUE(SameValue(a.at(2, 1), Variant::Null()));
    EXPECT_EQ(rs->AbsolutePosition(), 4);

    Variant rest = rs->GetRows(10);  // more than remain
    EXPECT_EQ(rest.array().UBound(2), 1);
    EXPECT_TRUE(SameValue(rest.array().at(1, 0), Variant("O'Neil")));
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(Raised([&] { rs->GetRows(); }).number(), ado::adErrNoCurrentRecord);

    rs->put_Filter(Variant("Active = True"));
    Variant all = rs->GetRows(-1);
    EXPECT_EQ(all.array().UBound(2), 2);
    EXPECT_TRUE(SameValue(all.array().at(0, 2), Variant(5)));
    EXPECT_TRUE(rs->Eof());
}

// ---------------------------------------------------------------- late binding

TEST_F(AdoRows, EverythingIsReachableByName) {
    using com::CallByName;
    using com::CallKind;
    using com::Get;

    Variant conn = Variant(ado::Connection::New());
    CallByName(conn, "ConnectionString", CallKind::Let, {Variant(ConnString(path))});
    Get(conn, "Open");
    EXPECT_TRUE(SameValue(Get(conn, "State"), Variant(ado::adStateOpen)));

    Variant affected = Variant(0);
    EXPECT_TRUE(SameValue(Get(conn, "Execute", {Variant("UPDATE people SET Price = 1 WHERE Id <= 2"),
                                                 Variant::ByRef(&affected)}),
                          Variant(2)));
    EXPECT_TRUE(SameValue(affected, Variant(2)));
    Variant viaExecute = Get(conn, "execute", {Variant("SELECT count(*) FROM people")});
    EXPECT_TRUE(SameValue(Get(Get(viaExecute, "Fields", {Variant(0)}), "Value"), Variant(5)));

    EXPECT_TRUE(SameValue(Get(conn, "BeginTrans"), Variant(1)));
    Get(conn, "Execute", {Variant("DELETE FROM people")});
    Get(conn, "RollbackTrans");

    // The way the record classes open their recordsets.
    Variant r = Variant(ado::Recordset::New());
    CallByName(r, "ActiveConnection", CallKind::Set, {conn});
    CallByName(r, "CursorLocation", CallKind::Let, {Variant(ado::adUseServer)});
    CallByName(r, "CursorType", CallKind::Let, {Variant(ado::adOpenKeyset)});
    CallByName(r, "LockType", CallKind::Let, {Variant(ado::adLockOptimistic)});
    CallByName(r, "Properties", CallKind::Let, {Variant("IRowsetIdentity"), Variant(true)});
    EXPECT_TRUE(SameValue(Get(Get(r, "Properties", {Variant("irowsetidentity")}), "Value"), Variant(true)));
    Get(r, "Open", {Variant("SELECT Id, Name FROM people ORDER BY Id"), Variant::Missing(), Variant(-1),
                    Variant(-1), Variant(1)});
    EXPECT_TRUE(SameValue(Get(r, "CursorType"), Variant(ado::adOpenKeyset)));
    EXPECT_TRUE(SameValue(Get(r, "State"), Variant(ado::adStateOpen)));
    EXPECT_TRUE(SameValue(Get(r, "RecordCount"), Variant(5)));
    EXPECT_TRUE(SameValue(Get(Get(r, "Fields"), "Count"), Variant(2)));

    std::vector<std::string> names;
    while (!Get(r, "EOF").boolean()) {
        Variant field = Get(r, "Fields", {Variant("NAME")});
        names.push_back(Get(field, "Value").str());
        Get(r, "MoveNext");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ana", "bruno", "Carla", "O'Neil", "ana maria"}));
    EXPECT_FALSE(Get(r, "BOF").boolean());

    Get(r, "MoveFirst");
    Variant first = Get(r, "Fields", {Variant(0)});
    EXPECT_TRUE(SameValue(Get(first, "Name"), Variant("Id")));
    EXPECT_TRUE(SameValue(Get(first, "Type"), Variant(ado::adInteger)));
    EXPECT_TRUE(SameValue(Get(first, "Value"), Variant(1)));
    EXPECT_TRUE(SameValue(Get(r, "AbsolutePosition"), Variant(1)));
    EXPECT_EQ(Raised([&] { CallByName(first, "Value", CallKind::Let, {Variant(9)}); }).number(),
              ado::adErrFeatureNotAvailable);

    CallByName(r, "Filter", CallKind::Let, {Variant("Name LIKE 'a*'")});
    CallByName(r, "Sort", CallKind::Let, {Variant("Name DESC")});
    EXPECT_TRUE(SameValue(Get(Get(r, "Fields", {Variant(1)}), "Value"), Variant("ana maria")));
    Variant rows = Get(r, "GetRows");
    EXPECT_EQ(rows.array().UBound(2), 1);
    EXPECT_TRUE(Get(r, "EOF").boolean());

    EXPECT_EQ(Raised([&] { Get(r, "NoSuchMember"); }).number(), com::err::NoSuchMember);
    Get(r, "Close");
    EXPECT_TRUE(SameValue(Get(r, "State"), Variant(ado::adStateClosed)));
    Get(conn, "Close");
    EXPECT_TRUE(SameValue(Get(conn, "State"), Variant(ado::adStateClosed)));
}

// ---------------------------------------------------------------- large recordsets

// A recordset of many rows (a year's report) keeps every value of every row,
// however its rows and texts are laid out in memory, and one read after it
// (which reuses that memory) keeps its own: values of each kind, texts of
// every length up to one longer than a block of texts (2 MiB), filtered and
// sorted.
TEST_F(AdoDb, ManyRowsAndLongTextsKeepEveryValue) {
    auto c = Open();
    c->Execute("CREATE TABLE big (Id LONG, Name TEXT, Price DOUBLE, Born DATETIME, Active YESNO, Note)");
    const int kRows = 30000;
    const std::string longText(2 * 1024 * 1024 + 7, 'x');
    auto name = [](int i) { return "Nome " + std::string(static_cast<size_t>(i % 40), 'a' + i % 26) + std::to_string(i); };
    c->BeginTrans();
    for (int i = 1; i <= kRows; ++i)
        c->Execute("INSERT INTO big VALUES (?, ?, ?, '2026-03-04 05:06:07', ?, ?)",
                   {i, name(i), i * 0.5, i % 3 == 0,
                    i == 20000 ? Variant(longText) : i % 7 == 0 ? Variant::Null() : Variant(int32_t{i * 2})});
    c->CommitTrans();

    for (int round = 0; round < 2; ++round) {
        auto rs = c->Query("SELECT * FROM big ORDER BY Id");
        ASSERT_EQ(rs->RecordCount(), kRows);
        int i = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            ++i;
            ASSERT_TRUE(SameValue(rs->Value(0), Variant(int32_t{i}))) << i;
            ASSERT_TRUE(SameValue(rs->Value("Name"), Variant(name(i)))) << i;
            ASSERT_TRUE(SameValue(rs->Value(2), Variant(i * 0.5))) << i;
            ASSERT_EQ(rs->Value(3).type(), VarType::Date) << i;
            ASSERT_TRUE(SameValue(rs->Value(4), Variant(i % 3 == 0))) << i;
            const Variant note = i == 20000 ? Variant(longText) : i % 7 == 0 ? Variant::Null() : Variant(int32_t{i * 2});
            ASSERT_TRUE(SameValue(rs->Value(5), note)) << i;
        }
        EXPECT_EQ(i, kRows);
        rs->put_Filter(Variant("Id > 29990 AND Active = True"));
        rs->put_Sort("Id DESC");
        std::vector<int> ids;
        for (; !rs->Eof(); rs->MoveNext()) ids.push_back(rs->Value(0).lng());
        EXPECT_EQ(ids, (std::vector<int>{30000, 29997, 29994, 29991}));
    }
}

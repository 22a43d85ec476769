// Recordset, Fields and Field: a query read whole into memory, its values
// typed by the columns' declared types, navigation, and the view through
// Filter and Sort.
#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "ado/ado_internal.h"
#include "ado/jet.h"
#include "vb/convert.h"
#include "vb/datetime.h"

namespace ado {

namespace {

constexpr const char* kClosedText = "Operation is not allowed when the object is closed.";
constexpr const char* kOpenText = "Operation is not allowed when the object is open.";
constexpr const char* kNoCurrentText =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
    "record.";
constexpr const char* kNotFoundText =
    "Item cannot be found in the collection corresponding to the requested name or ordinal.";

}  // namespace

void RaiseNoCurrentRecord() { RaiseAdo(adErrNoCurrentRecord, kNoCurrentText, kRecordsetSource); }

namespace {

// How the values of a column are read.
enum class Kind { Long, Integer, Boolean, Date, String, Double, Single, Currency, Dynamic };

struct KindName {
    const char* name;
    Kind kind;
};
constexpr KindName kKinds[] = {
    {"LONG", Kind::Long},          {"INT", Kind::Long},          {"INTEGER", Kind::Long},
    {"COUNTER", Kind::Long},       {"AUTOINCREMENT", Kind::Long}, {"SHORT", Kind::Integer},
    {"SMALLINT", Kind::Integer},   {"BYTE", Kind::Integer},      {"TINYINT", Kind::Integer},
    {"YESNO", Kind::Boolean},      {"BOOLEAN", Kind::Boolean},   {"BIT", Kind::Boolean},
    {"DATETIME", Kind::Date},      {"DATE", Kind::Date},         {"TIMESTAMP", Kind::Date},
    {"TEXT", Kind::String},        {"VARCHAR", Kind::String},    {"CHAR", Kind::String},
    {"MEMO", Kind::String},        {"LONGTEXT", Kind::String},   {"NVARCHAR", Kind::String},
    {"NCHAR", Kind::String},       {"DOUBLE", Kind::Double},     {"FLOAT", Kind::Double},
    {"REAL", Kind::Double},        {"NUMERIC", Kind::Double},    {"DECIMAL", Kind::Double},
    {"SINGLE", Kind::Single},      {"CURRENCY", Kind::Currency}, {"MONEY", Kind::Currency},
};

// The kind of a declared column type ("VARCHAR(50)" is VARCHAR); unknown
// names follow SQLite's affinity rules, and no type reads by storage class.
Kind KindOf(const char* declType) {
    if (!declType) return Kind::Dynamic;
    std::string t;
    for (const char* p = declType; *p && *p != '('; ++p) t += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    if (t.empty()) return Kind::Dynamic;
    for (const KindName& k : kKinds)
        if (t == k.name) return k.kind;
    if (t == "DOUBLE PRECISION") return Kind::Double;
    if (t.find("INT") != std::string::npos) return Kind::Long;
    if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos ||
        t.find("TEXT") != std::string::npos)
        return Kind::String;
    if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos ||
        t.find("DOUB") != std::string::npos)
        return Kind::Double;
    return Kind::Dynamic;
}

int32_t AdoTypeOf(Kind k) {
    switch (k) {
        case Kind::Long: return adInteger;
        case Kind::Integer: return adSmallInt;
        case Kind::Boolean: return adBoolean;
        case Kind::Date: return adDate;
        case Kind::String: return adVarWChar;
        case Kind::Double: return adDouble;
        case Kind::Single: return adSingle;
        case Kind::Currency: return adCurrency;
        case Kind::Dynamic: return 0;
    }
    return 0;
}

}  // namespace

// A value as read: its kind, and a number or the place of its text in the
// recordset's texts. Sixteen bytes where a Variant takes forty and a text
// longer than fifteen characters a block of its own.
struct Recordset::Cell {
    enum class Stored : uint8_t { Null, Integer, Long, Single, Double, Currency, Date, Boolean, String };
    Stored stored = Stored::Null;
    uint32_t size = 0;  // String: the length of its text
    union {
        int64_t whole = 0;  // Integer, Long, Currency (scaled), Boolean
        double number;      // Single, Double, Date
        uint64_t at;        // String: its block of texts (high half) and where it starts there (low half)
    };
};

namespace {

// The memory of the row blocks. A block of 2 MiB or more is mapped on its
// own, on a 2 MiB boundary, so that it can be offered to the kernel for huge
// pages (OfferHugePages). Smaller blocks (the first of every recordset, while
// it holds a few rows) come from the heap.
constexpr size_t kHugePage = size_t{2} << 20;

// n rounded up to whole huge pages.
constexpr uintptr_t WholeHugePages(uintptr_t n) { return (n + kHugePage - 1) / kHugePage * kHugePage; }

// AddressSanitizer sees only the heap: under it every block comes from the
// heap, so that a read or write past a block is reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBlocksFromHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kBlocksFromHeap = true;
#else
constexpr bool kBlocksFromHeap = false;
#endif
#else
constexpr bool kBlocksFromHeap = false;
#endif

void* AllocateBlock(size_t bytes) {
    if (kBlocksFromHeap || bytes < kHugePage) return ::operator new(bytes);
    const size_t size = WholeHugePages(bytes);
    // Mapped with room to spare, then cut to the boundary at both ends.
    void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = WholeHugePages(start);
    if (aligned > start) ::munmap(raw, aligned - start);
    if (const size_t tail = start + size + kHugePage - (aligned + size); tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    return reinterpret_cast<void*>(aligned);
}

// A report of a million lines writes some 400 MB of fresh memory, and with
// 4-KiB pages the faults of its first touch took a fifth of its time: its
// second and later blocks are offered for huge pages, a fault per 2 MiB. The
// first block is not, so a recordset of a few dozen rows holds the pages it
// touches, not 2 MiB. Where the system gives no huge pages the block keeps
// small ones. (A block of 2 MiB or more starts on a boundary: AllocateBlock.)
void OfferHugePages(void* block, size_t bytes) {
    if (!kBlocksFromHeap && bytes >= kHugePage) ::madvise(block, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
}

void FreeBlock(void* p, size_t bytes) {
    if (kBlocksFromHeap || bytes < kHugePage) {
        ::operator delete(p);
        return;
    }
    ::munmap(p, WholeHugePages(bytes));
}

template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { FreeBlock(p, n * sizeof(T)); }
    friend bool operator==(const BlockAllocator&, const BlockAllocator&) { return true; }
};

using CellBlock = std::vector<Recordset::Cell, BlockAllocator<Recordset::Cell>>;
using TextBlock = std::basic_string<char, std::char_traits<char>, BlockAllocator<char>>;

// Blocks of rows that recordsets of this thread freed, kept for the next
// ones, up to 32 MiB of each kind (cells, texts): the system's fresh memory
// costs a fault per page at its first touch, which for a report of a hundred
// thousand lines is as much again as reading them. The bound is on their
// size, not their number: a block made for one long text can be far larger
// than 2 MiB, and is then given back rather than kept.
constexpr size_t kSpareBytes = size_t{32} << 20;

template <class Block>
struct Spares {
    std::vector<Block> blocks;
    size_t bytes = 0;  // the capacity of the blocks kept, in elements' bytes
};
thread_local Spares<CellBlock> t_spareCells;
thread_local Spares<TextBlock> t_spareTexts;

template <class Block>
size_t BlockBytes(const Block& b) {
    return b.capacity() * sizeof(typename Block::value_type);
}

// A block of at least `capacity`, a spare one when there is.
template <class Block>
Block TakeSpare(Spares<Block>& spares, size_t capacity) {
    if (!spares.blocks.empty() && spares.blocks.back().capacity() >= capacity) {
        Block b = std::move(spares.blocks.back());
        spares.blocks.pop_back();
        spares.bytes -= BlockBytes(b);
        return b;
    }
    Block b;
    b.reserve(capacity);
    return b;
}

// Keeps a block of at least `capacity` for later, while the spares of its
// kind stay within kSpareBytes.
template <class Block>
void KeepSpare(Spares<Block>& spares, Block& b, size_t capacity) {
    if (b.capacity() < capacity || spares.bytes + BlockBytes(b) > kSpareBytes) return;
    b.clear();
    spares.bytes += BlockBytes(b);
    spares.blocks.push_back(std::move(b));
}

}  // namespace

size_t SpareRowBytes() { return t_spareCells.bytes + t_spareTexts.bytes; }

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

// The rows as read. Both cells and texts go into blocks of 2 MiB that never
// move: a report of a hundred thousand lines does not copy what it has read
// each time a buffer doubles, and a new report reuses the blocks the last one
// freed. The first block grows as it fills, so a recordset of a few rows
// takes a few hundred bytes.
struct Recordset::Storage {
    static constexpr size_t kBlockCells = kHugePage / sizeof(Cell);
    static constexpr size_t kBlockText = kHugePage - 1;  // a string takes one byte more, for its end
    static constexpr size_t kFirstRows = 8;              // what the first block holds before it grows
    size_t columns = 0;
    size_t rowsPerBlock = 1;
    std::vector<CellBlock> cells;
    std::vector<TextBlock> texts;
    // The rows of a Jet file come as values, read once each by the import:
    // they are kept as they come.
    bool asValues = false;
    std::vector<std::vector<Variant>> values;

    explicit Storage(size_t n) : columns(n), rowsPerBlock(std::max<size_t>(1, kBlockCells / std::max<size_t>(1, n))) {}
    ~Storage() {
        for (auto& b : cells) KeepSpare(t_spareCells, b, kBlockCells);
        for (auto& b : texts) KeepSpare(t_spareTexts, b, kBlockText);
    }
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;
    const Cell& at(size_t row, size_t col) const { return cells[row / rowsPerBlock][(row % rowsPerBlock) * columns + col]; }
    std::string_view text(const Cell& c) const {
        return std::string_view(texts[static_cast<size_t>(c.at >> 32)]).substr(c.at & 0xFFFFFFFFu, c.size);
    }
    // The block the next row's cells go to.
    CellBlock& rowBlock() {
        if (cells.empty()) {
            cells.emplace_back();
            cells.back().reserve(std::min<size_t>(kFirstRows, rowsPerBlock) * columns);
        } else if (cells.back().size() == rowsPerBlock * columns) {
            cells.push_back(TakeSpare(t_spareCells, std::max(kBlockCells, rowsPerBlock * columns)));
            OfferHugePages(cells.back().data(), cells.back().capacity() * sizeof(Cell));
        } else if (cells.back().size() + columns > cells.back().capacity()) {
            // The first block outgrows its few rows: they move once to a
            // whole block, a spare one when there is, instead of the block
            // doubling again and again into fresh memory (a fault a page).
            CellBlock whole = TakeSpare(t_spareCells, std::max(kBlockCells, rowsPerBlock * columns));
            whole.assign(cells.back().begin(), cells.back().end());
            cells.back().swap(whole);
        }
        return cells.back();
    }
    // Where a text of n bytes goes: (block << 32) | offset.
    uint64_t place(const char* p, size_t n) {
        if (texts.empty()) {
            texts.emplace_back();
            texts.back().reserve(kFirstRows * 32);
        } else if (texts.back().size() + n > std::max(kBlockText, texts.back().capacity())) {
            texts.push_back(TakeSpare(t_spareTexts, std::max(kBlockText, n)));
            OfferHugePages(texts.back().data(), texts.back().capacity() + 1);
        } else if (texts.back().size() + n > texts.back().capacity()) {
            // The first block outgrows its start: its texts move once to a
            // whole block (a spare one when there is), at the same places.
            TextBlock whole = TakeSpare(t_spareTexts, kBlockText);
            whole.assign(texts.back());
            texts.back().swap(whole);
        }
        const uint64_t where = (static_cast<uint64_t>(texts.size() - 1) << 32) | texts.back().size();
        texts.back().append(p, n);
        return where;
    }
};

namespace {

using Cell = Recordset::Cell;
using Stored = Cell::Stored;

Cell WholeCell(Stored stored, int64_t v) {
    Cell c;
    c.stored = stored;
    c.whole = v;
    return c;
}

Cell NumberCell(Stored stored, double v) {
    Cell c;
    c.stored = stored;
    c.number = v;
    return c;
}

// A whole number as a Long when it fits, else as a Double (vb::LongOrDouble).
Cell LongOrDoubleCell(int64_t v) {
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return WholeCell(Stored::Long, v);
    return NumberCell(Stored::Double, static_cast<double>(v));
}

// Appends the values of the rows read, row after row (every row gives one
// cell per column).
class CellWriter {
public:
    explicit CellWriter(Recordset::Storage& rows) : rows_(rows) {}

    // Starts a row.
    void row() { block_ = &rows_.rowBlock(); }
    void add(const Cell& c) { block_->push_back(c); }
    void text(const char* p, size_t n) {
        Cell c;
        c.stored = Stored::String;
        c.size = static_cast<uint32_t>(n);
        c.at = rows_.place(p, n);
        block_->push_back(c);
    }
    void text(std::string_view t) { text(t.data(), t.size()); }
    // The text of column i of the current row of st ("" for Null), bytes as stored.
    void columnText(sqlite3_stmt* st, int i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        text(t ? reinterpret_cast<const char*>(t) : "", t ? static_cast<size_t>(sqlite3_column_bytes(st, i)) : 0);
    }
private:
    Recordset::Storage& rows_;
    CellBlock* block_ = nullptr;
};

// Appends the value of column i of the current row of st, read as the column's kind.
void ReadValue(CellWriter& out, sqlite3_stmt* st, int i, Kind kind) {
    const int storage = sqlite3_column_type(st, i);
    if (storage == SQLITE_NULL) return out.add(Cell{});
    const bool whole = storage == SQLITE_INTEGER;
    const bool number = whole || storage == SQLITE_FLOAT;
    switch (kind) {
        case Kind::Long:
        case Kind::Dynamic:
            if (whole) return out.add(LongOrDoubleCell(sqlite3_column_int64(st, i)));
            if (number) return out.add(NumberCell(Stored::Double, sqlite3_column_double(st, i)));
            return out.columnText(st, i);
        case Kind::Integer:
            if (whole) {
                sqlite3_int64 v = sqlite3_column_int64(st, i);
                if (v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max())
                    return out.add(WholeCell(Stored::Integer, v));
                return out.add(LongOrDoubleCell(v));
            }
            if (number) return out.add(NumberCell(Stored::Double, sqlite3_column_double(st, i)));
            return out.columnText(st, i);
        case Kind::Boolean:
            if (number) return out.add(WholeCell(Stored::Boolean, sqlite3_column_double(st, i) != 0));
            {
                const unsigned char* p = sqlite3_column_text(st, i);
                const std::string_view t(p ? reinterpret_cast<const char*>(p) : "",
                                         p ? static_cast<size_t>(sqlite3_column_bytes(st, i)) : 0);
                if (EqualsNoCase(t, "true")) return out.add(WholeCell(Stored::Boolean, 1));
                if (EqualsNoCase(t, "false")) return out.add(WholeCell(Stored::Boolean, 0));
                return out.text(t);
            }
        case Kind::Date:
            if (number) return out.add(NumberCell(Stored::Date, sqlite3_column_double(st, i)));
            {
                std::string t = ColumnText(st, i);
                if (auto d = vb::FromIso(t)) return out.add(NumberCell(Stored::Date, d->value));
                return out.text(t);
            }
        case Kind::String: return out.columnText(st, i);
        case Kind::Double:
            if (number) return out.add(NumberCell(Stored::Double, sqlite3_column_double(st, i)));
            return out.columnText(st, i);
        case Kind::Single:
            if (number) return out.add(NumberCell(Stored::Single, static_cast<float>(sqlite3_column_double(st, i))));
            return out.columnText(st, i);
        case Kind::Currency:
            if (whole) {
                sqlite3_int64 v = sqlite3_column_int64(st, i);
                if (std::llabs(v) <= std::numeric_limits<int64_t>::max() / 10000)
                    return out.add(WholeCell(Stored::Currency, v * 10000));
                return out.add(NumberCell(Stored::Double, static_cast<double>(v)));
            }
            if (number) {
                double d = sqlite3_column_double(st, i) * 10000.0;
                if (std::fabs(d) < 9.2e18) return out.add(WholeCell(Stored::Currency, std::llround(d)));
                return out.add(NumberCell(Stored::Double, sqlite3_column_double(st, i)));
            }
            return out.columnText(st, i);
    }
    out.add(Cell{});
}

// ADO type of a column without declared type, from its first value.
int32_t AdoTypeOfValue(Stored stored) {
    switch (stored) {
        case Stored::Long: return adInteger;
        case Stored::Double: return adDouble;
        default: return adVarWChar;
    }
}

// Provider properties of a recordset, reachable by name.
class RsProperty : public com::Object {
public:
    RsProperty(Ref<Recordset> rs, std::string name) : rs_(std::move(rs)), name_(std::move(name)) {}
    std::string_view ClassName() const override { return "Property"; }
    std::string_view DefaultMember() const override { return "Value"; }

protected:
    const com::DispatchTable* Table() const override {
        static const com::DispatchTable table =
            com::DispatchBuilder<RsProperty>()
                .raw("Name",
                     [](com::Object& o, com::Args& a) -> Variant {
                         com::FitArgs(a, 0, "");
                         return Variant(static_cast<RsProperty&>(o).name_);
                     })
                .raw(
                    "Value",
                    [](com::Object& o, com::Args& a) -> Variant {
                        com::FitArgs(a, 0, "");
                        auto& p = static_cast<RsProperty&>(o);
                        return p.rs_->Property(p.name_);
                    },
                    [](com::Object& o, com::Args& a, Variant& v) {
                        if (!a.empty()) com::Raise(com::err::WrongArgCount);
                        auto& p = static_cast<RsProperty&>(o);
                        p.rs_->put_Property(p.name_, v.deref());
                    })
                .build();
        return &table;
    }

private:
    Ref<Recordset> rs_;
    std::string name_;
};

class RsProperties : public com::Object {
public:
    explicit RsProperties(Ref<Recordset> rs) : rs_(std::move(rs)) {}
    std::string_view ClassName() const override { return "Properties"; }
    std::string_view DefaultMember() const override { return "Item"; }

protected:
    const com::DispatchTable* Table() const override {
        static const com::DispatchTable table =
            com::DispatchBuilder<RsProperties>()
                .raw(
                    "Item",
                    [](com::Object& o, com::Args& a) -> Variant {
                        com::FitArgs(a, 1, "");
                        if (a[0].deref().isMissing()) com::Raise(com::err::ArgNotOptional);
                        auto& p = static_cast<RsProperties&>(o);
                        return Variant(com::MakeRef<RsProperty>(p.rs_, vb::CStr(a[0].deref())));
                    },
                    [](com::Object& o, com::Args& a, Variant& v) {
                        if (a.size() != 1) com::Raise(com::err::WrongArgCount);
                        static_cast<RsProperties&>(o).rs_->put_Property(vb::CStr(a[0].deref()), v.deref());
                    })
                .build();
        return &table;
    }

private:
    Ref<Recordset> rs_;
};

}  // namespace

// ---------------------------------------------------------------- Recordset

Ref<Recordset> Recordset::New() { return com::MakeRef<Recordset>(); }
Recordset::Recordset() = default;
Recordset::~Recordset() = default;

void Recordset::requireOpen() const {
    if (!open_) RaiseAdo(adErrObjectClosed, kClosedText, kRecordsetSource);
}

void Recordset::requireCurrent() const {
    if (Eof() || Bof()) RaiseNoCurrentRecord();
}

int32_t Recordset::State() const { return open_ ? adStateOpen : adStateClosed; }

void Recordset::put_Property(const std::string& name, const Variant& value) {
    properties_[com::LowerAscii(name)] = value;
}

Variant Recordset::Property(const std::string& name) const {
    auto it = properties_.find(com::LowerAscii(name));
    return it == properties_.end() ? Variant() : it->second;
}

void Recordset::Open(const std::string& source, Ref<Connection> conn, std::vector<Variant> params) {
    if (open_) RaiseAdo(adErrObjectOpen, kOpenText, kRecordsetSource);
    source_ = source;
    conn_ = std::move(conn);
    params_ = std::move(params);
    Open();
}

void Recordset::Open() {
    if (open_) RaiseAdo(adErrObjectOpen, kOpenText, kRecordsetSource);
    // A connection whose Open failed opens again, or raises why it cannot (ado.h).
    if (conn_ && conn_->State() != adStateOpen && conn_->OpenFailure()) conn_->EnsureOpen();
    if (!conn_ || conn_->State() != adStateOpen)
        RaiseAdo(adErrInvalidConnection,
                 "The connection cannot be used to perform this operation. It is either closed or invalid in this "
                 "context.",
                 kRecordsetSource);
    readAll(source_);
}

void Recordset::readAll(const std::string& sql) {
    if (jet::Database* jetDb = jet::Find(conn_->handle().get())) {  // a Jet file reads through its provider (jet.cpp)
        jet::Result r = jet::Query(*jetDb, sql, params_);
        std::vector<Column> columns;
        for (auto& c : r.columns) columns.push_back(Column{c.name, c.declType, c.adoType});
        takeRows(std::move(columns), std::move(r.rows));
        return;
    }
    sqlite3* db = conn_->handle()->db();
    // A text of one statement comes prepared from the handle's cache.
    sqlite3_stmt* raw = conn_->handle()->Cached(sql);
    if (!raw) {  // no statement, or several
        const char* pos = sql.data();
        const char* end = sql.data() + sql.size();
        if (!PrepareNext(db, pos, end)) RaiseAdo(DB_E_NOCOMMAND, "Command text was not set for the command object.", kProviderSource);
        RaiseAdo(DB_E_ERRORSINCOMMAND, "Characters found after end of SQL statement.", kProviderSource);
    }
    ResetOnExit reset{raw};
    struct View {
        sqlite3_stmt* p;
        sqlite3_stmt* get() const { return p; }
    } st{raw};
    size_t next = 0;
    BindParameters(st.get(), params_, next);
    if (next < params_.size())
        RaiseAdo(DB_E_ERRORSINCOMMAND, "More parameter values were given than the command has parameters.",
                 kProviderSource);

    const int n = sqlite3_column_count(st.get());
    std::vector<Column> columns(static_cast<size_t>(n));
    std::vector<Kind> kinds(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(st.get(), i);
        const char* decl = sqlite3_column_decltype(st.get(), i);
        columns[i].name = name ? name : "";
        columns[i].declType = decl ? decl : "";
        kinds[i] = KindOf(decl);
        columns[i].adoType = AdoTypeOf(kinds[i]);
    }

    // Read into fresh storage: a statement that fails half-way leaves the
    // recordset as it was (closed).
    auto rows = std::make_shared<Storage>(static_cast<size_t>(n));
    CellWriter out(*rows);
    size_t count = 0;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        out.row();
        for (int i = 0; i < n; ++i) ReadValue(out, st.get(), i, kinds[i]);
        ++count;
    }
    if (rc != SQLITE_DONE) RaiseSqlite(db, sqlite3_extended_errcode(db));
    // A statement that returns no rows (an action query) leaves the recordset closed.
    if (n == 0) return;

    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        if (columns[i].adoType != 0) continue;
        columns[i].adoType = adVarWChar;
        for (size_t r = 0; r < count; ++r)
            if (const Cell& c = rows->at(r, i); c.stored != Stored::Null) {
                columns[i].adoType = AdoTypeOfValue(c.stored);
                break;
            }
    }
    rows_ = std::move(rows);
    rowCount_ = count;
    opened(std::move(columns));
}

void Recordset::takeRows(std::vector<Column> columns, std::vector<std::vector<Variant>> rows) {
    auto stored = std::make_shared<Storage>(columns.size());
    for (auto& row : rows) row.resize(columns.size(), Variant::Null());
    stored->asValues = true;
    rowCount_ = rows.size();
    stored->values = std::move(rows);
    rows_ = std::move(stored);
    opened(std::move(columns));
}

void Recordset::opened(std::vector<Column> columns) {
    columns_ = std::move(columns);
    filter_ = Variant(std::string());
    filterExpr_.reset();
    sort_.clear();
    sortKeys_.clear();
    open_ = true;
    rebuildView();
}

Variant Recordset::cellValue(size_t row, size_t col) const {
    if (rows_->asValues) return rows_->values[row][col];
    const Cell& c = rows_->at(row, col);
    switch (c.stored) {
        case Stored::Null: return Variant::Null();
        case Stored::Integer: return Variant(static_cast<int16_t>(c.whole));
        case Stored::Long: return Variant(static_cast<int32_t>(c.whole));
        case Stored::Single: return Variant(static_cast<float>(c.number));
        case Stored::Double: return Variant(c.number);
        case Stored::Currency: return Variant(com::Currency{c.whole});
        case Stored::Date: return Variant(com::Date{c.number});
        case Stored::Boolean: return Variant(c.whole != 0);
        case Stored::String: return Variant(rows_->text(c));
    }
    return Variant::Null();
}

void Recordset::Close() {
    requireOpen();
    open_ = false;
    columns_.clear();
    rows_.reset();
    rowCount_ = 0;
    view_.clear();
    pos_ = 0;
    filter_ = Variant(std::string());
    filterExpr_.reset();
    sort_.clear();
    sortKeys_.clear();
}

void Recordset::rebuildView() {
    view_.clear();
    const bool none = filter_.type() != com::VarType::String && filter_.isNumeric() &&
                      vb::CLng(filter_) != adFilterNone && vb::CLng(filter_) != 3;
    if (!none) {
        if (!filterExpr_) {
            view_.resize(rowCount_);
            for (size_t i = 0; i < rowCount_; ++i) view_[i] = i;
        } else {
            // Only the columns the filter reads become values.
            std::vector<bool> used(columns_.size(), false);
            FilterColumns(*filterExpr_, used);
            std::vector<Variant> row(columns_.size());
            for (size_t i = 0; i < rowCount_; ++i) {
                for (size_t c = 0; c < used.size(); ++c)
                    if (used[c]) row[c] = cellValue(i, c);
                if (FilterMatches(*filterExpr_, row)) view_.push_back(i);
            }
        }
    }
    if (!sortKeys_.empty()) {
        // The sort keys of the listed rows, as values, once.
        std::vector<std::vector<Variant>> keys(sortKeys_.size());
        for (size_t k = 0; k < sortKeys_.size(); ++k) {
            keys[k].resize(rowCount_);
            for (size_t i : view_) keys[k][i] = cellValue(i, static_cast<size_t>(sortKeys_[k].first));
        }
        std::stable_sort(view_.begin(), view_.end(), [&](size_t a, size_t b) {
            for (size_t k = 0; k < sortKeys_.size(); ++k) {
                int c = CompareForSort(keys[k][a], keys[k][b]);
                if (c != 0) return sortKeys_[k].second ? c > 0 : c < 0;
            }
            return false;
        });
    }
    pos_ = 0;
}

size_t Recordset::currentIndex() const {
    requireOpen();
    requireCurrent();
    return view_[static_cast<size_t>(pos_)];
}

bool Recordset::Eof() const {
    requireOpen();
    return view_.empty() || pos_ >= static_cast<long>(view_.size());
}

bool Recordset::Bof() const {
    requireOpen();
    return view_.empty() || pos_ < 0;
}

int32_t Recordset::RecordCount() const {
    requireOpen();
    return static_cast<int32_t>(view_.size());
}

void Recordset::MoveFirst() {
    requireOpen();
    if (view_.empty()) RaiseNoCurrentRecord();
    pos_ = 0;
}

void Recordset::MoveLast() {
    requireOpen();
    if (view_.empty()) RaiseNoCurrentRecord();
    pos_ = static_cast<long>(view_.size()) - 1;
}

void Recordset::MoveNext() {
    if (Eof()) RaiseNoCurrentRecord();
    ++pos_;
}

void Recordset::MovePrevious() {
    if (Bof()) RaiseNoCurrentRecord();
    --pos_;
}

int32_t Recordset::AbsolutePosition() const {
    requireOpen();
    if (view_.empty()) return adPosUnknown;
    if (pos_ < 0) return adPosBOF;
    if (pos_ >= static_cast<long>(view_.size())) return adPosEOF;
    return static_cast<int32_t>(pos_ + 1);
}

void Recordset::put_AbsolutePosition(int32_t pos) {
    requireOpen();
    if (pos < 1 || pos > static_cast<int32_t>(view_.size()))
        RaiseAdo(adErrInvalidArgument,
                 "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one "
                 "another.",
                 kRecordsetSource);
    pos_ = pos - 1;
}

Ref<Fields> Recordset::GetFields() { return Ref<Fields>(new Fields(Ref<Recordset>(this))); }

int Recordset::FieldCount() const {
    requireOpen();
    return static_cast<int>(columns_.size());
}

std::string Recordset::FieldName(int index) const {
    requireOpen();
    if (index < 0 || index >= static_cast<int>(columns_.size()))
        RaiseAdo(adErrItemNotFound, kNotFoundText, kRecordsetSource);
    return columns_[static_cast<size_t>(index)].name;
}

int Recordset::FieldIndex(std::string_view name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (EqualsNoCase(columns_[i].name, name)) return static_cast<int>(i);
    return -1;
}

Variant Recordset::Value(int index) const {
    requireOpen();
    if (index < 0 || index >= static_cast<int>(columns_.size()))
        RaiseAdo(adErrItemNotFound, kNotFoundText, kRecordsetSource);
    return cellValue(currentIndex(), static_cast<size_t>(index));
}

Variant Recordset::ValueAt(int32_t position, int col) const {
    if (!open_ || position < 0 || static_cast<size_t>(position) >= view_.size() || col < 0 ||
        col >= static_cast<int>(columns_.size()))
        return {};
    return cellValue(view_[static_cast<size_t>(position)], static_cast<size_t>(col));
}

Variant Recordset::Value(std::string_view name) const {
    requireOpen();
    int i = FieldIndex(name);
    if (i < 0) RaiseAdo(adErrItemNotFound, kNotFoundText, kRecordsetSource);
    return cellValue(currentIndex(), static_cast<size_t>(i));
}

void Recordset::put_Filter(const Variant& filter) {
    requireOpen();
    const Variant& f = filter.deref();
    std::shared_ptr<const FilterExpr> expr;
    if (f.isString()) {
        expr = ParseFilter(f.str(), *this);  // null for an empty text
    } else if (f.isNumeric() || f.isEmpty()) {
        // the numeric filter constants; rebuildView reads them from filter_
    } else {
        RaiseAdo(adErrInvalidArgument, "The Filter must be a text or one of the filter constants.",
                 kRecordsetSource);
    }
    filter_ = f.isEmpty() ? Variant(std::string()) : f;
    filterExpr_ = std::move(expr);
    rebuildView();
}

void Recordset::put_Sort(const std::string& sort) {
    requireOpen();
    sortKeys_ = ParseSort(sort, *this);
    sort_ = sort;
    rebuildView();
}

Variant Recordset::GetRows(int32_t rows) {
    requireCurrent();
    const long remaining = static_cast<long>(view_.size()) - pos_;
    const long count = rows < 0 ? remaining : std::min<long>(rows, remaining);
    const int32_t fields = static_cast<int32_t>(columns_.size());
    com::Array a({com::Array::Bound{0, fields}, com::Array::Bound{0, static_cast<int32_t>(count)}});
    for (long r = 0; r < count; ++r) {
        const size_t row = view_[static_cast<size_t>(pos_ + r)];
        for (int32_t f = 0; f < fields; ++f) a.at(f, static_cast<int32_t>(r)) = cellValue(row, static_cast<size_t>(f));
    }
    pos_ += count;
    return Variant(std::move(a));
}

// ---------------------------------------------------------------- Fields and Field

int32_t Fields::Count() const { return rs_->open_ ? static_cast<int32_t>(rs_->columns_.size()) : 0; }

Ref<Field> Fields::Item(const Variant& index) {
    rs_->requireOpen();
    const Variant& v = index.deref();
    int i = -1;
    switch (v.type()) {
        case com::VarType::Integer:
        case com::VarType::Long:
        case com::VarType::Single:
        case com::VarType::Double:
        case com::VarType::Currency: {
            double d = vb::CDbl(v);
            if (d >= 0 && d < static_cast<double>(rs_->columns_.size())) i = vb::CLng(v);
            break;
        }
        case com::VarType::String: i = rs_->FieldIndex(v.str()); break;
        default: break;
    }
    if (i < 0 || i >= static_cast<int>(rs_->columns_.size()))
        RaiseAdo(adErrItemNotFound, kNotFoundText, kRecordsetSource);
    return Ref<Field>(new Field(rs_, i));
}

std::string Field::Name() const { return rs_->FieldName(index_); }

Variant Field::Value() const {
    rs_->requireOpen();
    if (rs_->Eof() || rs_->Bof()) RaiseAdo(adErrNoCurrentRecord, kNoCurrentText, kFieldSource);
    return rs_->Value(index_);
}

int32_t Field::Type() const {
    rs_->requireOpen();
    if (index_ >= static_cast<int>(rs_->columns_.size())) RaiseAdo(adErrItemNotFound, kNotFoundText, kFieldSource);
    return rs_->columns_[static_cast<size_t>(index_)].adoType;
}

// ---------------------------------------------------------------- late binding

namespace {

template <class T, class F>
std::function<Variant(com::Object&, com::Args&)> Getter(F f) {
    return [f](com::Object& o, com::Args& a) -> Variant {
        com::FitArgs(a, 0, "");
        return com::detail::ToVariant(f(static_cast<T&>(o)));
    };
}

template <class T, class F>
std::function<void(com::Object&, com::Args&, Variant&)> Letter(F f) {
    return [f](com::Object& o, com::Args& a, Variant& v) {
        if (!a.empty()) com::Raise(com::err::WrongArgCount);
        f(static_cast<T&>(o), v.deref());
    };
}

using com::Given;

void ReadOnly(com::Object&, com::Args&, Variant&) {
    RaiseAdo(adErrFeatureNotAvailable,
             "Current Recordset does not support updating. This may be a limitation of the provider, or of the "
             "selected locktype.",
             kFieldSource);
}

}  // namespace

const com::DispatchTable* Field::Table() const {
    static const com::DispatchTable table =
        com::DispatchBuilder<Field>()
            .raw("Name", Getter<Field>([](Field& f) { return f.Name(); }))
            .raw("Value", Getter<Field>([](Field& f) { return f.Value(); }), ReadOnly)
            .raw("Type", Getter<Field>([](Field& f) { return f.Type(); }))
            .build();
    return &table;
}

const com::DispatchTable* Fields::Table() const {
    static const com::DispatchTable table = com::DispatchBuilder<Fields>()
                                                .raw("Count", Getter<Fields>([](Fields& f) { return f.Count(); }))
                                                .method("Item", &Fields::Item)
                                                .build();
    return &table;
}

const com::DispatchTable* Recordset::Table() const {
    static const com::DispatchTable table = [] {
        using R = Recordset;
        com::DispatchTable t =
            com::DispatchBuilder<Recordset>()
                .raw("ActiveConnection", Getter<R>([](R& r) { return r.ActiveConnection(); }),
                     Letter<R>([](R& r, const Variant& v) {
                         // A connection string opens a connection of the recordset's own.
                         if (v.isObject()) {
                             r.putref_ActiveConnection(com::QueryRef<Connection>(v.object()));
                         } else {
                             Ref<Connection> c = Connection::New();
                             c->Open(vb::CStr(v));
                             r.putref_ActiveConnection(c);
                         }
                     }))
                .raw("Source", Getter<R>([](R& r) { return r.Source(); }),
                     Letter<R>([](R& r, const Variant& v) { r.put_Source(vb::CStr(v)); }))
                .raw("CursorLocation", Getter<R>([](R& r) { return r.CursorLocation(); }),
                     Letter<R>([](R& r, const Variant& v) { r.put_CursorLocation(vb::CLng(v)); }))
                .raw("CursorType", Getter<R>([](R& r) { return r.CursorType(); }),
                     Letter<R>([](R& r, const Variant& v) { r.put_CursorType(vb::CLng(v)); }))
                .raw("LockType", Getter<R>([](R& r) { return r.LockType(); }),
                     Letter<R>([](R& r, const Variant& v) { r.put_LockType(vb::CLng(v)); }))
                .raw(
                    "Properties",
                    [](com::Object& o, com::Args& a) -> Variant {
                        com::FitArgs(a, 0, "");
                        return Variant(com::MakeRef<RsProperties>(Ref<Recordset>(&static_cast<R&>(o))));
                    },
                    [](com::Object& o, com::Args& a, Variant& v) {
                        // rs.Properties("Name") = value
                        if (a.size() != 1) com::Raise(com::err::WrongArgCount);
                        static_cast<R&>(o).put_Property(vb::CStr(a[0].deref()), v.deref());
                    })
                .raw("Open",
                     [](com::Object& o, com::Args& a) -> Variant {
                         // Open([Source], [ActiveConnection], [CursorType], [LockType], [Options])
                         com::FitArgs(a, 5, "");
                         auto& r = static_cast<R&>(o);
                         if (r.open_) RaiseAdo(adErrObjectOpen, kOpenText, kRecordsetSource);
                         if (Given(a[0])) r.put_Source(vb::CStr(a[0].deref()));
                         if (Given(a[1])) {
                             const Variant& c = a[1].deref();
                             if (c.isObject()) {
                                 r.putref_ActiveConnection(com::QueryRef<Connection>(c.object()));
                             } else {
                                 Ref<Connection> conn = Connection::New();
                                 conn->Open(vb::CStr(c));
                                 r.putref_ActiveConnection(conn);
                             }
                         }
                         if (Given(a[2]) && vb::CLng(a[2].deref()) != -1) r.put_CursorType(vb::CLng(a[2].deref()));
                         if (Given(a[3]) && vb::CLng(a[3].deref()) != -1) r.put_LockType(vb::CLng(a[3].deref()));
                         r.Open();
                         return Variant();
                     })
                .method("Close", &R::Close)
                .raw("State", Getter<R>([](R& r) { return r.State(); }))
                .raw("EOF", Getter<R>([](R& r) { return r.Eof(); }))
                .raw("BOF", Getter<R>([](R& r) { return r.Bof(); }))
                .raw("RecordCount", Getter<R>([](R& r) { return r.RecordCount(); }))
                .method("MoveFirst", &R::MoveFirst)
                .method("MoveNext", &R::MoveNext)
                .method("MovePrevious", &R::MovePrevious)
                .method("MoveLast", &R::MoveLast)
                .raw("AbsolutePosition", Getter<R>([](R& r) { return r.AbsolutePosition(); }),
                     Letter<R>([](R& r, const Variant& v) { r.put_AbsolutePosition(vb::CLng(v)); }))
                .raw("Fields", Getter<R>([](R& r) { return r.GetFields(); }))
                .raw("Filter", Getter<R>([](R& r) { return r.Filter(); }),
                     Letter<R>([](R& r, const Variant& v) { r.put_Filter(v); }))
                .raw("Sort", Getter<R>([](R& r) { return r.Sort(); }),
                     Letter<R>([](R& r, const Variant& v) { r.put_Sort(vb::CStr(v)); }))
                .raw("GetRows",
                     [](com::Object& o, com::Args& a) -> Variant {
                         // GetRows([Rows], [Start], [Fields]): only Rows is taken.
                         com::FitArgs(a, 3, "");
                         if (Given(a[1]) || Given(a[2]))
                             RaiseAdo(adErrInvalidArgument, "GetRows takes only the Rows argument.",
                                      kRecordsetSource);
                         return static_cast<R&>(o).GetRows(Given(a[0]) ? vb::CLng(a[0].deref()) : -1);
                     })
                .build();
        // Set rs.ActiveConnection = conn (or Nothing)
        t.Add("ActiveConnection").set = [](com::Object& o, com::Args& a, Variant& v) {
            if (!a.empty()) com::Raise(com::err::WrongArgCount);
            const Variant& d = v.deref();
            static_cast<R&>(o).putref_ActiveConnection(d.isObject() ? com::QueryRef<Connection>(d.object())
                                                                    : Ref<Connection>());
        };
        return t;
    }();
    return &table;
}

}  // namespace ado

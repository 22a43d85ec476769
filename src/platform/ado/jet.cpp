// The read-only Jet provider: the file header (format, password), the
// statements it runs, and the rows of a table decoded from libmdb's pages.
#include "ado/jet.h"

#include <sqlite3.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// glib and iconv come before mdbtools.h, which would otherwise include them
// inside its extern "C" block (glib's C++ templates cannot have C linkage).
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>

#include "ado/ado_internal.h"
#include "vb/datetime.h"
#include "vb/textfile.h"

namespace ado::jet {

namespace {

constexpr const char* kJetSource = "Quillaros Jet Provider";

// ADO type numbers the SQLite side has no use for.
constexpr int32_t adUnsignedTinyInt = 17;
constexpr int32_t adBinary = 128;
constexpr int32_t adWChar = 130;
constexpr int32_t adGUID = 72;
constexpr int32_t adNumeric = 131;
constexpr int32_t adLongVarWChar = 203;
constexpr int32_t adVarBinary = 204;
constexpr int32_t adLongVarBinary = 205;

constexpr size_t kHeaderBytes = 0x100;
constexpr unsigned char kMagic[] = {0x00, 0x01, 0x00, 0x00, 'S', 't', 'a', 'n', 'd', 'a',
                                    'r',  'd',  ' ',  'J',  'e', 't', ' ', 'D', 'B', 0x00};
constexpr int kRowOffsetMask = 0x1fff;
constexpr int kRowDeleted = 0x4000;

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
template <class T>
T Raw(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);  // the files are little-endian, as is every machine we run on
    return v;
}

[[noreturn]] void Unrecognized(const std::string& path) {
    RaiseAdo(E_FAIL, "Unrecognized database format '" + path + "'.", kJetSource);
}

[[noreturn]] void Damaged(const std::string& path, const std::string& what) {
    RaiseAdo(E_FAIL, "The database '" + path + "' is damaged or incomplete: " + what + ".", kJetSource);
}

// ---------------------------------------------------------------- texts

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 code units to UTF-8; a lone surrogate becomes U+FFFD.
class Utf16ToUtf8 {
public:
    explicit Utf16ToUtf8(std::string& out) : out_(out) {}
    ~Utf16ToUtf8() { Flush(); }
    void Put(uint16_t u) {
        if (u >= 0xD800 && u <= 0xDBFF) {
            Flush();
            high_ = u;
            return;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            if (high_) {
                AppendUtf8(out_, 0x10000 + ((high_ - 0xD800) << 10) + (u - 0xDC00));
                high_ = 0;
            } else {
                AppendUtf8(out_, 0xFFFD);
            }
            return;
        }
        Flush();
        AppendUtf8(out_, u);
    }

private:
    void Flush() {
        if (high_) AppendUtf8(out_, 0xFFFD);
        high_ = 0;
    }
    std::string& out_;
    uint16_t high_ = 0;
};

// A Text or Memo value as stored: Jet 4 keeps UCS-2, two bytes a character,
// or compressed: a leading FF FE, then runs of one byte a character (U+0001
// to U+00FF), a 0x00 byte switching between one-byte and two-byte runs.
// Hands each UTF-16 unit to `put`, and says whether the bytes are what a
// Jet 4 writer writes: false for an odd number of bytes without the marker,
// and for a two-byte run that ends in half a character (a row whose places
// of its variable columns moved by a byte leaves texts of such forms, each
// read as text would drop or take a stray byte).
template <class Put>
bool ForEachUnit(const unsigned char* p, size_t n, Put&& put) {
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        bool compressed = true;
        for (size_t i = 2; i < n;) {
            if (p[i] == 0x00) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                put(p[i]);
                ++i;
            } else {
                if (i + 1 >= n) return false;
                put(Le16(p + i));
                i += 2;
            }
        }
        return true;
    }
    if (n % 2 != 0) return false;
    for (size_t i = 0; i < n; i += 2) put(Le16(p + i));
    return true;
}

// A text's length in characters (UTF-16 units, as its column counts them);
// nullopt when its bytes are not what Jet 4 writes (ForEachUnit).
std::optional<size_t> TextLength(const unsigned char* p, size_t n) {
    size_t units = 0;
    if (!ForEachUnit(p, n, [&](uint16_t) { ++units; })) return std::nullopt;
    return units;
}

// A text as UTF-8; nullopt when its bytes are not what Jet 4 writes
// (ForEachUnit).
std::optional<std::string> DecodeText(const unsigned char* p, size_t n) {
    // One object returned on every path, so that it is built in place.
    std::optional<std::string> out(std::in_place);
    out->reserve(n);
    bool whole;
    {
        Utf16ToUtf8 sink(*out);  // flushes a last lone surrogate when it goes, before `out` is returned
        whole = ForEachUnit(p, n, [&](uint16_t u) { sink.Put(u); });
    }
    if (!whole) out.reset();
    return out;
}

// ---------------------------------------------------------------- header

// RC4, which masks part of the header page.
void Rc4(const unsigned char* key, size_t keyLen, unsigned char* data, size_t n) {
    unsigned char s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keyLen]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (size_t k = 0, i = 0, j = 0; k < n; ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[k] ^= s[(s[i] + s[j]) & 0xFF];
    }
}

struct Header {
    bool jet4 = false;
    size_t pageSize = 0;
    std::string password;  // UTF-8; empty when the file has none
};

std::optional<Header> ParseHeader(const unsigned char* page, size_t n) {
    if (n < kHeaderBytes || std::memcmp(page, kMagic, sizeof kMagic) != 0) return std::nullopt;
    const uint32_t version = Le32(page + 0x14);
    if (version > 1) return std::nullopt;  // the Access 2007 and later formats are not Jet 3/4
    Header h;
    h.jet4 = version == 1;
    h.pageSize = h.jet4 ? 4096 : 2048;

    // The bytes from 0x18 are masked with RC4 under a fixed key.
    unsigned char head[kHeaderBytes];
    std::memcpy(head, page, kHeaderBytes);
    static const unsigned char key[] = {0xC7, 0xDA, 0x39, 0x6B};
    Rc4(key, sizeof key, head + 0x18, 126);

    if (h.jet4) {
        // Twenty UCS-2 characters at 0x42, further masked with the whole part
        // of the creation date kept at 0x72.
        const double created = Raw<double>(head + 0x72);
        const int32_t whole = std::isfinite(created) && std::fabs(created) < 2e9 ? static_cast<int32_t>(created) : 0;
        unsigned char mask[4];
        std::memcpy(mask, &whole, 4);
        std::string pw;
        {
            Utf16ToUtf8 sink(pw);
            for (int i = 0; i < 20; ++i) {
                const unsigned char lo = head[0x42 + 2 * i] ^ mask[(2 * i) % 4];
                const unsigned char hi = head[0x43 + 2 * i] ^ mask[(2 * i + 1) % 4];
                const uint16_t u = static_cast<uint16_t>(lo | (hi << 8));
                if (u == 0) break;
                sink.Put(u);
            }
        }
        h.password = std::move(pw);
    } else {
        std::string bytes;
        for (int i = 0; i < 20 && head[0x42 + i] != 0; ++i) bytes += static_cast<char>(head[0x42 + i]);
        h.password = vb::FromCp1252(bytes);
    }
    return h;
}

// The first `n` bytes of the file at `path` as FileStart reads them, but a
// file that cannot be opened or read raises the system's cause: such a file
// may well be a Jet database, and is never told as one of another format.
std::string ReadableStart(const std::string& path, size_t n) {
    const FileHead head = ReadFileHead(path, n);
    switch (head.kind) {
        case FileHead::Kind::Read: return head.bytes;
        case FileHead::Kind::CannotOpen: RaiseUnreadable(path, false, head.error, kJetSource);
        case FileHead::Kind::CannotRead: RaiseUnreadable(path, true, head.error, kJetSource);
        default: return {};
    }
}

// Reads the header page; nullopt when the file is not a Jet 3/4 database.
// A file that cannot be opened or read raises its cause (ReadableStart).
std::optional<Header> ReadHeader(const std::string& path) {
    const std::string page = ReadableStart(path, kHeaderBytes);
    return ParseHeader(reinterpret_cast<const unsigned char*>(page.data()), page.size());
}

bool SamePassword(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// ---------------------------------------------------------------- statements

struct Statement {
    std::string table;
    std::vector<std::string> columns;                  // empty: every column
    std::vector<std::pair<std::string, bool>> order;  // column, descending
};

class Parser {
public:
    explicit Parser(const std::string& sql) : s_(sql) {}

    Statement Parse() {
        Statement st;
        Expect("select");
        if (Peek() == "*") {
            Next();
        } else {
            do st.columns.push_back(ColumnRef()); while (Accept(","));
        }
        Expect("from");
        st.table = Name();
        if (Accept("order")) {
            Expect("by");
            do {
                std::string col = ColumnRef();
                bool desc = false;
                if (Accept("desc")) desc = true;
                else Accept("asc");
                st.order.emplace_back(std::move(col), desc);
            } while (Accept(","));
        }
        while (Accept(";")) {
        }
        if (!Peek().empty()) Fail();
        return st;
    }

private:
    [[noreturn]] void Fail() {
        RaiseAdo(DB_E_ERRORSINCOMMAND,
                 "Syntax error in query. The Jet provider runs only \"SELECT * | <columns> FROM <table> "
                 "[ORDER BY <columns>]\".",
                 kJetSource);
    }
    void SkipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
            ++pos_;
    }
    static bool WordChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               (static_cast<unsigned char>(c) >= 0x80);
    }
    // The next token, lower case for words ("" at the end); "[name]" keeps its brackets.
    std::string Token(size_t& end) {
        size_t p = pos_;
        while (p < s_.size() && (s_[p] == ' ' || s_[p] == '\t' || s_[p] == '\r' || s_[p] == '\n')) ++p;
        if (p >= s_.size()) {
            end = p;
            return {};
        }
        if (s_[p] == '[') {
            size_t close = s_.find(']', p + 1);
            if (close == std::string::npos) Fail();
            end = close + 1;
            return s_.substr(p, end - p);
        }
        if (WordChar(s_[p])) {
            size_t q = p;
            while (q < s_.size() && WordChar(s_[q])) ++q;
            end = q;
            return s_.substr(p, q - p);
        }
        end = p + 1;
        return std::string(1, s_[p]);
    }
    std::string Peek() {
        size_t end;
        return com::LowerAscii(Token(end));
    }
    std::string Next() {
        size_t end;
        std::string t = Token(end);
        pos_ = end;
        return t;
    }
    bool Accept(const char* word) {
        if (Peek() != word) return false;
        Next();
        return true;
    }
    void Expect(const char* word) {
        if (!Accept(word)) Fail();
    }
    std::string Name() {
        std::string t = Next();
        if (t.empty()) Fail();
        if (t.front() == '[') return t.substr(1, t.size() - 2);
        if (!WordChar(t.front())) Fail();
        return t;
    }
    // [table.]column: the column's name.
    std::string ColumnRef() {
        std::string name = Name();
        if (Peek() == ".") {
            Next();
            name = Name();
        }
        return name;
    }

    const std::string& s_;
    size_t pos_ = 0;
};

// ---------------------------------------------------------------- tables

struct ColumnInfo {
    Column column;
    int type = 0;  // libmdb's column type
    int scale = 0;
};

ColumnInfo Describe(const MdbColumn* c) {
    ColumnInfo info;
    info.column.name = c->name;
    info.type = c->col_type;
    info.scale = c->col_scale;
    auto set = [&](const char* decl, int32_t ado) {
        info.column.declType = decl;
        info.column.adoType = ado;
    };
    switch (c->col_type) {
        case MDB_BOOL: set("YESNO", adBoolean); break;
        case MDB_BYTE: set("BYTE", adUnsignedTinyInt); break;
        case MDB_INT: set("SHORT", adSmallInt); break;
        case MDB_LONGINT: set("LONG", adInteger); break;
        case MDB_MONEY: set("CURRENCY", adCurrency); break;
        case MDB_FLOAT: set("SINGLE", adSingle); break;
        case MDB_DOUBLE: set("DOUBLE", adDouble); break;
        case MDB_DATETIME: set("DATETIME", adDate); break;
        case MDB_TEXT: set("TEXT", c->is_fixed ? adWChar : adVarWChar); break;
        case MDB_MEMO: set("MEMO", adLongVarWChar); break;
        case MDB_OLE: set("OLEOBJECT", adLongVarBinary); break;
        case MDB_REPID: set("GUID", adGUID); break;
        case MDB_NUMERIC: set("NUMERIC", adNumeric); break;
        default: set("BINARY", c->is_fixed ? adBinary : adVarBinary); break;
    }
    return info;
}

// The size of a value of a column of `type`: the fixed types' own, 0 for
// the variable ones (texts, binary, long values); nullopt for a type the
// reader does not know.
std::optional<size_t> TypeSize(unsigned type) {
    switch (type) {
        case MDB_BOOL:
        case MDB_BYTE: return 1;
        case MDB_INT: return 2;
        case MDB_LONGINT:
        case MDB_FLOAT: return 4;
        case MDB_MONEY:
        case MDB_DOUBLE:
        case MDB_DATETIME: return 8;
        case MDB_REPID: return 16;
        case MDB_NUMERIC: return 17;
        case MDB_BINARY:
        case MDB_TEXT:
        case MDB_OLE:
        case MDB_MEMO: return 0;
        default: return std::nullopt;
    }
}

// A table's columns as its definition lays out their values in a row.
struct ColumnShape {
    unsigned type = 0;
    size_t size = 0;    // as the definition declares it
    size_t offset = 0;  // a fixed column: where it lies among the fixed bytes
    size_t var = 0;     // a variable column: its place among the variable ones
    bool fixed = false;
    bool present = false;  // false for the number of a deleted column
};

struct TableShape {
    // By their numbers in the rows, as many as the table ever had (a
    // deleted column keeps its number, unused, and its place in the rows).
    std::vector<ColumnShape> columns;
    size_t slots = 0;  // places of variable columns, deleted ones included
    // For a row holding the first k columns (by number, k = 0 to all of
    // them): where the fixed bytes of its columns end, the count of columns
    // before them included; whether all k are the table's (none deleted),
    // when those bytes end its fixed part; and the fewest and most variable
    // columns it can hold.
    std::vector<size_t> fixedEnd, fewestVars, mostVars;
    std::vector<bool> whole;
    // libmdb takes a row's fixed columns to be the table's first ones by
    // number, as many as the row holds columns that are not variable (its
    // count of columns less its count of variable ones), and takes each
    // whole from where its column lies, a Yes/No one too: for the first n,
    // where the last of their bytes ends (n = 0 to all of them).
    std::vector<size_t> fixedReadEnd;
};

// How the rows of a table lay out their values (TableShape), from its
// columns by number (as many as the table has had, a deleted one's number
// not present) and its count of places of variable columns, deleted ones
// included: both checked against each other (CheckDefinition).
TableShape RowLayout(std::vector<ColumnShape> columns, size_t slots) {
    TableShape shape;
    shape.columns = std::move(columns);
    shape.slots = slots;
    const size_t maxCols = shape.columns.size();
    // What a row holding the first k columns holds: the fixed bytes of
    // those it has; a variable place for each of its variable columns and
    // for those deleted among its first k that were variable, and none for
    // the columns after them (added later, their places come after).
    shape.fixedEnd.push_back(2);  // a row begins with its count of columns
    shape.fewestVars.push_back(0);
    shape.whole.push_back(true);
    for (size_t k = 1; k <= maxCols; ++k) {
        const ColumnShape& col = shape.columns[k - 1];
        size_t end = shape.fixedEnd.back(), fewest = shape.fewestVars.back();
        if (col.present && col.fixed && col.type != MDB_BOOL) end = std::max(end, 2 + col.offset + col.size);
        if (col.present && !col.fixed) fewest = std::max(fewest, col.var + 1);
        shape.fixedEnd.push_back(end);
        shape.fewestVars.push_back(fewest);
        shape.whole.push_back(shape.whole.back() && col.present);
    }
    shape.mostVars.assign(maxCols + 1, slots);
    size_t later = slots;  // the first place of the variable columns numbered k and after
    for (size_t k = maxCols + 1; k-- > 0;) {
        if (k < maxCols && shape.columns[k].present && !shape.columns[k].fixed)
            later = std::min(later, shape.columns[k].var);
        shape.mostVars[k] = std::min(later, k);
    }
    shape.fixedReadEnd.push_back(0);
    for (const ColumnShape& col : shape.columns)
        if (col.present && col.fixed)
            shape.fixedReadEnd.push_back(std::max(shape.fixedReadEnd.back(), 2 + col.offset + col.size));
    size_t fixedCols = 0;
    for (size_t k = 0; k <= maxCols; ++k) {
        if (k > 0 && shape.columns[k - 1].present && shape.columns[k - 1].fixed) ++fixedCols;
        shape.mostVars[k] = std::min(shape.mostVars[k], k - fixedCols);
    }
    return shape;
}

class TableDef {
public:
    explicit TableDef(MdbTableDef* t) : t_(t) {}
    ~TableDef() {
        if (t_) mdb_free_tabledef(t_);
    }
    TableDef(TableDef&& other) noexcept : t_(std::exchange(other.t_, nullptr)) {}
    TableDef(const TableDef&) = delete;
    TableDef& operator=(const TableDef&) = delete;
    MdbTableDef* get() const { return t_; }

private:
    MdbTableDef* t_;
};

}  // namespace

// ---------------------------------------------------------------- Database

// Closes a libmdb handle on every path, a constructor that throws included.
struct MdbCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};

// A page of the file read with our own descriptor, for checking the
// structures that libmdb would otherwise trust; only the pages the file held
// when it was opened are read. A file whose header gives
// its pages a key (`key` not 0) has every page after the header encrypted:
// each is decrypted as libmdb decrypts it (RC4 under the key XOR the page's
// number), so that the checks see the bytes libmdb reads.
class PageReader {
public:
    PageReader(const std::string& path, size_t pageSize, size_t pages, uint32_t key)
        : pageSize_(pageSize), pages_(pages), key_(key) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) openError_ = errno;
    }
    ~PageReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;
    // The system's error number when the file could not be opened, else 0.
    int OpenError() const { return openError_; }
    // False for a page outside the file.
    bool Read(size_t page, std::vector<unsigned char>& out) const {
        out.assign(pageSize_, 0);
        if (fd_ < 0 || page >= pages_) return false;
        const ssize_t n = ::pread(fd_, out.data(), pageSize_, static_cast<off_t>(page * pageSize_));
        if (n != static_cast<ssize_t>(pageSize_)) return false;
        if (key_ != 0 && page != 0) {
            const uint32_t pageKey = key_ ^ static_cast<uint32_t>(page);
            unsigned char key[4];
            std::memcpy(key, &pageKey, sizeof key);  // little-endian, as libmdb takes it
            Rc4(key, sizeof key, out.data(), pageSize_);
        }
        return true;
    }

private:
    int fd_ = -1;
    int openError_ = 0;
    size_t pageSize_, pages_;
    uint32_t key_;
};

class Database {
public:
    Database(const std::string& path, const std::string& password);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Result Run(const std::string& sql, const std::vector<Variant>& params);
    // The columns of a table, in their order, from its definition (checked
    // as before any read), without reading its rows.
    std::vector<Column> Columns(const std::string& table);

private:
    // Reads a table's definition after checking it (CheckDefinition) and
    // the description of its columns; raises for a damaged one.
    TableDef ReadDefinition(MdbCatalogEntry* entry, std::vector<ColumnInfo>& columns);
    // Every column and row of a table, each value decoded, in stored order.
    std::vector<std::vector<Variant>> ReadTable(MdbCatalogEntry* entry, std::vector<ColumnInfo>& columns);
    // Reads the rows of a table after checking its definition, handing each
    // row's fields to `row` with the number of rows the definition counts
    // (at most MaxRows()); returns the number of rows read, which must be
    // that number.
    size_t ScanTable(MdbCatalogEntry* entry, std::vector<ColumnInfo>& columns,
                     const std::function<void(const MdbField* fields, size_t counted)>& row);
    // Checks the definition of the table on page `page` (its pages, counts,
    // column entries and names, and the maps of its pages) before libmdb
    // reads it, and returns how its rows lay out their values: libmdb
    // trusts every count, number and pointer it finds there.
    TableShape CheckDefinition(unsigned long page, const std::string& table) const;
    // Checks that every page a table's map of its pages names is a page of
    // that table's rows (`definition`, the page of its definition) inside
    // the file: libmdb reads each of them by itself as it walks the table.
    void CheckMappedPages(const std::vector<unsigned char>& map, unsigned long definition,
                          const std::string& table) const;
    // Checks the rows of the data page libmdb holds (`page`) where its table
    // of rows says they lie: each inside the page, after the page's head and
    // that table, and below the one before it, so that no two share a byte.
    void CheckRowsOfPage(const unsigned char* page) const;
    // Checks that the row of `size` bytes at `row` lays out its values as the
    // table being read does (shape_), before libmdb takes it apart: its count
    // of columns, its bits of Nulls, and where each variable column lies.
    void CheckRow(const unsigned char* row, size_t size) const;
    // Reads the catalog, the table MSysObjects, as every table is read, and
    // takes from its rows the tables the file holds.
    void ReadCatalog();
    // Checks that `pgRow` (page << 8 | row) names a row of a data page inside
    // the file (of a page of long values, for `longValue`) and returns its
    // bytes; `subject` names what points there, for messages.
    std::vector<unsigned char> RowAt(uint32_t pgRow, const std::string& subject, bool longValue) const;
    // The most rows a table can hold in a file of this size.
    size_t MaxRows() const;
    // Where the rows of a data page of `rows` rows may begin: after its
    // head and its table of where each row begins.
    size_t RowsStart(size_t rows) const { return mdb_->fmt->row_count_offset + 2 + 2 * rows; }
    Variant Decode(const ColumnInfo& col, const MdbField& f);
    // A Text or Memo value of the table being read as UTF-8; one whose bytes
    // are not what Jet 4 writes is damage (ForEachUnit).
    std::string Text(const unsigned char* p, size_t n) const;
    // The whole value of a Memo or OLE field, from its 12-byte descriptor;
    // the rows it is kept in are walked as they are read (see there).
    std::string LongValue(const unsigned char* p, size_t n);

    std::string path_;
    Header header_;
    size_t pages_ = 0;
    std::unique_ptr<PageReader> file_;
    std::unique_ptr<MdbHandle, MdbCloser> handle_;
    MdbHandle* mdb_ = nullptr;  // handle_, for short
    // The tables the catalog lists; ours, not libmdb's list (which is never
    // read).
    std::vector<std::unique_ptr<MdbCatalogEntry>> tables_;
    std::string reading_;  // the table being read, for messages
    TableShape shape_;     // how its rows lay out their values
    // The rows of the pages of long values (page << 8 | row) that the long
    // values of the table being read have taken; sized when first needed.
    std::vector<bool> taken_;
};

Database::Database(const std::string& path, const std::string& password) : path_(path) {
    std::optional<Header> h = ReadHeader(path);
    if (!h) Unrecognized(path);
    header_ = std::move(*h);
    // The earlier versions wrote Jet 4 files (Access 2000), and the rows are
    // checked as Jet 4 lays them out; a Jet 3 file is not read.
    if (!header_.jet4) Unrecognized(path);
    if (!header_.password.empty() && !SamePassword(header_.password, password))
        RaiseAdo(DB_SEC_E_AUTH_FAILED, "Not a valid password.", kJetSource);

    // A Jet file is whole pages: the header, the space map and the catalog at least.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) Unrecognized(path);
    const auto size = static_cast<size_t>(st.st_size);
    if (size % header_.pageSize != 0 || size / header_.pageSize < 3)
        Damaged(path, "the file does not hold whole pages");
    pages_ = size / header_.pageSize;

    errno = 0;
    handle_.reset(mdb_open(path.c_str(), MDB_NOFLAGS));
    mdb_ = handle_.get();
    if (!mdb_) {
        // Its header was read above: libmdb failing to open the file is the
        // system refusing it (no descriptor left, say), not another format.
        if (errno != 0) RaiseUnreadable(path, false, errno, kJetSource);
        Unrecognized(path);
    }
    if (static_cast<size_t>(mdb_->fmt->pg_size) != header_.pageSize) Unrecognized(path);
    // The pages are read with the key libmdb takes from the header, as
    // libmdb reads them (it has read only the header so far).
    file_ = std::make_unique<PageReader>(path, header_.pageSize, pages_, mdb_->f->db_key);
    if (file_->OpenError() != 0) RaiseUnreadable(path, false, file_->OpenError(), kJetSource);
    ReadCatalog();
}

size_t Database::MaxRows() const {
    // Each row of a data page takes two bytes of the page's row table, and
    // libmdb reads at most 1001 rows of a page.
    const size_t perPage = std::min<size_t>(1001, (header_.pageSize - mdb_->fmt->row_count_offset - 2) / 2);
    return pages_ * perPage;
}

std::vector<unsigned char> Database::RowAt(uint32_t pgRow, const std::string& subject, bool longValue) const {
    const size_t page = pgRow >> 8;
    const unsigned row = pgRow & 0xFF;
    std::vector<unsigned char> buf;
    const size_t size = header_.pageSize;
    const size_t rco = mdb_->fmt->row_count_offset;
    if (page == 0 || !file_->Read(page, buf) || buf[0] != MDB_PAGE_DATA)
        Damaged(path_, subject + " points outside the file");
    // A page of long values is a data page owned by no table: "LVAL" where
    // a table's data page names its definition's page.
    if (longValue && std::memcmp(buf.data() + 4, "LVAL", 4) != 0)
        Damaged(path_, subject + " points to a page that holds no long values");
    const size_t rows = Le16(buf.data() + rco);
    if (row >= rows || rco + 4 + row * 2 > size) Damaged(path_, subject + " points outside the file");
    const size_t start = Le16(buf.data() + rco + 2 + row * 2) & kRowOffsetMask;
    const size_t end = row == 0 ? size : (Le16(buf.data() + rco + row * 2) & kRowOffsetMask);
    if (start < RowsStart(rows) || start >= end || end > size) Damaged(path_, subject + " is broken");
    return std::vector<unsigned char>(buf.begin() + static_cast<std::ptrdiff_t>(start),
                                      buf.begin() + static_cast<std::ptrdiff_t>(end));
}

void Database::ReadCatalog() {
    // The catalog is the table MSysObjects, defined on page 2. libmdb's own
    // reading of it (mdb_read_catalog) trusts whatever the catalog's
    // definition and rows say, and follows and parses each table's
    // properties (LvProp) on its own; so it is never called. The catalog is
    // read here as every table is, after its definition is checked and with
    // each row whole (its long values walked as any other), and the tables
    // are its rows of type 1: the name, and the page of the definition in
    // the lower 24 bits of the Id. Nothing else of an entry is used. The
    // catalog lists itself; it names no table twice (Jet's names are unique
    // whatever their case), and no two tables share a definition.
    MdbCatalogEntry objects{};
    objects.mdb = mdb_;
    objects.object_type = MDB_TABLE;
    objects.table_pg = 2;
    std::snprintf(objects.object_name, sizeof objects.object_name, "%s", "MSysObjects");
    std::vector<ColumnInfo> columns;
    const std::vector<std::vector<Variant>> rows = ReadTable(&objects, columns);
    const auto damaged = [&](const std::string& what) {
        Damaged(path_, "the list of tables (table 'MSysObjects') " + what);
    };
    const auto column = [&](const char* name, int kind) {
        size_t found = columns.size();  // names are unique (CheckDefinition)
        for (size_t i = 0; i < columns.size(); ++i)
            if (EqualsNoCase(columns[i].column.name, name)) found = i;
        if (found == columns.size() || columns[found].type != kind)
            damaged("has no column " + std::string(name) + " of the kind expected");
        return found;
    };
    const size_t id = column("Id", MDB_LONGINT), name = column("Name", MDB_TEXT), type = column("Type", MDB_INT);
    bool listsItself = false;
    std::unordered_set<std::string> names;  // in lower case
    std::unordered_set<unsigned long> definitions;
    for (const std::vector<Variant>& row : rows) {
        const Variant& kind = row[type];
        if (kind.type() != com::VarType::Integer || kind.integer() != MDB_TABLE) continue;
        const Variant &number = row[id], &named = row[name];
        if (number.type() != com::VarType::Long || named.type() != com::VarType::String || named.str().empty() ||
            named.str().size() >= sizeof(MdbCatalogEntry::object_name))
            damaged("has a table without a name or a definition");
        const std::string& table = named.str();
        if (!names.insert(com::LowerAscii(table)).second) damaged("names table '" + table + "' twice");
        auto entry = std::make_unique<MdbCatalogEntry>();
        entry->mdb = mdb_;
        entry->object_type = MDB_TABLE;
        entry->table_pg = static_cast<uint32_t>(number.lng()) & 0x00FFFFFF;
        if (!definitions.insert(entry->table_pg).second)
            damaged("gives table '" + table + "' the definition of another");
        std::memcpy(entry->object_name, table.data(), table.size());
        if (EqualsNoCase(table, "MSysObjects") && entry->table_pg == objects.table_pg) listsItself = true;
        tables_.push_back(std::move(entry));
    }
    if (!listsItself) damaged("is missing");
}

void Database::CheckMappedPages(const std::vector<unsigned char>& map, unsigned long definition,
                                const std::string& table) const {
    auto damaged = [&](const std::string& what) { Damaged(path_, "the definition of table '" + table + "' " + what); };
    // The pages whose bits are set in `n` bytes of bits, the first bit for
    // page `first`: each must be a page of the table's rows. libmdb reads
    // every page the map names; one of another kind or of another table it
    // would skip with a warning on standard error.
    std::vector<unsigned char> buf;
    auto check = [&](const unsigned char* bits, size_t n, uint64_t first) {
        for (size_t byte = 0; byte < n; ++byte) {
            if (bits[byte] == 0) continue;
            for (unsigned bit = 0; bit < 8; ++bit) {
                if (!((bits[byte] >> bit) & 1)) continue;
                const uint64_t page = first + byte * 8 + bit;
                if (!file_->Read(page, buf)) damaged("has a map of pages outside the file");
                if (buf[0] != MDB_PAGE_DATA || Le32(buf.data() + 4) != definition)
                    damaged("has a map naming page " + std::to_string(page) + ", which holds none of its rows");
            }
        }
    };
    if (map[0] == 0) {
        // The first page's number, then a bit for it and each page after it.
        check(map.data() + 5, map.size() - 5, Le32(map.data() + 1));
    } else if (map[0] == 1) {
        // The numbers of the pages holding the bits (0 for none), each for
        // as many pages as its bits, after a 4-byte head.
        const size_t perPage = (header_.pageSize - 4) * 8;
        std::vector<unsigned char> bits;
        for (size_t i = 0; 1 + 4 * i + 4 <= map.size(); ++i) {
            const uint32_t page = Le32(map.data() + 1 + 4 * i);
            if (page == 0) continue;
            if (!file_->Read(page, bits)) damaged("has a map of pages outside the file");
            check(bits.data() + 4, header_.pageSize - 4, static_cast<uint64_t>(i) * perPage);
        }
    } else {
        // libmdb would read every page from the table's first to past the end.
        damaged("has a map of pages of an unknown kind");
    }
}

TableShape Database::CheckDefinition(unsigned long page, const std::string& table) const {
    const MdbFormatConstants& fmt = *mdb_->fmt;
    const size_t size = header_.pageSize;
    auto damaged = [&](const std::string& what) { Damaged(path_, "the definition of table '" + table + "' " + what); };
    if (page == 0) damaged("points to the file's header");

    // The definition, as libmdb reads it: the first page whole, then the
    // pages chained from offset 4, each without its 8-byte head.
    std::vector<unsigned char> def, buf;
    std::vector<bool> seen(pages_, false);
    for (size_t pg = page; pg != 0;) {
        if (!file_->Read(pg, buf) || seen[pg]) damaged("runs outside the file");
        seen[pg] = true;
        if (buf[0] != MDB_PAGE_TABLE) damaged("is not on a definition page");
        def.insert(def.end(), buf.begin() + (def.empty() ? 0 : 8), buf.end());
        pg = Le32(buf.data() + 4);
    }
    const unsigned char* d = def.data();
    const size_t rows = Le32(d + fmt.tab_num_rows_offset);
    const size_t cols = Le16(d + fmt.tab_num_cols_offset);
    const size_t slots = Le16(d + fmt.tab_num_cols_offset - 2);
    const size_t maxCols = Le16(d + fmt.tab_num_cols_offset - 4);
    const size_t realIndexes = Le32(d + fmt.tab_num_ridxs_offset);
    if (rows > MaxRows())
        damaged("counts " + std::to_string(rows) + " rows, more than the file can hold");
    if (cols == 0 || cols > maxCols || maxCols > MDB_MAX_COLS || slots > maxCols)
        damaged("has an impossible number of columns");
    if (realIndexes > def.size() / fmt.tab_ridx_entry_size) damaged("has an impossible number of indexes");

    // The column entries, then the column names, all inside the definition.
    // Every column is of a kind the reader knows, and has a form of its
    // kind: a number, a date or a Yes/No among a row's fixed bytes, of its
    // kind's size; a long value among its variable ones; a text or binary
    // value of at most 255 characters, among either (Jet keeps a CHAR(n)
    // text among the fixed bytes, n characters long). A deleted column
    // keeps its place (its number, its place among the variable columns,
    // its fixed bytes, and its value in the rows written before), so the
    // numbers run below the most columns the table has had, with gaps; the
    // variable ones have places of their own below the definition's count
    // of them; the fixed ones lie apart from each other (a Yes/No column is
    // its bit of Nulls alone, and has no bytes).
    size_t pos = fmt.tab_cols_start_offset + realIndexes * fmt.tab_ridx_entry_size;
    if (pos + cols * fmt.tab_col_entry_size > def.size()) damaged("is cut short");
    std::vector<ColumnShape> columns(maxCols);
    std::vector<bool> slotTaken(slots, false);
    std::vector<std::pair<size_t, size_t>> fixedBytes;  // where each fixed column's bytes begin and end
    for (size_t i = 0; i < cols; ++i, pos += fmt.tab_col_entry_size) {
        const unsigned char* c = d + pos;
        const size_t number = Le16(c + fmt.col_num_offset);
        if (number >= maxCols || columns[number].present) damaged("numbers its columns wrongly");
        ColumnShape& col = columns[number];
        col.present = true;
        col.type = c[0];
        col.fixed = (c[fmt.col_flags_offset] & 0x01) != 0;
        col.size = Le16(c + fmt.col_size_offset);
        col.offset = Le16(c + fmt.tab_col_offset_fixed);
        col.var = Le16(c + fmt.tab_col_offset_var);
        const std::optional<size_t> typeSize = TypeSize(col.type);
        if (!typeSize) damaged("has a column of an unknown kind");
        const bool text = col.type == MDB_TEXT || col.type == MDB_BINARY;
        if (!text && col.fixed != (*typeSize != 0)) damaged("has a column of the wrong form for its kind");
        if (text ? col.size == 0 || col.size > 510 : col.fixed && col.size != *typeSize)
            damaged("has a column of the wrong size for its kind");
        if (!col.fixed) {
            if (col.var >= slots || slotTaken[col.var]) damaged("places its variable columns wrongly");
            slotTaken[col.var] = true;
        } else if (col.type != MDB_BOOL) {
            if (2 + col.offset + col.size > size) damaged("has columns larger than a page");
            fixedBytes.emplace_back(col.offset, col.offset + col.size);
        }
    }
    std::sort(fixedBytes.begin(), fixedBytes.end());
    for (size_t i = 1; i < fixedBytes.size(); ++i)
        if (fixedBytes[i].first < fixedBytes[i - 1].second) damaged("places its fixed columns wrongly");
    // The names, UCS-2, no two alike whatever their case.
    std::unordered_set<std::string> names;
    for (size_t i = 0; i < cols; ++i) {
        if (pos + 2 > def.size()) damaged("is cut short");
        const size_t nameSize = Le16(d + pos);
        pos += 2;
        if (nameSize == 0 || nameSize > 2 * MDB_MAX_OBJ_NAME || pos + nameSize > def.size())
            damaged("has a broken column name");
        const std::optional<std::string> name = DecodeText(d + pos, nameSize);
        if (!name) damaged("has a broken column name");
        if (!names.insert(com::LowerAscii(*name)).second) damaged("has two columns of one name");
        pos += nameSize;
    }

    // The maps of the table's pages: each a row of a data page. A map of
    // kind 1 lists the pages holding the bitmaps, which libmdb reads as it
    // finds them (and ends the process on one outside the file). The first
    // map (the pages in use) is the one libmdb follows to the table's data
    // pages, reading each page it names.
    for (uint16_t at : {fmt.tab_usage_map_offset, fmt.tab_free_map_offset}) {
        const std::vector<unsigned char> map = RowAt(Le32(d + at), "the map of pages of table '" + table + "'", false);
        if (map[0] == 0 && map.size() < 5) damaged("has a broken map of pages");
        if (map[0] == 1)
            for (size_t i = 1; i + 4 <= map.size(); i += 4)
                if (Le32(map.data() + i) >= pages_) damaged("has a map of pages outside the file");
        if (at == fmt.tab_usage_map_offset) CheckMappedPages(map, page, table);
    }
    return RowLayout(std::move(columns), slots);
}

void Database::CheckRowsOfPage(const unsigned char* page) const {
    const size_t rco = mdb_->fmt->row_count_offset;
    const size_t rows = Le16(page + rco);
    // Rows are stored from the page's end down, each ending where the one
    // before it begins: where each begins (deleted ones included, which
    // keep their place) must lie below the one before it.
    if (RowsStart(rows) > header_.pageSize) Damaged(path_, "a page of table '" + reading_ + "' is broken");
    size_t end = header_.pageSize;
    for (size_t r = 0; r < rows; ++r) {
        const size_t start = Le16(page + rco + 2 + 2 * r) & kRowOffsetMask;
        if (start < RowsStart(rows) || start >= end) Damaged(path_, "a row of table '" + reading_ + "' is broken");
        end = start;
    }
}

void Database::CheckRow(const unsigned char* row, size_t size) const {
    const auto broken = [&](const char* what) {
        Damaged(path_, "a row of table '" + reading_ + "' " + what);
    };
    const TableShape& t = shape_;
    // The row's count of columns: the first ones by number, deleted ones
    // included (a row written before columns were added to its table holds
    // fewer, and they are Null); never more than the table has had.
    if (size < 2) broken("is cut short");
    const size_t held = Le16(row);
    if (held == 0 || held >= t.fixedEnd.size()) broken("holds a number of columns its table does not have");
    // At the row's end a bit for each column it holds, set when not Null.
    const size_t maskSize = (held + 7) / 8;
    // Before the bits: the count of the variable columns, then from the end
    // backwards where each begins, and where the last ends, which is where
    // that table of places begins. A table without variable columns has
    // none of it.
    if (size < t.fixedEnd[held] + maskSize + (t.slots ? 4 : 0)) broken("is cut short");
    const unsigned char* mask = row + size - maskSize;
    if (held % 8 != 0 && (mask[maskSize - 1] >> (held % 8)) != 0) broken("marks columns it does not hold");
    const size_t vars = t.slots ? Le16(mask - 2) : 0;
    if (t.slots && (vars < t.fewestVars[held] || vars > t.mostVars[held]))
        broken("counts its variable columns wrongly");
    // The fixed columns libmdb takes lie inside the row (those after the
    // ones the row holds are Null: ScanTable).
    if (t.fixedReadEnd[std::min(held - vars, t.fixedReadEnd.size() - 1)] > size)
        broken("has its fixed columns out of place");
    if (t.slots == 0) return;
    const size_t places = 2 + 2 * (vars + 1);
    if (size < t.fixedEnd[held] + places + maskSize) broken("is cut short");
    const auto place = [&](size_t i) { return static_cast<size_t>(Le16(mask - 4 - 2 * i)); };
    // The variable columns begin where the fixed bytes end: those of its
    // columns, and of those deleted among them if any (unknown, so only
    // after its columns' own).
    if ((t.whole[held] ? place(0) != t.fixedEnd[held] : place(0) < t.fixedEnd[held]) ||
        place(vars) != size - maskSize - places)
        broken("has its variable columns out of place");
    for (size_t i = 0; i < vars; ++i)
        if (place(i) > place(i + 1)) broken("has its variable columns out of place");
    // A variable column marked Null holds nothing; a text is in the form
    // Jet 4 writes, and holds no more characters than its column declares
    // (two bytes each: a compressed text of n characters takes n + 2 bytes
    // or more, an uncompressed one 2n); a binary value no more bytes.
    for (size_t number = 0; number < held; ++number) {
        const ColumnShape& col = t.columns[number];
        if (!col.present || col.fixed) continue;
        const size_t length = place(col.var + 1) - place(col.var);
        if (!((mask[number / 8] >> (number % 8)) & 1) && length != 0) broken("holds a value marked Null");
        if (col.type == MDB_BINARY && length > col.size) broken("holds a value longer than its column");
        if (col.type != MDB_TEXT) continue;
        const std::optional<size_t> characters = TextLength(row + place(col.var), length);
        if (!characters) broken("holds a text not in the form Jet 4 writes");
        if (*characters > col.size / 2) broken("holds a text longer than its column");
    }
}

std::string Database::LongValue(const unsigned char* p, size_t n) {
    const std::string subject = "a long value of table '" + reading_ + "'";
    const auto damaged = [&](const char* what) { Damaged(path_, subject + what); };
    if (n < MDB_MEMO_OVERHEAD) damaged(" is broken");
    const uint32_t head = Le32(p);
    const size_t length = head & 0x00FFFFFF;
    const unsigned kind = head >> 24;
    if (kind & 0x80) {  // kept in the row itself: the rest of the column's bytes, all of them
        if (n - MDB_MEMO_OVERHEAD != length) damaged(" disagrees with its declared length");
        return std::string(reinterpret_cast<const char*>(p + MDB_MEMO_OVERHEAD), length);
    }
    // Kept on pages of long values: in one row (kind 0x40), or in a chain of
    // rows (kind 0), each starting with the link to the next, the last
    // linking to 0. libmdb reads no long value: every one, the catalog's
    // included (ReadCatalog reads the catalog as every table), is read here,
    // from the descriptor libmdb hands over, by this walk alone. The links
    // and lengths are the file's own, so each step is checked before it is
    // taken: a row is taken only on a page of long values inside the file,
    // holding something, and no more than the value's declared length with
    // the rows before it; no row is taken twice among the long values of a
    // table (a chain coming back to a row would never end, and rows shared
    // between values would multiply the file); and the rows must hold
    // exactly the declared length, the one that completes it linking to 0
    // (a link on from it names a row that can hold nothing more). So the
    // walk ends, and what it takes never exceeds the file.
    const bool chain = !(kind & 0x40);
    if (chain && kind != 0) damaged(" has an unknown form");
    if (taken_.empty()) taken_.assign(pages_ << 8, false);
    std::string out;
    out.reserve(std::min(length, pages_ * header_.pageSize));
    std::vector<uint32_t> walked;
    for (uint32_t pgRow = Le32(p + 4);;) {
        const std::vector<unsigned char> row = RowAt(pgRow, subject, true);
        if (taken_[pgRow])
            damaged(std::find(walked.begin(), walked.end(), pgRow) != walked.end() ? " comes back to a row it has read"
                                                                                 : " shares a row with another value");
        taken_[pgRow] = true;
        walked.push_back(pgRow);
        const size_t link = chain ? 4 : 0;  // the bytes before the value's own
        if (row.size() <= link) damaged(" has a row that holds nothing");
        if (row.size() - link > length - out.size()) damaged(" holds more than its declared length");
        out.append(row.begin() + static_cast<std::ptrdiff_t>(link), row.end());
        pgRow = chain ? Le32(row.data()) : 0;
        if (pgRow == 0) break;
    }
    if (out.size() < length) damaged(" is cut short");
    return out;
}

std::string Database::Text(const unsigned char* p, size_t n) const {
    std::optional<std::string> text = DecodeText(p, n);
    if (!text) Damaged(path_, "a row of table '" + reading_ + "' holds a text not in the form Jet 4 writes");
    return std::move(*text);
}

Variant Database::Decode(const ColumnInfo& col, const MdbField& f) {
    if (col.type == MDB_BOOL) return Variant(!f.is_null);  // a Yes/No value is its null bit
    if (f.is_null) return Variant::Null();
    // The value lies inside its row, and a fixed one holds its kind's size:
    // the definition and the row were checked (CheckDefinition, CheckRow).
    const auto* p = static_cast<const unsigned char*>(f.value);
    const size_t n = f.siz < 0 ? 0 : static_cast<size_t>(f.siz);
    switch (col.type) {
        case MDB_BYTE: return Variant(static_cast<int16_t>(p[0]));
        case MDB_INT: return Variant(Raw<int16_t>(p));
        case MDB_LONGINT: return Variant(Raw<int32_t>(p));
        case MDB_MONEY: return Variant(com::Currency{Raw<int64_t>(p)});
        case MDB_FLOAT: return Variant(Raw<float>(p));
        case MDB_DOUBLE: return Variant(Raw<double>(p));
        case MDB_DATETIME: {
            const double date = Raw<double>(p);
            // A moment Access stores, 100-01-01 to 9999-12-31 to the second
            // as every date is read: NaN, the infinities and every other
            // double are damage.
            if (!vb::IsDateValue(date))
                Damaged(path_, "a row of table '" + reading_ + "' holds a date outside 100-01-01 to 9999-12-31");
            return Variant(com::Date{date});
        }
        case MDB_TEXT: return Variant(Text(p, n));
        case MDB_MEMO: {
            const std::string bytes = LongValue(p, n);
            return Variant(Text(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        }
        case MDB_OLE: return Variant(LongValue(p, n));
        case MDB_REPID: {
            char text[40];
            std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", Le32(p),
                          Le16(p + 4), Le16(p + 6), p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
            return Variant(std::string(text));
        }
        case MDB_NUMERIC: {
            // Sign byte, then a 128-bit whole number as four little-endian
            // 32-bit words, the most significant first; scaled by 10^scale.
            double v = 0;
            for (int w = 0; w < 4; ++w) v = v * 4294967296.0 + Le32(p + 1 + 4 * w);
            v /= std::pow(10.0, col.scale);
            return Variant((p[0] & 0x80) ? -v : v);
        }
        default: return Variant(std::string(reinterpret_cast<const char*>(p), n));
    }
}

std::vector<std::vector<Variant>> Database::ReadTable(MdbCatalogEntry* entry, std::vector<ColumnInfo>& columns) {
    std::vector<std::vector<Variant>> rows;
    ScanTable(entry, columns, [&](const MdbField* fields, size_t counted) {
        if (rows.empty()) rows.reserve(counted);
        std::vector<Variant> row;
        row.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) row.push_back(Decode(columns[i], fields[i]));
        rows.push_back(std::move(row));
    });
    return rows;
}

TableDef Database::ReadDefinition(MdbCatalogEntry* entry, std::vector<ColumnInfo>& columns) {
    reading_ = entry->object_name;
    taken_.clear();
    shape_ = CheckDefinition(entry->table_pg, reading_);
    TableDef def(mdb_read_table(entry));
    MdbTableDef* t = def.get();
    if (!t || !t->usage_map || t->map_sz < 1 || !mdb_read_columns(t) || t->num_cols == 0 ||
        t->num_cols > MDB_MAX_COLS || t->columns->len != t->num_cols || t->num_rows > MaxRows())
        Damaged(path_, "the definition of table '" + reading_ + "' cannot be read");

    columns.clear();
    for (unsigned i = 0; i < t->num_cols; ++i)
        columns.push_back(Describe(static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i))));
    return def;
}

size_t Database::ScanTable(MdbCatalogEntry* entry, std::vector<ColumnInfo>& columns,
                           const std::function<void(const MdbField* fields, size_t counted)>& row) {
    TableDef def = ReadDefinition(entry, columns);
    MdbTableDef* t = def.get();

    size_t read = 0;
    std::vector<MdbField> fields(MDB_MAX_COLS);
    const int rco = mdb_->fmt->row_count_offset;
    mdb_rewind_table(t);
    while (mdb_read_next_dpg(t)) {
        CheckRowsOfPage(mdb_->pg_buf);
        const int count = Le16(mdb_->pg_buf + rco);
        for (int r = 0; r < count; ++r) {
            int start = 0;
            size_t size = 0;
            const int rc = mdb_find_row(mdb_, r, &start, &size);
            if (start & kRowDeleted) continue;
            if (rc != 0) Damaged(path_, "a row of table '" + reading_ + "' is broken");  // libmdb reads 1001 rows a page
            start &= kRowOffsetMask;
            CheckRow(mdb_->pg_buf + start, size);
            if (mdb_crack_row(t, start, size, fields.data()) < 0)
                Damaged(path_, "a row of table '" + reading_ + "' cannot be read");
            // A column added after the row was written is Null in it: libmdb
            // would take its bit of Nulls from past the row's bits, and a
            // fixed one's value from bytes of the row's other columns.
            const size_t held = Le16(mdb_->pg_buf + start);
            for (unsigned i = 0; i < t->num_cols; ++i)
                if (static_cast<const MdbColumn*>(g_ptr_array_index(t->columns, i))->col_num >= static_cast<int>(held)) {
                    fields[i].is_null = 1;
                    fields[i].value = nullptr;
                    fields[i].siz = 0;
                }
            ++read;
            row(fields.data(), t->num_rows);
        }
    }
    // Exactly the rows the table counts must have been read, a count of 0
    // as any other: pages that are cut off or unreadable, and rows a count
    // leaves out, show here.
    if (read != t->num_rows)
        Damaged(path_, "table '" + reading_ + "' holds " + std::to_string(t->num_rows) + " rows, " +
                           std::to_string(read) + " could be read");
    return read;
}

namespace {

// The catalogue entry of the table a statement reads, whatever the case of
// its name.
MdbCatalogEntry* FindTable(const std::vector<std::unique_ptr<MdbCatalogEntry>>& tables, const std::string& name) {
    MdbCatalogEntry* entry = nullptr;
    for (const auto& e : tables)
        if (EqualsNoCase(e->object_name, name)) entry = e.get();
    if (!entry)
        RaiseAdo(DB_E_NOTABLE,
                 "The database engine cannot find the input table or query '" + name +
                     "'. Make sure it exists and that its name is spelled correctly.",
                 kJetSource);
    return entry;
}

// Where a column a statement names stands among the table's columns.
size_t ColumnIndex(const std::vector<ColumnInfo>& columns, const std::string& name) {
    for (size_t i = 0; i < columns.size(); ++i)
        if (EqualsNoCase(columns[i].column.name, name)) return i;
    RaiseAdo(DB_E_PARAMNOTOPTIONAL, "No value given for one or more required parameters.", kJetSource);
}

// A sort key. A column of numbers and dates (the usual keys) is compared
// through its values taken out once; any other through the general order.
struct SortKey {
    size_t col;
    bool desc;
    bool numeric;
    std::vector<double> value;  // numeric keys: the value, NaN for Null
};

SortKey TakeSortKey(const std::vector<std::vector<Variant>>& rows, size_t col, bool desc) {
    SortKey k{col, desc, true, {}};
    k.value.reserve(rows.size());
    for (const auto& row : rows) {
        const Variant& v = row[col];
        switch (v.type()) {
            case com::VarType::Null: k.value.push_back(std::nan("")); break;
            case com::VarType::Integer: k.value.push_back(v.integer()); break;
            case com::VarType::Long: k.value.push_back(v.lng()); break;
            case com::VarType::Double: k.value.push_back(v.dbl()); break;
            case com::VarType::Date: k.value.push_back(v.date().value); break;
            default: k.numeric = false; break;
        }
        if (!k.numeric) break;
    }
    return k;
}

// Rows a and b compared on one key, before its direction: -1, 0 or 1.
int CompareOnKey(const SortKey& k, const std::vector<std::vector<Variant>>& rows, size_t a, size_t b) {
    if (!k.numeric) return CompareForSort(rows[a][k.col], rows[b][k.col]);
    const double x = k.value[a], y = k.value[b];
    const bool nx = std::isnan(x), ny = std::isnan(y);
    return nx || ny ? (nx == ny ? 0 : (nx ? -1 : 1)) : (x < y ? -1 : (x > y ? 1 : 0));  // Null first
}

// The rows' indices in the order the keys ask for; rows that tie keep
// their stored order.
std::vector<size_t> SortedOrder(const std::vector<std::vector<Variant>>& rows,
                                const std::vector<std::pair<size_t, bool>>& keys) {
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (keys.empty()) return order;
    std::vector<SortKey> sortKeys;
    for (auto [col, desc] : keys) sortKeys.push_back(TakeSortKey(rows, col, desc));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (const SortKey& k : sortKeys) {
            const int c = CompareOnKey(k, rows, a, b);
            if (c != 0) return k.desc ? c > 0 : c < 0;
        }
        return false;
    });
    return order;
}

// The picked columns of the rows, in `order`; `whole` when every column is
// picked in the table's order, and the rows are moved over as they are.
Result PickRows(const std::vector<ColumnInfo>& columns, std::vector<std::vector<Variant>>& rows,
                const std::vector<size_t>& order, const std::vector<size_t>& picked, bool whole) {
    Result result;
    for (size_t i : picked) result.columns.push_back(columns[i].column);
    result.rows.reserve(rows.size());
    for (size_t r : order) {
        if (whole) {
            result.rows.push_back(std::move(rows[r]));
            continue;
        }
        std::vector<Variant> row;
        row.reserve(picked.size());
        for (size_t i : picked) row.push_back(rows[r][i]);
        result.rows.push_back(std::move(row));
    }
    return result;
}

}  // namespace

std::vector<Column> Database::Columns(const std::string& table) {
    std::vector<ColumnInfo> columns;
    ReadDefinition(FindTable(tables_, table), columns);
    std::vector<Column> out;
    for (ColumnInfo& c : columns) out.push_back(std::move(c.column));
    return out;
}

Result Database::Run(const std::string& sql, const std::vector<Variant>& params) {
    Statement st = Parser(sql).Parse();
    if (!params.empty())
        RaiseAdo(DB_E_ERRORSINCOMMAND, "More parameter values were given than the command has parameters.",
                 kJetSource);
    MdbCatalogEntry* entry = FindTable(tables_, st.table);

    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Variant>> rows = ReadTable(entry, columns);

    std::vector<std::pair<size_t, bool>> keys;
    for (const auto& [name, desc] : st.order) keys.emplace_back(ColumnIndex(columns, name), desc);
    std::vector<size_t> picked;
    for (const auto& name : st.columns) picked.push_back(ColumnIndex(columns, name));
    if (st.columns.empty())
        for (size_t i = 0; i < columns.size(); ++i) picked.push_back(i);

    const std::vector<size_t> order = SortedOrder(rows, keys);
    return PickRows(columns, rows, order, picked, st.columns.empty());
}

// ---------------------------------------------------------------- open files

namespace {

std::mutex g_mutex;
std::unordered_map<const Handle*, Database*> g_open;

// The handle a Connection holds, with the Jet file behind it. The handle's
// own SQLite database is an empty one in memory, so that the connection's
// transactions and its State behave as on any other file.
struct JetHandle {
    JetHandle(sqlite3* memory, const std::string& path, std::unique_ptr<Database> jet)
        : handle(memory, path), db(std::move(jet)) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_open[&handle] = db.get();
    }
    ~JetHandle() {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_open.erase(&handle);
    }
    Handle handle;
    std::unique_ptr<Database> db;
};

}  // namespace

std::string FileStart(const std::string& path, size_t n) {
    // A file an SQLite handle of the process holds is no Jet file, and is
    // never opened here (ado_internal.h).
    return FileStartUnlessHeld(path, n).value_or(std::string());
}

bool IsJetHead(const std::string& head) {
    static_assert(sizeof kMagic == kJetHeadBytes);
    return head.size() >= sizeof kMagic && std::memcmp(head.data(), kMagic, sizeof kMagic) == 0;
}

bool IsJetFile(const std::string& path) { return IsJetHead(FileStart(path, sizeof kMagic)); }

void RequireJetFile(const std::string& path) {
    if (!IsJetHead(ReadableStart(path, kJetHeadBytes))) Unrecognized(path);
}

std::string StoredPassword(const std::string& path) {
    std::optional<Header> h = ReadHeader(path);
    if (!h) Unrecognized(path);
    return h->password;
}

std::shared_ptr<Handle> Open(const std::string& path, const std::string& password) {
    auto jet = std::make_unique<Database>(path, password);
    sqlite3* memory = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The provider writes nothing: statements run on the connection itself
    // (rather than through a recordset) are refused as writes.
    if (rc != SQLITE_OK || sqlite3_exec(memory, "PRAGMA query_only = ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(memory);
        RaiseAdo(E_FAIL, "Could not open the Jet database '" + path + "'.", kJetSource);
    }
    auto owner = std::make_shared<JetHandle>(memory, path, std::move(jet));
    return std::shared_ptr<Handle>(owner, &owner->handle);
}

Database* Find(const Handle* handle) {
    if (!handle) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_open.find(handle);
    return it == g_open.end() ? nullptr : it->second;
}

Result Query(Database& db, const std::string& sql, const std::vector<Variant>& params) {
    return db.Run(sql, params);
}

std::vector<Column> TableColumns(Database& db, const std::string& table) { return db.Columns(table); }

}  // namespace ado::jet

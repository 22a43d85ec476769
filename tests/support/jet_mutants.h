// Damaged copies of the Jet fixtures, for the tests that a damaged file of an
// earlier version is refused and harms nothing:
// - made from a fixed seed: bytes changed in the pages libmdb trusts most
//   (every table-definition page, the pages holding the tables' page maps and
//   every page of a table's rows, the catalog's included), and files cut
//   short;
// - made by hand: long values (the catalog's properties of a table, the
//   tables' long texts) moved to pages of long values appended to the file,
//   whole or with one damage of their chain of rows;
// - single changes of the customers' definition and rows in the 5.3.14 file
//   (CustomerDamages), and copies whose pages are encrypted (Encrypted).
//
// QUILLAROS_FUZZ_MUTANTS raises (or lowers) the number of mutants a test tries.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "test_support.h"

namespace testsupport {

// splitmix64: the same numbers from the same seed on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t Next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }

private:
    uint64_t s_;
};

inline size_t FuzzCount(size_t byDefault) {
    const char* v = std::getenv("QUILLAROS_FUZZ_MUTANTS");
    if (!v || !*v) return byDefault;
    return static_cast<size_t>(std::strtoul(v, nullptr, 10));
}

class JetMutants {
public:
    static constexpr size_t kPage = 4096;  // the fixtures are Jet 4 files

    explicit JetMutants(const std::string& original, uint64_t seed) : original_(original), rng_(seed) {
        const size_t pages = original.size() / kPage;
        auto u32 = [&](size_t at) {
            return static_cast<uint32_t>(static_cast<unsigned char>(original[at])) |
                   static_cast<uint32_t>(static_cast<unsigned char>(original[at + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<unsigned char>(original[at + 2])) << 16 |
                   static_cast<uint32_t>(static_cast<unsigned char>(original[at + 3])) << 24;
        };
        std::vector<bool> definition(pages, false);
        for (size_t p = 0; p < pages; ++p) definition[p] = original[p * kPage] == 0x02;
        for (size_t p = 0; p < pages; ++p) {
            const unsigned char type = static_cast<unsigned char>(original[p * kPage]);
            const size_t owner = u32(p * kPage + 4);
            if (type == 0x01 && owner < pages && definition[owner]) targets_.push_back(p);  // a table's rows
            if (type != 0x02) continue;
            targets_.push_back(p);  // a table definition, and the pages of its two page maps
            for (size_t at : {size_t{55}, size_t{59}}) {
                const size_t mapPage = u32(p * kPage + at) >> 8;
                if (mapPage < pages) targets_.push_back(mapPage);
            }
        }
        for (size_t p : targets_) definitionsOnly_.push_back(definition[p]);
    }

    // The next damaged copy; `what` says what was changed, and
    // `definitionsOnly` (when given) whether only bytes of table definitions
    // were changed.
    std::string Next(std::string& what, bool* definitionsOnly = nullptr) {
        std::string b = original_;
        if (definitionsOnly) *definitionsOnly = false;
        if (rng_.Below(8) == 0) {
            // Cut short: at a page's end or anywhere inside one.
            const size_t page = targets_[rng_.Below(targets_.size())];
            const size_t cut = rng_.Below(2) ? page * kPage : page * kPage + rng_.Below(kPage);
            b.resize(cut);
            what = "cut at " + std::to_string(cut);
            return b;
        }
        what = "bytes";
        const size_t changes = 1 + rng_.Below(3);
        bool onlyDefinitions = true;
        for (size_t i = 0; i < changes; ++i) {
            const size_t target = rng_.Below(targets_.size());
            const size_t page = targets_[target];
            onlyDefinitions = onlyDefinitions && definitionsOnly_[target];
            // Half of the changes fall among the counts and pointers at a page's start.
            const size_t offset = rng_.Below(2) ? rng_.Below(256) : rng_.Below(kPage);
            char& byte = b[page * kPage + offset];
            static const unsigned char kEdges[] = {0x00, 0xFF, 0x7F, 0x80, 0x01};
            switch (rng_.Below(3)) {
                case 0: byte = static_cast<char>(rng_.Next() & 0xFF); break;
                case 1: byte = static_cast<char>(byte ^ (1 << rng_.Below(8))); break;
                default: byte = static_cast<char>(kEdges[rng_.Below(5)]); break;
            }
            what += " " + std::to_string(page) + ":" + std::to_string(offset) + "=" +
                    std::to_string(static_cast<unsigned char>(byte));
        }
        if (definitionsOnly) *definitionsOnly = onlyDefinitions;
        return b;
    }

private:
    std::string original_;
    Rng rng_;
    std::vector<size_t> targets_;
    std::vector<bool> definitionsOnly_;  // for each target, whether it is a definition's page
};

// Ends the test program, naming the mutant, when one mutant takes longer
// than `limit`: a reader that hangs fails the test instead of stalling it.
// The bound is far beyond what one mutant takes even on a busy machine under
// the sanitizers (well under a second), so that only a hang trips it.
class Watchdog {
public:
    static constexpr std::chrono::seconds kHangBound{120};
    explicit Watchdog(std::chrono::seconds limit = kHangBound) : limit_(limit), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Arm(const std::string& what) {
        std::lock_guard<std::mutex> lock(m_);
        what_ = what;
        deadline_ = std::chrono::steady_clock::now() + limit_;
        armed_ = true;
        cv_.notify_all();
    }
    void Disarm() {
        std::lock_guard<std::mutex> lock(m_);
        armed_ = false;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(m_);
        while (!stop_) {
            if (armed_ && std::chrono::steady_clock::now() > deadline_) {
                std::fprintf(stderr, "mutant hangs: %s\n", what_.c_str());
                std::abort();
            }
            cv_.wait_for(lock, std::chrono::milliseconds(100));
        }
    }

    std::chrono::seconds limit_;
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false, armed_ = false;
    std::string what_;
    std::chrono::steady_clock::time_point deadline_;
    std::thread thread_;
};

// ---------------------------------------------------------------- long values

// Little-endian numbers in a file's bytes.
inline uint32_t Get16(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
inline uint32_t Get32(const std::string& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }
inline void Put16(std::string& b, size_t at, uint32_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// ---------------------------------------------------------------- definitions and rows

// One change of the 5.3.14 file's customers (Tarvelas200_5_3_14.mdb): their
// definition on page 24 (the count of variable columns at 98347, the column
// entries from 98379, 25 bytes each: the type first, the column's number at
// 5, its place among the variable columns at 7, its flags at 15, where it
// lies among the fixed bytes at 21 and its size at 23), their rows on page 27
// (their count at 110604, the table of where each row begins at 110606;
// customer 1's row from 114514, its end: where its variable columns begin,
// their count at 114684 and the bits of its columns that are not Null at
// 114686) and the map of their pages on page 28 (the bits from 114692, one a
// page). The bytes at `at` (from the file's start) hold `was` and are given
// `now`. The copy reads whole, its values changed or emptied, unless the
// reader checks what it hands libmdb.
struct ByteDamage {
    const char* what;
    size_t at;
    std::string was, now;
};

inline const std::vector<ByteDamage>& CustomerDamages() {
    using s = std::string;
    static const std::vector<ByteDamage> damages = {
        // The definition: its counts and each column's entry.
        {"the count of variable columns 0", 98347, s("\x07\x00", 2), s("\x00\x00", 2)},
        {"Nome's place among the variable columns 12", 98436, s("\x00\x00", 2), s("\x0c\x00", 2)},
        {"Localidade of an unknown type", 98504, "\x0a", "\xff"},
        {"Localidade a Yes/No", 98504, "\x0a", "\x01"},
        {"Localidade a Byte", 98504, "\x0a", "\x02"},
        {"Localidade a Long", 98504, "\x0a", "\x04"},
        {"Localidade among the fixed columns", 98519, "\x02", "\x03"},
        {"Cod_Cliente among the variable columns", 98419, "\x03", "\x02"},
        {"Cod_Cliente from byte 6 of the fixed ones", 98425, s("\x04\x00", 2), s("\x06\x00", 2)},
        {"Nome numbered as iTipoCliente", 98434, s("\x02\x00", 2), s("\x03\x00", 2)},
        {"Nome declared 1 character long", 98452, s("\xc8\x00", 2), s("\x02\x00", 2)},
        {"iTipoCliente declared 4 bytes long", 98477, s("\x02\x00", 2), s("\x04\x00", 2)},
        // The names, each UCS-2 after its size: IAcessoRede's at 98874.
        {"IAcessoRede named cod_cliente, as Cod_Cliente but for the case", 98874,
         s("I\0A\0c\0e\0s\0s\0o\0R\0e\0d\0e\0", 22), s("c\0o\0d\0_\0c\0l\0i\0e\0n\0t\0e\0", 22)},
        // The rows.
        {"customer 1's variable columns beginning at 0", 114682, s("\x0e\x00", 2), s("\x00\x00", 2)},
        {"customer 1's variable columns out of order", 114682, s("\x0e\x00", 2), s("\x32\x00", 2)},
        {"customer 1 holding 12 columns", 114514, s("\x0b\x00", 2), s("\x0c\x00", 2)},
        {"customer 1 counting 6 variable columns", 114684, s("\x07\x00", 2), s("\x06\x00", 2)},
        {"customer 1's Nome marked Null", 114686, "\xff", "\xfb"},
        {"customer 1 marking a 12th column not Null", 114687, "\x07", "\x0f"},
        {"customer 4's row beginning inside customer 5's", 110612, s("\xa5\x0d", 2), s("\x75\x0d", 2)},
        // A seventh row, deleted, beginning at byte 8, inside the page's
        // head: nothing reads a deleted row, so only the check of the
        // page's table of rows tells it.
        {"a deleted row beginning in the page's head", 110604,
         s("\x06\x00\x52\x0f\xdd\x0e\x2c\x0e\xa5\x0d\xf2\x0c\x4a\x0c\x00\x00", 16),
         s("\x07\x00\x52\x0f\xdd\x0e\x2c\x0e\xa5\x0d\xf2\x0c\x4a\x0c\x08\x40", 16)},
        // The map of the pages: page 14, the catalog's, named as theirs.
        {"the map naming the catalog's page", 114693, s("\x00", 1), "\x40"},
    };
    return damages;
}

// RC4, with which a Jet file's pages are encrypted.
inline void Rc4(const std::string& key, char* data, size_t n) {
    unsigned char s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
    for (size_t i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (size_t k = 0, i = 0, j = 0; k < n; ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[k] = static_cast<char>(data[k] ^ s[(s[i] + s[j]) & 0xFF]);
    }
}

// A copy of a Jet 4 file with the key of its pages set to `key` (the 4 bytes
// at 0x3e, masked in the header as every byte from 0x18 is: an unencrypted
// file keeps 0 there) and, with `encrypt`, every page after the header
// encrypted as Jet encrypts it: RC4 under the key XOR the page's number.
inline std::string Encrypted(const std::string& original, uint32_t key, bool encrypt) {
    std::string b = original;
    Put32(b, 0x3e, Get32(b, 0x3e) ^ key);
    if (!encrypt) return b;
    for (size_t page = 1; page < b.size() / JetMutants::kPage; ++page) {
        std::string pageKey(4, '\0');
        Put32(pageKey, 0, key ^ static_cast<uint32_t>(page));
        Rc4(pageKey, &b[page * JetMutants::kPage], JetMutants::kPage);
    }
    return b;
}

// A page of long values of a Jet 4 file holding `rows`, row 0 at the page's end.
inline std::string LongValuePage(const std::vector<std::string>& rows) {
    std::string page(JetMutants::kPage, '\0');
    page[0] = 0x01;  // a data page
    page[1] = 0x01;
    std::memcpy(&page[4], "LVAL", 4);  // owned by no table
    Put16(page, 0x0c, static_cast<uint32_t>(rows.size()));
    size_t end = page.size();
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t start = end - rows[i].size();
        std::memcpy(&page[start], rows[i].data(), rows[i].size());
        Put16(page, 0x0e + 2 * i, static_cast<uint32_t>(start));
        end = start;
    }
    Put16(page, 2, static_cast<uint32_t>(end - (0x0e + 2 * rows.size())));  // the free space
    return page;
}

// Where a Jet 4 file keeps its tables' values, as far as the long values
// need: the tables the catalog lists, their columns, and row by row where a
// column's value lies.
class JetLayout {
public:
    static constexpr size_t kPage = JetMutants::kPage;
    static constexpr unsigned kOle = 0x0B, kMemo = 0x0C;  // the column types of long values
    struct Column {
        std::string name;
        unsigned type = 0, number = 0, varIndex = 0, fixedOffset = 0;
        bool fixed = false;
        // Where its entry (the type its first byte) and its name's UCS-2
        // characters lie in the definition, counted from the start of its
        // first page.
        size_t entry = 0, nameAt = 0;
    };
    // A value of a row: where it starts in the file and its size; the row
    // (page << 8 | row) and the row's size.
    struct Value {
        size_t at = 0, size = 0;
        uint32_t pgRow = 0;
        size_t rowSize = 0;
    };
    struct Table {
        std::string name;
        size_t definition = 0;  // the page of its definition
    };

    explicit JetLayout(const std::string& bytes) : b_(bytes) {}

    // The columns of the table defined on page `definition` (the definition
    // continued on the pages it links to).
    std::vector<Column> Columns(size_t definition) const {
        std::string d = b_.substr(definition * kPage, kPage);
        for (size_t next = Get32(b_, definition * kPage + 4); next != 0; next = Get32(b_, next * kPage + 4))
            d += b_.substr(next * kPage + 8, kPage - 8);
        const size_t count = Get16(d, 45);
        size_t pos = 63 + Get32(d, 51) * 12;  // after the real indexes' entries
        std::vector<Column> columns(count);
        for (Column& c : columns) {
            c.entry = pos;
            c.type = static_cast<unsigned char>(d[pos]);
            c.number = Get16(d, pos + 5);
            c.varIndex = Get16(d, pos + 7);
            c.fixed = (static_cast<unsigned char>(d[pos + 15]) & 0x01) != 0;
            c.fixedOffset = Get16(d, pos + 21);
            pos += 25;
        }
        for (Column& c : columns) {  // UCS-2 names, each after its size
            const size_t size = Get16(d, pos);
            c.nameAt = pos + 2;
            for (size_t i = 0; i < size; i += 2) c.name += d[pos + 2 + i];
            pos += 2 + size;
        }
        return columns;
    }

    // Column `name`'s value in every live row of the table defined on page
    // `definition`, Nulls left out.
    std::vector<Value> Values(size_t definition, const std::string& name) const {
        std::vector<Value> values;
        const std::vector<Column> columns = Columns(definition);
        const Column* col = nullptr;
        for (const Column& c : columns)
            if (c.name == name) col = &c;
        if (!col) return values;
        for (size_t page = 1; page < b_.size() / kPage; ++page) {
            const size_t base = page * kPage;
            if (b_[base] != 0x01 || Get32(b_, base + 4) != definition) continue;  // the table's data pages
            for (size_t row = 0; row < Get16(b_, base + 0x0c); ++row) {
                const uint32_t offset = Get16(b_, base + 0x0e + 2 * row);
                if (offset & 0xC000) continue;  // deleted, or moved elsewhere
                const size_t start = offset & 0x1FFF;
                const size_t end = row == 0 ? kPage : (Get16(b_, base + 0x0e + 2 * (row - 1)) & 0x1FFF);
                // The row: its number of columns first; at its end the bits
                // of the columns that are not Null, before them the number of
                // variable-length columns and, backwards, where each begins.
                const size_t rowColumns = Get16(b_, base + start);
                const size_t bits = (rowColumns + 7) / 8;
                const size_t mask = base + end - bits;
                if (col->number >= rowColumns || !((b_[mask + col->number / 8] >> (col->number % 8)) & 1)) continue;
                Value v;
                v.pgRow = static_cast<uint32_t>(page << 8 | row);
                v.rowSize = end - start;
                if (col->fixed) {
                    v.at = base + start + 2 + col->fixedOffset;
                } else {
                    const size_t varColumns = Get16(b_, mask - 2);
                    if (col->varIndex >= varColumns) continue;
                    const size_t from = Get16(b_, mask - 4 - 2 * col->varIndex);
                    const size_t to = Get16(b_, mask - 6 - 2 * col->varIndex);
                    v.at = base + start + from;
                    v.size = to - from;
                }
                values.push_back(v);
            }
        }
        return values;
    }

    // The tables the catalog lists (its rows of type 1).
    std::vector<Table> Tables() const {
        std::vector<Table> tables;
        const std::vector<Value> ids = Values(2, "Id"), names = Values(2, "Name");
        for (const Value& type : Values(2, "Type")) {
            if (Get16(b_, type.at) != 1) continue;
            Table t;
            for (const Value& id : ids)
                if (id.pgRow == type.pgRow) t.definition = Get32(b_, id.at) & 0x00FFFFFF;
            for (const Value& name : names)
                if (name.pgRow == type.pgRow)
                    for (size_t k = 0; k < name.size; k += 2) t.name += b_[name.at + k];
            tables.push_back(t);
        }
        return tables;
    }

    // The bytes of a long value whose 12-byte descriptor is at `at`, when it
    // is kept in its row or in one row of a page of long values.
    std::optional<std::string> LongValueBytes(size_t at) const {
        const uint32_t head = Get32(b_, at), length = head & 0x00FFFFFF;
        if (head & 0x80000000u) return b_.substr(at + 12, length);
        if (!(head & 0x40000000u)) return std::nullopt;
        const uint32_t pgRow = Get32(b_, at + 4);
        const size_t base = (pgRow >> 8) * kPage, row = pgRow & 0xFF;
        return b_.substr(base + (Get16(b_, base + 0x0e + 2 * row) & 0x1FFF), length);
    }

private:
    const std::string& b_;
};

// A copy of a Jet 4 file whose value `v` of a variable column (`column`, as
// JetLayout finds it) holds `value` instead, as a Jet writer would have
// written the row: the row grows (or shrinks) by the change, beginning that
// much lower in its page, the rows below it on the page moving with it; the
// places of the row's variable columns after that column move by the change.
// The page must have the room.
inline std::string WithVariableValue(const std::string& original, const JetLayout::Column& column,
                                     const JetLayout::Value& v, const std::string& value) {
    constexpr size_t kPage = JetMutants::kPage;
    std::string b = original;
    const size_t base = (v.pgRow >> 8) * kPage, row = v.pgRow & 0xFF, rows = Get16(b, base + 0x0c);
    const auto startOf = [&](size_t r) { return Get16(b, base + 0x0e + 2 * r) & 0x1FFF; };
    const size_t start = startOf(row), end = row == 0 ? kPage : startOf(row - 1);
    size_t lowest = start;
    for (size_t r = 0; r < rows; ++r) lowest = std::min<size_t>(lowest, startOf(r));
    const ptrdiff_t change = static_cast<ptrdiff_t>(value.size()) - static_cast<ptrdiff_t>(v.size);
    const size_t at = v.at - base;  // where the value begins in its page
    // The bytes from the lowest row to the value, then the value, end where the old value ended.
    const std::string moved = b.substr(base + lowest, at - lowest) + value;
    b.replace(base + lowest, at + v.size - lowest, std::string(at + v.size - lowest, '\0'));
    b.replace(base + static_cast<size_t>(static_cast<ptrdiff_t>(lowest) - change), moved.size(), moved);
    for (size_t r = 0; r < rows; ++r) {
        const size_t entry = base + 0x0e + 2 * r, offset = Get16(b, entry);
        if ((offset & 0x1FFF) <= start)
            Put16(b, entry, static_cast<uint32_t>(static_cast<ptrdiff_t>(offset) - change));
    }
    Put16(b, base + 2, static_cast<uint32_t>(static_cast<ptrdiff_t>(Get16(b, base + 2)) - change));  // the free space
    // At the row's end: the bits of Nulls, before them the count of variable
    // columns and, backwards, where each begins (from the row's start).
    const size_t newStart = static_cast<size_t>(static_cast<ptrdiff_t>(start) - change);
    const size_t mask = base + end - (Get16(b, base + newStart) + 7) / 8, vars = Get16(b, mask - 2);
    for (size_t i = column.varIndex + 1; i <= vars; ++i) {
        const size_t place = mask - 4 - 2 * i;
        Put16(b, place, static_cast<uint32_t>(static_cast<ptrdiff_t>(Get16(b, place)) + change));
    }
    return b;
}

// Copies of the 5.3.14 file whose customers' definition (page 24, on one
// page) is as Access leaves it when a column is deleted, the rows as they
// were written: the column's entry and name are gone, its number left
// unused; the table's highest count of columns (at 0x29) and of variable
// columns (at 0x2b) keep counting it, its rows keep holding it, and the
// other columns keep their numbers, places among the variable columns and
// places among the fixed bytes. A column added and deleted since the rows
// were written leaves only those two counts raised.
struct SoundCopy {
    const char* what;
    std::string bytes;
    const char* missing;  // the column the copy lacks, nullptr for none
};
inline std::string WithoutColumn(const std::string& original, size_t definition, const std::string& name) {
    const JetLayout layout(original);
    std::string page = original.substr(definition * JetMutants::kPage, JetMutants::kPage);
    for (const JetLayout::Column& c : layout.Columns(definition)) {
        if (c.name != name) continue;
        const size_t nameSize = Get16(page, c.nameAt - 2), removed = 25 + 2 + nameSize;
        page.erase(c.nameAt - 2, 2 + nameSize);  // the names follow the entries
        page.erase(c.entry, 25);
        page.append(removed, '\0');
        Put16(page, 45, Get16(page, 45) - 1);            // the columns it has now
        Put32(page, 8, Get32(page, 8) - removed);        // the definition's length
        Put16(page, 2, Get16(page, 2) + removed);        // the page's free space
    }
    std::string b = original;
    b.replace(definition * JetMutants::kPage, JetMutants::kPage, page);
    return b;
}
inline std::vector<SoundCopy> CustomersWithDeletedColumns(const std::string& original) {
    std::string addedAndDeleted = original;
    Put16(addedAndDeleted, 24 * JetMutants::kPage + 0x29, 12);
    Put16(addedAndDeleted, 24 * JetMutants::kPage + 0x2b, 8);
    return {
        {"Cod_Postal deleted", WithoutColumn(original, 24, "Cod_Postal"), "Cod_Postal"},
        {"IAcessoRede, the last, deleted", WithoutColumn(original, 24, "IAcessoRede"), "IAcessoRede"},
        {"a variable column added and deleted", addedAndDeleted, nullptr},
    };
}

// What is done to a long value: moved whole to a chain of rows, or a chain
// or a row with one damage.
enum class LongValueChain {
    Whole,             // the value's own bytes in a chain of two rows
    LoopWithText,      // two rows carrying text, the second linking back to the first
    LoopOverEmptyRow,  // a row carrying nothing, linking to itself
    LeavesTheFile,     // a row carrying text, linking past the end of the file
    IntoADataPage,     // one row: the row of the table's own data page that holds the value
    MoreLinks,         // a first row already holding the declared length, linking on to a second
    MoreBytes,         // a chain of one row holding more than the declared length
    RowMoreBytes,      // one row holding more than the declared length
    CutShort,          // a chain of one row holding less than the declared length
    SharedRow,         // one row, the same for every value damaged
};

inline const char* Name(LongValueChain c) {
    switch (c) {
        case LongValueChain::Whole: return "whole";
        case LongValueChain::LoopWithText: return "loop with text";
        case LongValueChain::LoopOverEmptyRow: return "loop over an empty row";
        case LongValueChain::LeavesTheFile: return "link past the end";
        case LongValueChain::IntoADataPage: return "into a data page";
        case LongValueChain::MoreLinks: return "more links than declared";
        case LongValueChain::MoreBytes: return "chain longer than declared";
        case LongValueChain::RowMoreBytes: return "row longer than declared";
        case LongValueChain::CutShort: return "chain shorter than declared";
        case LongValueChain::SharedRow: return "row shared by the values";
    }
    return "?";
}

inline constexpr LongValueChain kLongValueDamages[] = {
    LongValueChain::LoopWithText, LongValueChain::LoopOverEmptyRow, LongValueChain::LeavesTheFile,
    LongValueChain::IntoADataPage, LongValueChain::MoreLinks,       LongValueChain::MoreBytes,
    LongValueChain::RowMoreBytes,  LongValueChain::CutShort,        LongValueChain::SharedRow,
};

// Gives every long value of `values` (where its 12-byte descriptor lies) the
// chain `chain`, appending to `bytes` the pages of long values it needs: one
// page for each value, or one for all for a shared row. A loop, or a chain
// leaving the file, declares 1000 bytes.
inline void ChainLongValues(std::string& bytes, const std::vector<JetLayout::Value>& values, LongValueChain chain) {
    const std::string text("L\0O\0O\0P\0-\0A\0 \0", 14);  // UCS-2 "LOOP-A "
    const auto link = [](uint32_t pgRow) {
        std::string l(4, '\0');
        Put32(l, 0, pgRow);
        return l;
    };
    const uint32_t shared = static_cast<uint32_t>(bytes.size() / JetMutants::kPage);
    if (chain == LongValueChain::SharedRow) bytes += LongValuePage({text});
    for (const JetLayout::Value& v : values) {
        const uint32_t page = static_cast<uint32_t>(bytes.size() / JetMutants::kPage);
        const uint32_t a = page << 8, b = a | 1;  // rows 0 and 1 of the page appended for the value
        // The rows of that page, and the value's kind, declared length and first row.
        std::vector<std::string> rows;
        uint32_t kind = 0, length = 1000, first = a;
        switch (chain) {
            case LongValueChain::Whole: {
                const std::optional<std::string> own = JetLayout(bytes).LongValueBytes(v.at);
                if (!own || own->empty()) continue;  // an empty value is kept in its row
                const size_t half = (own->size() + 1) / 2;  // each row holds something
                if (half == own->size()) rows = {link(0) + *own};
                else rows = {link(b) + own->substr(0, half), link(0) + own->substr(half)};
                length = static_cast<uint32_t>(own->size());
                break;
            }
            case LongValueChain::LoopWithText: rows = {link(b) + text, link(a) + text}; break;
            case LongValueChain::LoopOverEmptyRow: rows = {link(a)}; break;
            case LongValueChain::LeavesTheFile: rows = {link((page + 10) << 8) + text}; break;
            case LongValueChain::IntoADataPage:
                kind = 0x40;
                length = static_cast<uint32_t>(v.rowSize);
                first = v.pgRow;
                break;
            case LongValueChain::MoreLinks:
                rows = {link(b) + text, link(0) + text};
                length = static_cast<uint32_t>(text.size());
                break;
            case LongValueChain::MoreBytes:
                rows = {link(0) + text};
                length = 8;
                break;
            case LongValueChain::RowMoreBytes:
                rows = {text};
                kind = 0x40;
                length = 8;
                break;
            case LongValueChain::CutShort:
                rows = {link(0) + text};
                length = 100;
                break;
            case LongValueChain::SharedRow:
                kind = 0x40;
                length = static_cast<uint32_t>(text.size());
                first = shared << 8;
                break;
        }
        if (!rows.empty()) bytes += LongValuePage(rows);
        Put32(bytes, v.at, kind << 24 | length);
        Put32(bytes, v.at + 4, first);
    }
}

// A copy of a Jet 4 file whose long values at one place are given a chain:
// the long texts of column `column` in every table where it is a Memo, or
// (column "") the properties of a table in the catalog, which libmdb read by
// itself when it read the catalog: the first entry of the catalog with
// properties outside its row is made a table's entry (type 1) for that. Empty when there is no such value
// (for a shared row, fewer than two).
inline std::string ChainedLongValues(const std::string& original, const std::string& column, LongValueChain chain) {
    std::string bytes = original;
    const JetLayout layout(bytes);
    std::vector<JetLayout::Value> values;
    if (column.empty()) {
        const std::vector<JetLayout::Value> types = layout.Values(2, "Type"), properties = layout.Values(2, "LvProp");
        for (const JetLayout::Value& p : properties) {
            if (p.size < 12 || (Get32(bytes, p.at) & 0x80000000u)) continue;
            for (const JetLayout::Value& t : types)
                if (t.pgRow == p.pgRow) Put16(bytes, t.at, 1);
            values.push_back(p);
            break;
        }
    } else {
        for (const JetLayout::Table& t : layout.Tables())
            for (const JetLayout::Column& c : layout.Columns(t.definition))
                if (c.name == column && (c.type == JetLayout::kMemo || c.type == JetLayout::kOle))
                    for (const JetLayout::Value& v : layout.Values(t.definition, column))
                        if (v.size >= 12) values.push_back(v);
    }
    if (values.empty() || (chain == LongValueChain::SharedRow && values.size() < 2)) return {};
    ChainLongValues(bytes, values, chain);
    return bytes;
}

}  // namespace testsupport

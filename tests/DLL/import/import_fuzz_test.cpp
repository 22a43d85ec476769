// Damaged sources: copies of the fixtures with bytes changed in their
// catalog, table definitions, page maps and pages of rows, or cut short
// (fixed seed), copies with their long values moved to damaged chains of
// rows, and single changes of a definition, a row or a text, each imported
// over live data. Every one ends in the import's success or its failure
// message, never in a crash, a hang or a warning of libmdb; every one refused
// leaves the live tables exactly as they were, and every one imported stores
// only text that can be real text.
#include <QByteArray>
#include <QStringDecoder>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

#include "import_fixture.h"
#include "jet_mutants.h"
#include "vb/convert.h"

namespace {

const Message kSucesso{cls_Importacao::kMsgSucesso, 64, cls_Importacao::kTituloImportacao};
const Message kFalhou{cls_Importacao::kMsgFalhou, 16, cls_Importacao::kTituloImportacao};
const Message kErro{cls_Importacao::kMsgErro, 64, "Orvane_Quillar"};

struct Source {
    const char* file;
    const char* code;
};
const Source kSources[] = {{"Tarvelas200_5_3_14.mdb", "0514"}, {"Tarvelas200_5_3_13.mdb", "0513"},
                           {"Tarvelas200_5_3_10.mdb", "0512"}, {"nulls_in_numbers.mdb", "0514"},
                           {"empty.mdb", "0514"}};

// A source of the mutants: a version code the import takes, or (no code) a
// copy procedure run by name, for the layouts no version code selects. Every
// Jet fixture, those the import refuses whole included.
struct MutatedSource {
    const char* file;
    const char* code;
    const char* procedure;
};
const MutatedSource kMutated[] = {
    {"Tarvelas200_5_3_14.mdb", "0514", nullptr},
    {"Tarvelas200_5_3_13.mdb", "0513", nullptr},
    {"Tarvelas200_5_3_10.mdb", "0512", nullptr},
    {"nulls_in_numbers.mdb", "0514", nullptr},
    {"empty.mdb", "0514", nullptr},
    {"legacy_layout_C.mdb", nullptr, "ImportaVersaoAntiga_4"},
    {"legacy_layout_D.mdb", nullptr, "ImportaVersaoAntiga_3"},
    {"legacy_layout_E.mdb", nullptr, "ImportaVersaoAntiga_1"},
    {"bad_duplicate_guide.mdb", "0514", nullptr},
    {"bad_short_lines.mdb", "0514", nullptr},
    {"bad_missing_services_table.mdb", "0514", nullptr},
};

// Whether `text` is what an import may store: UTF-8, and no control
// character but the tab, the line feed and the carriage return.
bool RealText(const std::string& text) {
    // Told by Qt's own decoder, not by the import's check: UTF-8 it decodes
    // without an error (no stray byte, overlong form or surrogate), holding
    // no control character but the tab and the ends of lines.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(QByteArray::fromStdString(text));
    if (utf8.hasError()) return false;
    for (const QChar c : decoded)
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r') return false;
    return true;
}

// Every text of the live data tables that is not what an import may store.
std::vector<std::string> NotRealTexts(ado::Connection& live) {
    std::vector<std::string> bad;
    for (const char* t : {"Tbl_Cliente", "Tbl_Contrato", "Tbl_Cab", "Tbl_Linha", "Tbl_Linha_ServicoEspecial"}) {
        com::Ref<ado::Recordset> rs = live.Query(std::string("SELECT * FROM ") + t);
        for (; !rs->Eof(); rs->MoveNext())
            for (int i = 0; i < rs->FieldCount(); ++i)
                if (rs->Value(i).isString() && !RealText(rs->Value(i).str()))
                    bad.push_back(std::string(t) + "." + rs->FieldName(i) + ": " + rs->Value(i).str());
    }
    return bad;
}

}  // namespace

TEST_F(ImportTest, DamagedSourcesAreRefusedAndLeaveTheLiveDataAsItWas) {
    // First the two bytes seen to crash the import, then mutants of every
    // Jet fixture, each imported as its version (or layout) is. Nothing is
    // imported with libmdb's warning, nor with texts that cannot be real
    // text; a copy changed only in its tables' definitions is refused or
    // imports exactly what the file does.
    struct Change {
        size_t page, offset;
        unsigned char value;
    };
    const Change seen[] = {{29, 55, 0xA8}, {34, 19, 0x5F}};
    const size_t count = testsupport::FuzzCount(4000) / 2;

    // What each source imports undamaged ("" for those refused whole).
    std::vector<std::string> imported;
    const auto importSource = [&](const MutatedSource& s, const std::string& file) {
        messages_.clear();
        if (s.code) {
            importa(file, s.code);
            return !messages_.empty() && messages_.back() == kSucesso;
        }
        return run(s.procedure, file).boolean();
    };
    std::vector<testsupport::JetMutants> mutants;
    for (const MutatedSource& s : kMutated) {
        mutants.emplace_back(testsupport::ReadFile(Fixture(s.file)), 0xF022 + mutants.size());
        copySource(s.file);
        seedLiveData();
        const bool whole = std::string(s.file).rfind("bad_", 0) != 0;
        ASSERT_EQ(importSource(s, s.file), whole) << s.file;
        imported.push_back(whole ? dump() : "");
    }
    seedLiveData();
    std::string before = dump();
    testsupport::Watchdog watchdog;
    size_t refused = 0, definitionsOnly = 0;
    for (size_t i = 0; i < std::size(seen) + count; ++i) {
        const size_t which = i < std::size(seen) ? 0 : i % std::size(kMutated);
        const MutatedSource& source = kMutated[which];
        std::string what, bytes;
        bool onlyDefinitions = false;
        if (i < std::size(seen)) {
            bytes = testsupport::ReadFile(Fixture(source.file));
            bytes[seen[i].page * 4096 + seen[i].offset] = static_cast<char>(seen[i].value);
            what = "page " + std::to_string(seen[i].page) + " byte " + std::to_string(seen[i].offset);
        } else {
            bytes = mutants[which].Next(what, &onlyDefinitions);
        }
        what = std::string(source.file) + " #" + std::to_string(i) + ": " + what;
        SCOPED_TRACE(what);
        testsupport::WriteFile(sourceFolder() + "/damaged.mdb", bytes);
        watchdog.Arm(what);
        ::testing::internal::CaptureStderr();
        const bool ok = importSource(source, "damaged.mdb");
        const std::string said = ::testing::internal::GetCapturedStderr();
        watchdog.Disarm();
        // libmdb is handed nothing it would warn of (a page past the file's
        // end, a row it cannot take apart, a page of another table).
        EXPECT_EQ(said, "");
        ASSERT_TRUE(!source.code || !messages_.empty());
        if (i < std::size(seen)) { EXPECT_FALSE(ok); }
        if (ok) {
            EXPECT_EQ(NotRealTexts(*conn_), std::vector<std::string>{});
            if (onlyDefinitions) {
                ++definitionsOnly;
                EXPECT_EQ(dump(), imported[which]);  // none of a file refused whole
            }
            before = dump();  // the live data the next import starts from
            continue;
        }
        if (source.code) { ASSERT_EQ(messages_.back(), kFalhou); }
        ++refused;
        ASSERT_EQ(dump(), before);
    }
    std::printf("%zu damaged sources imported (%zu changed in their definitions alone), %zu refused\n",
                std::size(seen) + count - refused, definitionsOnly, refused);
    EXPECT_GT(refused, count / 10);
}

TEST_F(ImportTest, DamagedChainsOfLongValuesAreRefusedAndLeaveTheLiveDataAsItWas) {
    // Each source with a table's properties in the catalog (which libmdb
    // read by itself when it read the catalog), and then with every remark,
    // moved to pages of long values. Moved whole, the import takes the same
    // data as from the source; with a chain that loops (over text or over an
    // empty row), leaves the file, points into a table's data page, runs
    // longer or shorter than the value declares, or with a row shared by all
    // the values, the import ends with its failure message (a loop used to
    // run forever, or to import its text round and round), and the live data
    // stays as it was.
    using testsupport::LongValueChain;
    std::vector<LongValueChain> chains{LongValueChain::Whole};
    chains.insert(chains.end(), std::begin(testsupport::kLongValueDamages), std::end(testsupport::kLongValueDamages));
    testsupport::Watchdog watchdog;
    size_t refused = 0;
    for (const Source& s : kSources) {
        const std::string original = testsupport::ReadFile(Fixture(s.file));
        copySource(s.file);
        seedLiveData();
        messages_.clear();
        importa(s.file, s.code);
        ASSERT_EQ(messages_, std::vector<Message>{kSucesso}) << s.file;
        const std::string imported = dump();
        seedLiveData();
        std::string before = dump();
        for (const char* column : {"", "Observacoes"}) {
            for (const LongValueChain chain : chains) {
                const std::string what = std::string(s.file) + ", " + (*column ? column : "the catalog") + ", " +
                                         testsupport::Name(chain);
                SCOPED_TRACE(what);
                const std::string bytes = testsupport::ChainedLongValues(original, column, chain);
                if (bytes.empty()) continue;  // no such value (no remark, or one value and no row to share)
                testsupport::WriteFile(sourceFolder() + "/chained.mdb", bytes);
                messages_.clear();
                watchdog.Arm(what);
                ::testing::internal::CaptureStderr();
                importa("chained.mdb", s.code);
                const std::string said = ::testing::internal::GetCapturedStderr();
                watchdog.Disarm();
                EXPECT_EQ(said.find("beyond EOF"), std::string::npos) << said;
                ASSERT_FALSE(messages_.empty());
                if (chain == LongValueChain::Whole) {
                    EXPECT_EQ(messages_, std::vector<Message>{kSucesso});
                    EXPECT_EQ(dump(), imported);
                    seedLiveData();
                    before = dump();
                    continue;
                }
                ++refused;
                EXPECT_EQ(messages_.back(), kFalhou);
                EXPECT_EQ(dump(), before);
            }
        }
    }
    // Every damage in the catalog of each source, in the remarks of the four
    // with remarks; a shared row only among the remarks.
    const size_t damages = std::size(testsupport::kLongValueDamages);
    EXPECT_EQ(refused, std::size(kSources) * (damages - 1) + (std::size(kSources) - 1) * damages);
}

TEST_F(ImportTest, DefinitionsAndRowsThatDisagreeAreRefusedAndChangeNothing) {
    // Each copy of the 5.3.14 file below was imported "com sucesso": with
    // the customers' texts emptied, of another kind or taken from other
    // bytes, or with libmdb's warning on the terminal. Beside the changes the
    // reader refuses (CustomerDamages), columns of the kinds the reader takes
    // but not those this version's files hold, or named otherwise; and pages
    // encrypted as Jet encrypts them, which import as the file does. Every
    // refusal leaves the live data as it was, and libmdb says nothing.
    const std::string original = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const testsupport::JetLayout layout(original);
    const auto entry = [&](size_t definition, const char* column) {
        for (const auto& c : layout.Columns(definition))
            if (c.name == column) return definition * 4096 + c.entry;
        ADD_FAILURE() << "no column " << column;
        return size_t{0};
    };
    std::vector<testsupport::ByteDamage> damages = testsupport::CustomerDamages();
    damages.push_back({"Cod_Cliente a Single", entry(24, "Cod_Cliente"), "\x04", "\x06"});
    damages.push_back({"Observacoes a Text", entry(24, "Observacoes"), "\x0c", "\x0a"});
    damages.push_back({"dDataActividade a Double", entry(29, "dDataActividade"), "\x08", "\x07"});
    damages.push_back({"Morada named Moradb", 98738 + 10, "a", "b"});

    copySource("Tarvelas200_5_3_14.mdb");
    seedLiveData();
    importa("Tarvelas200_5_3_14.mdb", "0514");
    const std::string whole = dump();
    seedLiveData();
    std::string before = dump();
    struct Case {
        std::string what, bytes;
        bool imports;  // as the file does
    };
    std::vector<Case> cases;
    for (const testsupport::ByteDamage& d : damages) {
        EXPECT_EQ(original.substr(d.at, d.was.size()), d.was) << d.what;
        std::string bytes = original;
        bytes.replace(d.at, d.now.size(), d.now);
        cases.push_back({d.what, bytes, false});
    }
    cases.push_back({"encrypted", testsupport::Encrypted(original, 0x5EC2E7A1, true), true});
    cases.push_back({"a key, the pages as stored", testsupport::Encrypted(original, 0x5EC2E7A1, false), false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFile(sourceFolder() + "/damaged.mdb", c.bytes);
        messages_.clear();
        ::testing::internal::CaptureStderr();
        importa("damaged.mdb", "0514");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        if (c.imports) {
            EXPECT_EQ(messages_, std::vector<Message>{kSucesso});
            EXPECT_EQ(dump(), whole);
            before = dump();  // the live data the next import starts from
            continue;
        }
        EXPECT_EQ(messages_, (std::vector<Message>{kErro, kFalhou}));
        EXPECT_EQ(dump(), before);
    }
}

TEST_F(ImportTest, DatesAndTextsNoJetWriterWritesAreRefusedAndChangeNothing) {
    // Each copy below imported "com sucesso", storing what its source never
    // held: a date outside 100-01-01 to 9999-12-31, a text that is no text a
    // Jet 4 writer writes (its bytes cut or joined with its neighbour's), a
    // remark cut to the length its head declares. Each is damage: the
    // import fails and the live data stays as it was, libmdb silent.
    const auto changed = [](const char* file, size_t at, unsigned char was, unsigned char now) {
        std::string bytes = testsupport::ReadFile(Fixture(file));
        EXPECT_EQ(static_cast<unsigned char>(bytes.at(at)), was) << file << " byte " << at;
        bytes[at] = static_cast<char>(now);
        return bytes;
    };
    // The first guide's date of the 5.3.14 file (Tbl_Cab's definition on
    // page 34) made 2958466.0, 10000-01-01.
    std::string tenThousand = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const auto dates = testsupport::JetLayout(tenThousand).Values(34, "D_Req");
    ASSERT_FALSE(dates.empty());
    const double day = 2958466.0;
    std::memcpy(&tenThousand[dates[0].at], &day, sizeof day);
    const struct {
        const char* what;
        const char* code;
        std::string bytes;
    } cases[] = {
        {"5.3.10, a guide date of 2030437201-06-04", "0512", changed("Tarvelas200_5_3_10.mdb", 155561, 0x40, 0x44)},
        {"5.3.13, a contract date of 7014979-02-21", "0513", changed("Tarvelas200_5_3_13.mdb", 135093, 0x40, 0x41)},
        {"5.3.14, a guide date of 10000-01-01", "0514", tenThousand},
        // The postal designation's marker moved into the postal code:
        // "6230398ÿ" and "䛾乕썄" (was "FUNDÃO").
        {"5.3.13, a postal code and designation joined", "0513", changed("Tarvelas200_5_3_13.mdb", 114389, 0x66, 0x67)},
        // Customer 1's remark, 39 bytes in its row, declaring 11: "Cliente d".
        {"5.3.14, a remark declaring fewer bytes than it holds", "0514",
         changed("Tarvelas200_5_3_14.mdb", 114617, 0x27, 0x0b)},
    };
    seedLiveData();
    const std::string before = dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFile(sourceFolder() + "/damaged.mdb", c.bytes);
        messages_.clear();
        ::testing::internal::CaptureStderr();
        importa("damaged.mdb", c.code);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(messages_, (std::vector<Message>{kErro, kFalhou}));
        EXPECT_EQ(dump(), before);
    }
}

TEST_F(ImportTest, AOneCharacterTextStoredCompressedImports) {
    // "Ã" compressed (FF FE C3, three bytes) in the first line's
    // O_Divisao_Remetente, a Text(1), was refused as longer than its column:
    // a text's length is its characters. It imports as it stands.
    const std::string original = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    const size_t lines = 39;  // Tbl_Linha's definition
    const testsupport::JetLayout layout(original);
    const auto divisions = layout.Values(lines, "O_Divisao_Remetente");
    ASSERT_FALSE(divisions.empty());
    testsupport::JetLayout::Column division;
    for (const auto& c : layout.Columns(lines))
        if (c.name == "O_Divisao_Remetente") division = c;
    ASSERT_EQ(division.name, "O_Divisao_Remetente");
    // The guide and line of that row.
    int32_t guide = 0, line = 0;
    for (const auto& v : layout.Values(lines, "N_Req"))
        if (v.pgRow == divisions[0].pgRow) guide = static_cast<int32_t>(testsupport::Get32(original, v.at));
    for (const auto& v : layout.Values(lines, "N_Linha"))
        if (v.pgRow == divisions[0].pgRow) line = static_cast<int16_t>(testsupport::Get16(original, v.at));
    ASSERT_NE(guide, 0);
    ASSERT_NE(line, 0);
    testsupport::WriteFile(sourceFolder() + "/division.mdb",
                           testsupport::WithVariableValue(original, division, divisions[0], "\xFF\xFE\xC3"));
    seedLiveData();
    messages_.clear();
    importa("division.mdb", "0514");
    ASSERT_EQ(messages_, std::vector<Message>{kSucesso});
    EXPECT_EQ(query("SELECT O_Divisao_Remetente FROM Tbl_Linha WHERE N_Req = ? AND N_Linha = ?",
                    {com::Variant(guide), com::Variant(line)})
                  ->Value(0)
                  .str(),
              "Ã");
}

TEST_F(ImportTest, ColumnsDeletedInAccessAreNoDamage) {
    // Copies of the 5.3.14 file whose customers' definition is as Access
    // leaves it when a column is deleted (their rows as written) were refused
    // as damaged. A column added and deleted leaves every column the import
    // reads: it imports as the file does. A copy lacking a column the
    // version's import reads (Cod_Postal, or IAcessoRede, which 5.3.14 files
    // hold) is refused for that column, the live data left as it was; one
    // lacking IAcessoRede imports as the earlier versions, which do not read
    // it.
    const std::string original = testsupport::ReadFile(Fixture("Tarvelas200_5_3_14.mdb"));
    std::map<std::string, std::string> whole;  // by version code
    for (const char* code : {"0514", "0512"}) {
        copySource("Tarvelas200_5_3_14.mdb");
        seedLiveData();
        messages_.clear();
        importa("Tarvelas200_5_3_14.mdb", code);
        ASSERT_EQ(messages_, std::vector<Message>{kSucesso}) << code;
        whole[code] = dump();
    }
    for (const testsupport::SoundCopy& c : testsupport::CustomersWithDeletedColumns(original)) {
        for (const char* code : {"0514", "0512"}) {
            SCOPED_TRACE(std::string(c.what) + " as " + code);
            const bool reads = !c.missing || (std::string(c.missing) == "IAcessoRede" && std::string(code) == "0512");
            testsupport::WriteFile(sourceFolder() + "/deleted.mdb", c.bytes);
            seedLiveData();
            const std::string before = dump();
            messages_.clear();
            ::testing::internal::CaptureStderr();
            importa("deleted.mdb", code);
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
            if (reads) {
                EXPECT_EQ(messages_, std::vector<Message>{kSucesso});
                EXPECT_EQ(dump(), whole[code]);
            } else {
                EXPECT_EQ(messages_, (std::vector<Message>{kErro, kFalhou}));
                EXPECT_EQ(dump(), before);
            }
        }
    }
}

TEST_F(ImportTest, OnlyTextThatCanBeRealTextIsImported) {
    // A customer's name with a character changed, kept in its row as the
    // file keeps it: in the 5.3.14 file one byte a character (Sant'Ana Lda's
    // apostrophe), in the 5.3.10 file two (Livraria's "i"). A NUL is
    // damage: such a text is never stored, and the import is refused as for
    // any damaged file. A tab, a line feed or a carriage return can be text
    // typed by a clerk (a remark's lines), and is imported as it stands; a
    // vertical tab (a word processor's pasted line break) is imported as a
    // line feed, any other control character as a blank.
    struct Case {
        const char* file;
        const char* code;
        std::string from, to;
        const char* stored;  // the name imported; nullptr: refused
    } cases[] = {
        {"Tarvelas200_5_3_14.mdb", "0514", "Sant'Ana", std::string("Sant\x01" "Ana"), "Sant Ana Lda"},
        {"Tarvelas200_5_3_14.mdb", "0514", "Sant'Ana", "Sant\x1b" "Ana", "Sant Ana Lda"},
        {"Tarvelas200_5_3_14.mdb", "0514", "Sant'Ana", "Sant\x7f" "Ana", "Sant Ana Lda"},
        {"Tarvelas200_5_3_14.mdb", "0514", "Sant'Ana", "Sant\x85" "Ana", "Sant Ana Lda"},  // U+0085
        {"Tarvelas200_5_3_14.mdb", "0514", "Sant'Ana", "Sant\vAna", "Sant\nAna Lda"},
        {"Tarvelas200_5_3_14.mdb", "0514", "Sant'Ana", "Sant\tAna", "Sant\tAna Lda"},
        {"Tarvelas200_5_3_14.mdb", "0514", "Sant'Ana", "Sant\nAna", "Sant\nAna Lda"},
        {"Tarvelas200_5_3_14.mdb", "0514", "Sant'Ana", "Sant\rAna", "Sant\rAna Lda"},
        {"Tarvelas200_5_3_10.mdb", "0512", std::string("L\0i\0v\0r\0a\0", 10), std::string("L\0\0\0v\0r\0a\0", 10), nullptr},
        {"Tarvelas200_5_3_10.mdb", "0512", std::string("L\0i\0v\0r\0a\0", 10), std::string("L\0\x0b\0v\0r\0a\0", 10),
         "L\nvraria Académica do Porto"},
    };
    seedLiveData();
    std::string before = dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.to);
        std::string bytes = testsupport::ReadFile(Fixture(c.file));
        const size_t at = bytes.find(c.from);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.find(c.from, at + 1), std::string::npos);
        bytes.replace(at, c.to.size(), c.to);
        testsupport::WriteFile(sourceFolder() + "/text.mdb", bytes);
        messages_.clear();
        importa("text.mdb", c.code);
        if (!c.stored) {
            EXPECT_EQ(messages_, (std::vector<Message>{kErro, kFalhou}));
            EXPECT_EQ(dump(), before);
            continue;
        }
        EXPECT_EQ(messages_, std::vector<Message>{kSucesso});
        EXPECT_EQ(vb::CLng(query("SELECT count(*) FROM Tbl_Cliente WHERE Nome = ?", {c.stored})->Value(0)), 1);
        before = dump();
    }
}

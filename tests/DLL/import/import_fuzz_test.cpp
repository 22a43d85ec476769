// Damaged sources: copies of the fixtures with bytes changed in their
// catalog, table definitions and page maps, or cut short (fixed seed), and
// copies with their long values moved to damaged chains of rows, each
// imported over live data. Every one ends in the import's success or its
// failure message, never in a crash, a hang or a read past the file's end;
// every one refused leaves the live tables exactly as they were.
#include <chrono>
#include <cstdio>

#include "import_fixture.h"
#include "jet_mutants.h"

namespace {

const Message kSucesso{cls_Importacao::kMsgSucesso, 64, cls_Importacao::kTituloImportacao};
const Message kFalhou{cls_Importacao::kMsgFalhou, 16, cls_Importacao::kTituloImportacao};

struct Source {
    const char* file;
    const char* code;
};
const Source kSources[] = {{"Tarvelas200_5_3_14.mdb", "0514"}, {"Tarvelas200_5_3_13.mdb", "0513"},
                           {"Tarvelas200_5_3_10.mdb", "0512"}, {"nulls_in_numbers.mdb", "0514"},
                           {"empty.mdb", "0514"}};

}  // namespace

TEST_F(ImportTest, DamagedSourcesAreRefusedAndLeaveTheLiveDataAsItWas) {
    // First the two bytes seen to crash the import, then mutants.
    struct Change {
        size_t page, offset;
        unsigned char value;
    };
    const Change seen[] = {{29, 55, 0xA8}, {34, 19, 0x5F}};
    const size_t count = testsupport::FuzzCount(4000) / 2;

    std::vector<testsupport::JetMutants> mutants;
    for (const Source& s : kSources)
        mutants.emplace_back(testsupport::ReadFile(Fixture(s.file)), 0xF022 + mutants.size());
    seedLiveData();
    std::string before = dump();
    testsupport::Watchdog watchdog;
    size_t refused = 0;
    for (size_t i = 0; i < std::size(seen) + count; ++i) {
        const size_t which = i < std::size(seen) ? 0 : i % std::size(kSources);
        std::string what, bytes;
        if (i < std::size(seen)) {
            bytes = testsupport::ReadFile(Fixture(kSources[0].file));
            bytes[seen[i].page * 4096 + seen[i].offset] = static_cast<char>(seen[i].value);
            what = "page " + std::to_string(seen[i].page) + " byte " + std::to_string(seen[i].offset);
        } else {
            bytes = mutants[which].Next(what);
        }
        what = std::string(kSources[which].file) + " #" + std::to_string(i) + ": " + what;
        SCOPED_TRACE(what);
        testsupport::WriteFile(sourceFolder() + "/damaged.mdb", bytes);
        messages_.clear();
        watchdog.Arm(what);
        ::testing::internal::CaptureStderr();
        importa("damaged.mdb", kSources[which].code);
        const std::string said = ::testing::internal::GetCapturedStderr();
        watchdog.Disarm();
        // Nothing is read past the file's end (libmdb would say so).
        EXPECT_EQ(said.find("beyond EOF"), std::string::npos) << said;
        ASSERT_FALSE(messages_.empty());
        if (i < std::size(seen)) { EXPECT_EQ(messages_.back(), kFalhou); }
        if (messages_.back() == kSucesso) {
            before = dump();  // the live data the next import starts from
            continue;
        }
        ASSERT_EQ(messages_.back(), kFalhou);
        ++refused;
        ASSERT_EQ(dump(), before);
    }
    std::printf("%zu damaged sources imported, %zu refused\n", std::size(seen) + count, refused);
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

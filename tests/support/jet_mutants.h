// Damaged copies of the Jet fixtures, made from a fixed seed, for the tests
// that a damaged file of an earlier version is refused and harms nothing:
// bytes changed in the pages libmdb trusts most (the catalog's data pages,
// every table-definition page and the pages holding the tables' page maps),
// and files cut short.
//
// QUILLAROS_FUZZ_MUTANTS raises (or lowers) the number of mutants a test tries.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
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
        for (size_t p = 0; p < pages; ++p) {
            const unsigned char type = static_cast<unsigned char>(original[p * kPage]);
            if (type == 0x01 && u32(p * kPage + 4) == 2) targets_.push_back(p);  // the catalog's rows
            if (type != 0x02) continue;
            targets_.push_back(p);  // a table definition, and the pages of its two page maps
            for (size_t at : {size_t{55}, size_t{59}}) {
                const size_t mapPage = u32(p * kPage + at) >> 8;
                if (mapPage < pages) targets_.push_back(mapPage);
            }
        }
    }

    // The next damaged copy; `what` says what was changed.
    std::string Next(std::string& what) {
        std::string b = original_;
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
        for (size_t i = 0; i < changes; ++i) {
            const size_t page = targets_[rng_.Below(targets_.size())];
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
        return b;
    }

private:
    std::string original_;
    Rng rng_;
    std::vector<size_t> targets_;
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

}  // namespace testsupport

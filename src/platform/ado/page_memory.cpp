// The memory of SQLite's page caches, and the settings SQLite takes before
// it starts (ado_internal.h: ConfigureSqlite).
//
// A page read into a page cache takes a fresh allocation of a little more
// than a page. From the C library's heap, each is a fresh 4-KiB page of the
// system, with a page fault at its first touch: the first report of a
// process on a database whose year lies scattered over ten years read eight
// times the pages of that year alone, and paid a fault for each. So the
// allocations of a page's size come from a region of their own, offered to
// the kernel for huge pages: a fault per 2 MiB. Freed slots are kept for the
// next pages (a short query after another reuses them, never faulting again)
// and handed back to the system only when ReturnFreeMemory asks and no page
// of a 2-MiB part is in use. Every other allocation goes to SQLite's own
// allocator, as does everything once the region is full.
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "ado/ado_internal.h"

namespace ado {

namespace {

// Under AddressSanitizer SQLite keeps its own allocator (ado_internal.h).
constexpr bool kUnderSanitizer = kUnderAddressSanitizer;

constexpr size_t kPart = size_t{2} << 20;      // a huge page
constexpr size_t kRegion = size_t{256} << 20;  // address space, taken only as it is touched
constexpr size_t kParts = kRegion / kPart;
// A slot holds a page of 4 KiB with SQLite's headers of it (some 260 bytes).
constexpr size_t kSlot = 4608;
constexpr size_t kSmallest = 4097;
constexpr size_t kSlotsPerPart = kPart / kSlot;  // slots never straddle two parts

bool IsSlotSize(int n) { return n >= static_cast<int>(kSmallest) && n <= static_cast<int>(kSlot); }

struct Region {
    std::mutex lock;
    sqlite3_mem_methods next{};  // SQLite's own allocator
    // Set once, under the lock; read without it by Owns (a pointer of the
    // region reaches a thread only after the region was mapped).
    std::atomic<char*> base{nullptr};
    bool unusable = false;  // the region could not be mapped: every allocation goes to `next`
    uint16_t used[kParts] = {};    // slots in use, by part
    uint16_t carved[kParts] = {};  // slots handed out at least once since the part was last given back
    std::vector<uint32_t> free;    // freed slots, the last freed first (kept outside the slots)

    bool Owns(const void* p) const {
        const char* b = base.load(std::memory_order_acquire);
        return b && static_cast<const char*>(p) >= b && static_cast<const char*>(p) < b + kRegion;
    }
    char* SlotAt(uint32_t slot) const {
        return base.load(std::memory_order_relaxed) + (slot / kSlotsPerPart) * kPart + (slot % kSlotsPerPart) * kSlot;
    }
    uint32_t SlotOf(const void* p) const {
        const size_t offset = static_cast<size_t>(static_cast<const char*>(p) - base.load(std::memory_order_relaxed));
        return static_cast<uint32_t>((offset / kPart) * kSlotsPerPart + (offset % kPart) / kSlot);
    }

    bool Map() {
        // Mapped with room to spare, then cut to a 2-MiB boundary at both ends.
        void* raw = ::mmap(nullptr, kRegion + kPart, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                           -1, 0);
        if (raw == MAP_FAILED) return false;
        const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
        const uintptr_t aligned = (start + kPart - 1) / kPart * kPart;
        if (aligned > start) ::munmap(raw, aligned - start);
        if (const size_t tail = start + kRegion + kPart - (aligned + kRegion); tail > 0)
            ::munmap(reinterpret_cast<void*>(aligned + kRegion), tail);
        char* b = reinterpret_cast<char*>(aligned);
        ::madvise(b, kRegion, MADV_HUGEPAGE);  // where the system gives none, small pages
        base.store(b, std::memory_order_release);
        return true;
    }

    // A slot, or nullptr when the region is full or cannot be had.
    void* Take() {
        std::lock_guard<std::mutex> guard(lock);
        if (!base.load(std::memory_order_relaxed)) {
            if (unusable) return nullptr;
            if (!Map()) {
                unusable = true;
                return nullptr;
            }
        }
        uint32_t slot = 0;
        if (!free.empty()) {
            slot = free.back();
            free.pop_back();
        } else {
            size_t part = 0;
            while (part < kParts && carved[part] == kSlotsPerPart) ++part;
            if (part == kParts) return nullptr;
            slot = static_cast<uint32_t>(part * kSlotsPerPart + carved[part]++);
        }
        ++used[slot / kSlotsPerPart];
        return SlotAt(slot);
    }

    void Give(void* p) {
        std::lock_guard<std::mutex> guard(lock);
        const uint32_t slot = SlotOf(p);
        --used[slot / kSlotsPerPart];
        free.push_back(slot);
    }

    // Hands every part without a page in use back to the system.
    void Return() {
        std::lock_guard<std::mutex> guard(lock);
        char* b = base.load(std::memory_order_relaxed);
        if (!b) return;
        bool any = false;
        for (size_t part = 0; part < kParts; ++part) {
            if (used[part] != 0 || carved[part] == 0) continue;
            ::madvise(b + part * kPart, kPart, MADV_DONTNEED);
            carved[part] = 0;
            any = true;
        }
        if (!any) return;
        std::vector<uint32_t> kept;
        for (uint32_t slot : free)
            if (carved[slot / kSlotsPerPart] != 0) kept.push_back(slot);
        free.swap(kept);
    }
};

Region& TheRegion() {
    static Region* region = new Region;  // lives as long as SQLite may free into it
    return *region;
}

void* Malloc(int n) {
    Region& r = TheRegion();
    if (IsSlotSize(n))
        if (void* p = r.Take()) return p;
    return r.next.xMalloc(n);
}

void Free(void* p) {
    Region& r = TheRegion();
    if (r.Owns(p)) return r.Give(p);
    r.next.xFree(p);
}

void* Realloc(void* p, int n) {
    Region& r = TheRegion();
    if (!r.Owns(p)) return r.next.xRealloc(p, n);
    if (IsSlotSize(n)) return p;
    void* q = r.next.xMalloc(n);
    if (!q) return nullptr;
    std::memcpy(q, p, std::min(kSlot, static_cast<size_t>(n)));
    r.Give(p);
    return q;
}

int Size(void* p) {
    Region& r = TheRegion();
    return r.Owns(p) ? static_cast<int>(kSlot) : r.next.xSize(p);
}

int Roundup(int n) { return IsSlotSize(n) ? static_cast<int>(kSlot) : TheRegion().next.xRoundup(n); }

int Init(void*) { return TheRegion().next.xInit(TheRegion().next.pAppData); }

void Shutdown(void*) { TheRegion().next.xShutdown(TheRegion().next.pAppData); }

std::vector<std::string>& Pending() {
    static std::vector<std::string> notes;
    return notes;
}

LogSink& Sink() {
    static LogSink sink;
    return sink;
}

void Note(const std::string& text) {
    if (Sink()) return Sink()(text);
    std::fprintf(stderr, "Quillaros: %s\n", text.c_str());
    Pending().push_back(text);
}

}  // namespace

bool ConfigureSqlite() {
    // SQLite gives every page cache (a connection's, and each temporary
    // table's that a DISTINCT or a sort builds) a first block of 20 pages,
    // about 170 KiB for a file of 4-KiB pages. That is above the size from
    // which the C library gives freed memory at the top of the heap back to
    // the system, so a short query that builds a temporary table handed the
    // block back when it ended and took it again, with a page fault for each
    // of its pages, at the next one: the line dialog's cascade, a query after
    // another on small tables, took three times as long. Without the first
    // block each page is taken when it is needed, from the region above.
    bool ok = true;
    if (const int rc = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0); rc != SQLITE_OK) {
        Note("SQLite refused the page-cache setting (" + std::string(sqlite3_errstr(rc)) +
             "): another part of the program started SQLite first. Page caches take a first block of pages, "
             "and short queries may run slower.");
        ok = false;
    }
    if (kUnderSanitizer) return ok;
    Region& r = TheRegion();
    if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &r.next) != SQLITE_OK) return false;
    static const sqlite3_mem_methods ours = {Malloc, Free, Realloc, Size, Roundup, Init, Shutdown, nullptr};
    if (r.next.xMalloc == Malloc) return ok;  // already ours
    if (const int rc = sqlite3_config(SQLITE_CONFIG_MALLOC, &ours); rc != SQLITE_OK) {
        Note("SQLite refused the memory of its page caches (" + std::string(sqlite3_errstr(rc)) +
             "): another part of the program started SQLite first. The first report of a large database may run "
             "slower.");
        return false;
    }
    return ok;
}

void ReturnPageMemory() {
    if (!kUnderSanitizer) TheRegion().Return();
}

void SetLogSink(LogSink sink) {
    Sink() = std::move(sink);
    if (!Sink()) return;
    std::vector<std::string> notes;
    notes.swap(Pending());
    for (const std::string& n : notes) Sink()(n);
}

}  // namespace ado

/*
 * Routes message boxes, the mouse pointer, the clock and random numbers through functions a host
 * can replace, with defaults used while a hook is unset. Each setter stores its function under one
 * shared mutex, each caller copies the function out under that mutex and calls it after releasing
 * it, and ResetAll clears all four at once.
 */
#include "com/hooks.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>
#include <mutex>
#include <random>

#include "vb/datetime.h"

namespace com::hooks {

namespace {

// Hooks are copied out under the lock and called outside it, so a hook may
// itself use the hooks.
struct State {
    std::mutex mutex;
    MessageBoxFn messageBox;
    MousePointerFn mousePointer;
    ClockFn clock;
    RandomFn random;
};

State& state() {
    static State s;
    return s;
}

// The default button of a message box style: the buttons are style & 0xF,
// the default among them style & 0x300 (first, second, third).
int DefaultButton(int style) {
    constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;
    static const int buttons[][3] = {
        {vbOK, vbOK, vbOK},              // 0 OK only
        {vbOK, vbCancel, vbCancel},      // 1 OK, Cancel
        {vbAbort, vbRetry, vbIgnore},    // 2 Abort, Retry, Ignore
        {vbYes, vbNo, vbCancel},         // 3 Yes, No, Cancel
        {vbYes, vbNo, vbNo},             // 4 Yes, No
        {vbRetry, vbCancel, vbCancel},   // 5 Retry, Cancel
    };
    // For example, style 4 | 0x100 (Yes, No, second button default) gives set 4 and which 1, so
    // the result is vbNo (7). A set above 5 gives vbOK, and a default position beyond the third
    // falls back to the first.
    const int set = style & 0xF;
    if (set > 5) return vbOK;
    int which = (style & 0x300) >> 8;
    if (which > 2) which = 0;
    return buttons[set][which];
}

int DefaultMessageBox(std::string_view text, int style, std::string_view title) {
    // Nothing is asked of a user here, so the style's default button stands in for the answer.
    std::cerr << title << ": " << text << std::endl;
    return DefaultButton(style);
}

Date DefaultClock() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    // The milliseconds come from the same time point as t, so the fraction belongs to that second;
    // the guard below treats a negative remainder as zero.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&t, &local);
    // The date is a day number plus the fraction of the day: 18:00:00.000 adds 64800 / 86400 =
    // 0.75.
    const double day = static_cast<double>(vb::DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + (ms < 0 ? 0 : ms) / 1000.0;
    return Date{day + seconds / 86400.0};
}

float DefaultRandom() {
    static std::mutex mutex;
    // The engine is seeded once and shared by all callers, so the mutex serialises its use across
    // threads.
    static std::mt19937 engine{std::random_device{}()};
    std::lock_guard<std::mutex> lock(mutex);
    float r = std::uniform_real_distribution<float>(0.0f, 1.0f)(engine);
    // A float uniform distribution can round up to exactly 1.0, so that result becomes the largest
    // float below 1, keeping the range [0, 1).
    if (r >= 1.0f) r = std::nextafter(1.0f, 0.0f);
    return r;
}

}  // namespace

void SetMessageBox(MessageBoxFn fn) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().messageBox = std::move(fn);
}

int MsgBox(std::string_view text, int style, std::string_view title) {
    MessageBoxFn fn;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        fn = state().messageBox;
    }
    return fn ? fn(text, style, title) : DefaultMessageBox(text, style, title);
}

void SetMousePointer(MousePointerFn fn) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().mousePointer = std::move(fn);
}

void MousePointer(int pointer) {
    MousePointerFn fn;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        fn = state().mousePointer;
    }
    // With no hook set, a pointer change has no effect.
    if (fn) fn(pointer);
}

void SetClock(ClockFn fn) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().clock = std::move(fn);
}

Date ClockNow() {
    ClockFn fn;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        fn = state().clock;
    }
    return fn ? fn() : DefaultClock();
}

void SetRandom(RandomFn fn) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().random = std::move(fn);
}

float Random() {
    RandomFn fn;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        fn = state().random;
    }
    return fn ? fn() : DefaultRandom();
}

void ResetAll() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().messageBox = nullptr;
    state().mousePointer = nullptr;
    state().clock = nullptr;
    state().random = nullptr;
}

}  // namespace com::hooks

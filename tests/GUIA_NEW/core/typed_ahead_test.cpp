// Keys typed while one window gives way to the next (core::TypedAhead): a
// key event that would reach no open window is kept back, with every one
// after it, and so is one read while Qt has not yet given the one before it;
// each reaches, once and in its order, the window that takes the keys, as
// tables of the events the window system gives and of the windows'
// standing.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/typed_ahead.h"

namespace {

using core::KeysWindow;
constexpr KeysWindow kOpen = KeysWindow::Open;
constexpr KeysWindow kGone = KeysWindow::Gone;
constexpr KeysWindow kBlocked = KeysWindow::Blocked;

// What happens, in order.
enum class Do {
    Arrive,  // key `key` arrives, addressed to a window standing `addressed`, the focus window `focus`
    Given,   // Qt has given the key that went on last
    Send,    // the program looks whether a window takes the keys (`taker`) and sends back what it keeps
    Return,  // the key sent back comes back, a window taking the keys or not (`taker`)
};

struct Step {
    Do what;
    int key = 0;
    KeysWindow addressed = kOpen;
    KeysWindow focus = kOpen;
    bool taker = true;
    int expect = -1;  // Arrive, Return: 1 kept back, 0 goes on; Send: the key sent, 0 none; -1: not checked
};

Step Arrive(int key, KeysWindow addressed, KeysWindow focus = kOpen, int kept = -1) {
    return {Do::Arrive, key, addressed, focus, true, kept};
}
Step Given() { return {Do::Given}; }
Step Send(bool taker, int sent = -1) { return {Do::Send, 0, kOpen, kOpen, taker, sent}; }
Step Return(bool taker, int kept = -1) { return {Do::Return, 0, kOpen, kOpen, taker, kept}; }

// The keys as the windows that take them get them, in order.
std::vector<int> Reached(const std::vector<Step>& steps) {
    core::TypedAhead keys;
    std::vector<int> reached;
    std::deque<core::TypedKey> back;  // sent back, on their way
    quint64 now = 1000;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        now += 1;
        switch (s.what) {
            case Do::Arrive: {
                core::TypedKey key;
                key.press = true;
                key.code = static_cast<quint32>(s.key);
                key.time = 500000 + static_cast<quint64>(s.key);
                const bool kept = keys.Arrives(key, s.addressed, s.focus, now);
                if (s.expect >= 0) {
                    EXPECT_EQ(kept, s.expect == 1);
                }
                if (!kept) reached.push_back(s.key);
                break;
            }
            case Do::Given: keys.Given(); break;
            case Do::Send: {
                const std::optional<core::TypedKey> sent = keys.ToSend(s.taker, 0);
                if (s.expect >= 0) {
                    EXPECT_EQ(sent ? static_cast<int>(sent->code) : 0, s.expect);
                }
                if (sent) back.push_back(*sent);
                break;
            }
            case Do::Return: {
                if (back.empty()) {
                    ADD_FAILURE() << "nothing on its way back";
                    break;
                }
                const core::TypedKey key = back.front();
                back.pop_front();
                EXPECT_TRUE(keys.IsReturning(key));
                const bool kept = keys.Returns(key, s.taker);
                if (s.expect >= 0) {
                    EXPECT_EQ(kept, s.expect == 1);
                }
                if (!kept) reached.push_back(static_cast<int>(key.code));
                break;
            }
        }
    }
    EXPECT_TRUE(back.empty()) << "keys left on their way back";
    EXPECT_FALSE(keys.Waiting()) << "keys left waiting";
    return reached;
}

}  // namespace

// A key for an open window, while the focus window is open too (or there is
// none), goes on; one for a window gone or blocked, or while the focus
// window is blocked, is kept back, and so is every key after it, whatever
// window it is for, and every key read while Qt has not given the one that
// went on before it (it may close the window). Nothing is sent back before
// a window takes the keys; then the keys go back one after another, each
// once Qt has given the one before it, and every key reaches the window
// that takes the keys, once, in the order typed.
TEST(TypedAheadTest, AKeyForNoOpenWindowWaitsWithEveryKeyAfterItForTheWindowThatTakesOver) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> reached;
    };
    const Case cases[] = {
        {"open windows, each key given before the next is read",
         {Arrive(1, kOpen, kOpen, 0), Given(), Arrive(2, kOpen, kOpen, 0), Given(), Send(true, 0)},
         {1, 2}},
        {"keys read together: one goes on, the next waits until Qt has given it",
         {Arrive(1, kOpen, kOpen, 0), Arrive(2, kOpen, kOpen, 1), Arrive(3, kOpen, kOpen, 1), Send(true, 0), Given(),
          Send(true, 2), Send(true, 0), Return(true, 0), Send(true, 0), Given(), Send(true, 3), Return(true, 0),
          Given()},
         {1, 2, 3}},
        {"the dialog closed: its keys wait for the next one",
         {Arrive(1, kOpen, kOpen, 0), Given(), Arrive(2, kGone, kOpen, 1), Arrive(3, kGone, kOpen, 1),
          Arrive(4, kOpen, kOpen, 1), Send(false, 0), Send(true, 2), Return(true, 0), Given(), Send(true, 3),
          Return(true, 0), Given(), Send(true, 4), Return(true, 0), Given(), Arrive(5, kOpen, kOpen, 0), Given()},
         {1, 2, 3, 4, 5}},
        {"a box opened: the window it blocks had the keys",
         {Arrive(1, kBlocked, kOpen, 1), Arrive(2, kOpen, kBlocked, 1), Send(true, 1), Return(true, 0), Given(),
          Send(true, 2), Return(true, 0), Given()},
         {1, 2}},
        {"the owner between two dialogs: the focus window is blocked, then gone",
         {Arrive(1, kOpen, kBlocked, 1), Arrive(2, kOpen, kGone, 1), Send(true, 1), Return(true, 0), Given(),
          Send(true, 2), Return(true, 0), Given()},
         {1, 2}},
        {"no window takes the keys as one comes back: it is kept again, first",
         {Arrive(1, kGone, kOpen, 1), Send(true, 1), Arrive(2, kOpen, kOpen, 1), Return(false, 1), Send(false, 0),
          Send(true, 1), Return(true, 0), Given(), Send(true, 2), Return(true, 0), Given()},
         {1, 2}},
        {"a key sent back opens a window: the next waits for that window",
         {Arrive(1, kGone, kOpen, 1), Arrive(2, kOpen, kOpen, 1), Send(true, 1), Return(true, 0), Given(),
          Send(false, 0), Arrive(3, kOpen, kOpen, 1), Send(true, 2), Return(true, 0), Given(), Send(true, 3),
          Return(true, 0), Given()},
         {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Reached(c.steps), c.reached);
    }
}

// A key waits at most kLongestWaitMs for a window to take the keys; then
// the program gives it to another window or drops it (what is dropped is
// the kept keys: those on their way back still come back).
TEST(TypedAheadTest, AKeyWaitsAtMostTheLongestWait) {
    core::TypedAhead keys;
    core::TypedKey key;
    key.press = true;
    key.code = 10;
    key.time = 7;
    ASSERT_TRUE(keys.Arrives(key, kGone, kOpen, 100));
    EXPECT_FALSE(keys.Stale(100 + core::TypedAhead::kLongestWaitMs));
    EXPECT_TRUE(keys.Stale(101 + core::TypedAhead::kLongestWaitMs));
    ASSERT_TRUE(keys.ToSend(true, 150));
    EXPECT_TRUE(keys.Stale(101 + core::TypedAhead::kLongestWaitMs)) << "on its way back, from when it arrived";
    EXPECT_TRUE(keys.Returns(key, false)) << "kept again";
    core::TypedKey later = key;
    later.time = 8;
    EXPECT_TRUE(keys.Arrives(later, kOpen, kOpen, 200));
    EXPECT_EQ(keys.Drop(), 2u);
    EXPECT_FALSE(keys.Waiting());
    EXPECT_FALSE(keys.Arrives(later, kOpen, kOpen, 300)) << "after the drop, a key for an open window goes on";
}

// A key event sent back that the window system never gives back (lost on
// the way) holds the keys after it no longer than kLongestWaitMs from its
// sending: then they go on, the first of them next.
TEST(TypedAheadTest, AKeySentBackThatNeverComesBackHoldsTheKeysAfterItNoLongerThanTheLongestWait) {
    core::TypedAhead keys;
    core::TypedKey lost;
    lost.press = true;
    lost.code = 10;
    lost.time = 7;
    core::TypedKey next = lost;
    next.time = 8;
    ASSERT_TRUE(keys.Arrives(lost, kGone, kOpen, 100));
    ASSERT_TRUE(keys.ToSend(true, 500));
    ASSERT_TRUE(keys.Arrives(next, kOpen, kOpen, 600)) << "waits behind the one on its way back";
    EXPECT_FALSE(keys.ToSend(true, 700));
    EXPECT_FALSE(keys.ForgetLost(500 + core::TypedAhead::kLongestWaitMs));
    EXPECT_TRUE(keys.ForgetLost(501 + core::TypedAhead::kLongestWaitMs));
    const std::optional<core::TypedKey> sent = keys.ToSend(true, 502 + core::TypedAhead::kLongestWaitMs);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->time, 8u);
    EXPECT_FALSE(keys.IsReturning(lost));
}

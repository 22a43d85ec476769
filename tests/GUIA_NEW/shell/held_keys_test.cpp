// How the program tells a held key's presses from new ones
// (core::KeyHolds), and which held keys it keeps from a control
// (core::HoldPresses), as tables of the events the window system gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/held_keys.h"

namespace {

// One event handed to KeyHolds in order: press picks Press or Release, and continues is what that
// call must return for the event.
struct Event {
    // true for a press, false for a release.
    bool press;
    int key;
    quint64 time;  // ms; 0: none given
    bool marked;   // Qt's repeat mark
    bool continues;  // the verdict expected
};

// These tables give KeyHolds bare Qt key codes with no scan code; the next test shows that
// KeyIdentity then yields the key code itself.
constexpr int kEnter = Qt::Key_Return;
constexpr int kSpace = Qt::Key_Space;

}  // namespace

// As traced in these cases, a press 40 ms after the key's release (1040 to 1080) continues the
// hold, but one 60 ms after it (1080 to 1140) is new. A press right after another press continues
// at 500 ms (1000 to 1500) but not at 1060 ms (1540 to 2600). Every unmarked release here expects
// false, and every marked one expects true.
TEST(HeldKeysTest, APressContinuesAHoldByTheTimesOrQtsMark) {
    struct Case {
        const char* what;
        std::vector<Event> events;
    };
    // Each case is one stream of events read in order, so each verdict depends on the events of
    // the same case that came before it.
    const Case cases[] = {
        {"X11's repeat: the release and the press at the same time",
         {{true, kEnter, 1000, false, false},
          {false, kEnter, 1500, false, false},
          {true, kEnter, 1500, false, true},
          {false, kEnter, 1540, false, false},
          {true, kEnter, 1540, false, true},
          {false, kEnter, 1560, false, false}}},
        {"delivered 40 ms apart on a busy machine",
         {{true, kSpace, 1000, false, false},
          {false, kSpace, 1040, false, false},
          {true, kSpace, 1080, false, true},
          {false, kSpace, 1120, false, false},
          {true, kSpace, 1160, false, true}}},
        {"pressed again by hand, however quickly",
         {{true, kEnter, 1000, false, false},
          {false, kEnter, 1080, false, false},
          {true, kEnter, 1140, false, false},
          {false, kEnter, 1200, false, false},
          {true, kEnter, 1260, false, false},
          {false, kEnter, 1300, false, false},
          {true, kEnter, 1380, false, false},
          {false, kEnter, 1250, false, false},
          {true, kEnter, 2000, false, false}}},
        {"Qt's mark, with a time or without",
         {{true, kEnter, 1000, false, false},
          {false, kEnter, 1500, true, true},
          {true, kEnter, 1500, true, true},
          {false, kEnter, 0, true, true},
          {true, kEnter, 0, true, true}}},
        {"without a time and unmarked: a new press, whatever came before",
         {{true, kEnter, 1000, false, false},
          {true, kEnter, 0, false, false},
          {false, kEnter, 0, false, false},
          {true, kEnter, 0, false, false},
          {true, kEnter, 1010, false, true}}},
        {"press after press: the key is down; a second later, a release was lost",
         {{true, kEnter, 1000, false, false},
          {true, kEnter, 1500, false, true},
          {true, kEnter, 1540, false, true},
          {true, kEnter, 2600, false, false}}},
        {"the same press seen again (its shortcut override, then the key) is judged alike",
         {{true, kEnter, 1000, false, false},
          {true, kEnter, 1000, false, false},
          {false, kEnter, 1500, false, false},
          {true, kEnter, 1500, false, true},
          {true, kEnter, 1500, false, true}}},
        {"each key is its own",
         {{true, kEnter, 1000, false, false},
          {false, kEnter, 1040, false, false},
          {true, kSpace, 1050, false, false},
          {false, kSpace, 1090, false, false},
          {true, kEnter, 1080, false, true}}},
        {"a clock that went back (the window system's wraps): a new press",
         {{true, kEnter, 5000, false, false},
          {false, kEnter, 5040, false, false},
          {true, kEnter, 10, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh KeyHolds for each case keeps one case's holds from carrying into the next.
        core::KeyHolds holds;
        for (size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            // Press and Release take the same three arguments, so one call serves both kinds of
            // event.
            const bool continues =
                e.press ? holds.Press(e.key, e.time, e.marked) : holds.Release(e.key, e.time, e.marked);
            // The index names the failing event within the case that SCOPED_TRACE reports.
            EXPECT_EQ(continues, e.continues) << "event " << i;
        }
    }
}

// A key is the key of the keyboard: let go with Shift down, "1" is released
// as "!", and it is "1" that is no longer down.
TEST(HeldKeysTest, AKeyIsKnownByItsPlaceOnTheKeyboard) {
    constexpr quint32 kScan = 10;  // the key "1" under X11
    // The same scan code with different key codes, such as the shifted "!", gives one identity,
    // and a different scan code gives a different one.
    EXPECT_EQ(core::KeyIdentity(Qt::Key_1, kScan), core::KeyIdentity(Qt::Key_Exclam, kScan));
    EXPECT_NE(core::KeyIdentity(Qt::Key_1, kScan), core::KeyIdentity(Qt::Key_1, kScan + 1));
    // With scan code 0 the identity is the key code itself, so keys that differ stay apart.
    EXPECT_EQ(core::KeyIdentity(Qt::Key_Return, 0), Qt::Key_Return) << "an event without a scan code";
    EXPECT_NE(core::KeyIdentity(Qt::Key_Return, 0), core::KeyIdentity(Qt::Key_Escape, 0));

    core::KeyHolds holds;
    const int one = core::KeyIdentity(Qt::Key_1, kScan), bang = core::KeyIdentity(Qt::Key_Exclam, kScan);
    EXPECT_FALSE(holds.Press(one, 1000, false));
    // The release comes under the "!" identity, which equals the "1" identity, so it ends the hold
    // begun at 1000.
    EXPECT_FALSE(holds.Release(bang, 1100, false));
    // Without a matched release this would be a press after a press 300 ms apart, which the first
    // test shows continuing. False here shows that the release under "!" was counted against "1".
    EXPECT_FALSE(holds.Press(one, 1300, false)) << "pressed again, it is a new press";
}

TEST(HeldKeysTest, AHeldKeyIsKeptFromWhereItPressesSomething) {
    using core::KeyTarget;
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool other, line, lines;  // kept from a control, a one-line box, a multi-line box
    };
    // Return is kept from a control and a one-line box but not from a multi-line box, and Esc and
    // Alt with a letter are kept from all three. Space, letters, AltGr, Ctrl+Z, Backspace, Delete
    // and F1 are kept from a control only. The keys that move (arrows, Page Down, Shift+End, Tab
    // and Shift+Tab) are kept from none.
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, true, true, false},
        {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier, true, true, false},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, true, true, false},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, true, true, true},
        {"Space", Qt::Key_Space, Qt::NoModifier, true, false, false},
        {"a letter", Qt::Key_S, Qt::NoModifier, true, false, false},
        {"Alt with a letter", Qt::Key_S, Qt::AltModifier, true, true, true},
        {"AltGr (Ctrl+Alt)", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, true, false, false},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, true, false, false},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, true, false, false},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, true, false, false},
        {"F1", Qt::Key_F1, Qt::NoModifier, true, false, false},
        {"Down", Qt::Key_Down, Qt::NoModifier, false, false, false},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, false, false, false},
        {"Shift+End", Qt::Key_End, Qt::ShiftModifier, false, false, false},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, false, false, false},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // HoldPresses is checked against each of the three KeyTarget values, and the streamed text
        // names the column that failed.
        EXPECT_EQ(core::HoldPresses(c.key, c.modifiers, KeyTarget::Other), c.other) << "a control";
        EXPECT_EQ(core::HoldPresses(c.key, c.modifiers, KeyTarget::Line), c.line) << "a one-line box";
        EXPECT_EQ(core::HoldPresses(c.key, c.modifiers, KeyTarget::Lines), c.lines) << "a multi-line box";
    }
}

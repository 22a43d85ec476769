// How the program tells a held key's presses from new ones
// (core::KeyHolds), and where a held key's repeats are kept back
// (core::HoldPresses, core::KeepsRepeat), as tables of the events the
// window system gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/key_holds.h"

namespace {

// Who sees an event: the program, as Qt gives it, or the watcher of the
// window system's own events (which Qt may then give no window).
enum class By { Qt, TheWatcher };

struct Event {
    bool press;
    int key;
    quint64 time;  // ms; 0: none given
    bool marked;   // Qt's repeat mark
    bool continues;  // the verdict expected (of an event Qt gives)
    By by = By::Qt;
};

// Runs the events of a case, checking the verdict on each that Qt gives;
// `firstRepeatDelay` is the window system's delay before a first repeat
// (0: not known).
void Expect(const std::vector<Event>& events, quint64 firstRepeatDelay = 0) {
    core::KeyHolds holds;
    if (firstRepeatDelay != 0) holds.AskFirstRepeatDelay([firstRepeatDelay] { return firstRepeatDelay; });
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        if (e.by == By::TheWatcher) {
            if (e.press) holds.SeePress(e.key, e.time);
            else holds.SeeRelease(e.key, e.time);
            continue;
        }
        const bool continues = (e.press ? holds.Press(e.key, e.time, e.marked)
                                        : holds.Release(e.key, e.time, e.marked)).continues;
        EXPECT_EQ(continues, e.continues) << "event " << i;
    }
}

constexpr int kEnter = Qt::Key_Return;
constexpr int kSpace = Qt::Key_Space;
constexpr int kSlash = Qt::Key_Slash;
constexpr int kTab = Qt::Key_Tab;
constexpr int kShift = Qt::Key_Shift;

}  // namespace

// The window system repeats a held key as its release and, at once, its
// press at the same time; nothing else continues a hold but Qt's mark, and
// neither does before the key has been held for the delay of a first
// repeat. The same key pressed again after its release is a new press,
// however soon (a barcode scanner or a remote desktop sends it 0 to 6 ms
// later).
TEST(HeldKeysTest, APressContinuesAHoldOnlyRightAfterItsReleaseAtTheSameTime) {
    struct Case {
        const char* what;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"X11's repeat: the release and the press at the same time",
         {{true, kEnter, 1000, false, false},
          {false, kEnter, 1500, false, false},
          {true, kEnter, 1500, false, true},
          {false, kEnter, 1540, false, false},
          {true, kEnter, 1540, false, true},
          {false, kEnter, 1560, false, false}}},
        {"typed again by a tool, 1 to 6 ms after the release",
         {{true, kSpace, 1000, false, false},
          {false, kSpace, 1001, false, false},
          {true, kSpace, 1002, false, false},
          {false, kSpace, 1005, false, false},
          {true, kSpace, 1008, false, false},
          {false, kSpace, 1010, false, false},
          {true, kSpace, 1016, false, false}}},
        {"pressed again by hand",
         {{true, kEnter, 1000, false, false},
          {false, kEnter, 1080, false, false},
          {true, kEnter, 1140, false, false},
          {false, kEnter, 1200, false, false},
          {true, kEnter, 1240, false, false},
          {false, kEnter, 1250, false, false},
          {true, kEnter, 2000, false, false}}},
        {"Qt's mark, with a time or without",
         {{true, kEnter, 1000, false, false},
          {false, kEnter, 1500, true, true},
          {true, kEnter, 1500, true, true},
          {false, kEnter, 0, true, true},
          {true, kEnter, 0, true, true}}},
        {"without a time and unmarked: a new press, and no part of the keys' order",
         {{true, kEnter, 1000, false, false},
          {false, kEnter, 1500, false, false},
          {true, kEnter, 0, false, false},
          {false, kEnter, 0, false, false},
          {true, kEnter, 1500, false, true}}},
        {"a press after a press, no release between: a new one (the release went to another program)",
         {{true, kEnter, 1000, false, false},
          {true, kEnter, 1000, false, false},
          {true, kEnter, 1500, false, false},
          {true, kEnter, 1540, false, false}}},
        {"the same press seen again (its shortcut override, then the key) is judged alike",
         {{true, kEnter, 1000, false, false},
          {true, kEnter, 1000, false, false},
          {false, kEnter, 1500, false, false},
          {true, kEnter, 1500, false, true},
          {true, kEnter, 1500, false, true}}},
        {"another key's event between the release and the press: a new press",
         {{true, kSpace, 1000, false, false},
          {false, kSpace, 1004, false, false},
          {true, kTab, 1004, false, false},
          {true, kSpace, 1004, false, false},
          {false, kTab, 1008, false, false},
          {false, kSpace, 1008, false, false},
          {true, kShift, 1008, false, false},
          {true, kSpace, 1008, false, false}}},
        {"another key's release at the same time is not this key's",
         {{true, kSpace, 900, false, false},
          {true, kEnter, 1000, false, false},
          {false, kEnter, 1500, false, false},
          {true, kEnter, 1500, false, true},
          {false, kEnter, 1580, false, false},
          {true, kSpace, 1580, false, false}}},
        {"typed again by a tool whose release and press X gives one ms: new presses, even marked by Qt",
         {{true, kSpace, 1000, false, false},
          {false, kSpace, 1001, false, false},
          {true, kSpace, 1001, false, false},
          {false, kSpace, 1002, true, false},
          {true, kSpace, 1002, true, false},
          {false, kSpace, 1003, false, false}}},
        {"held where the first repeat comes sooner (a desktop's short delay): new presses only in its first 100 ms",
         {{true, kSpace, 1000, false, false},
          {false, kSpace, 1060, false, false},
          {true, kSpace, 1060, false, false},
          {false, kSpace, 1090, false, false},
          {true, kSpace, 1090, false, false},
          {false, kSpace, 1120, false, false},
          {true, kSpace, 1120, false, true},
          {false, kSpace, 1150, true, true},
          {true, kSpace, 1150, true, true}}},
        {"a tool's burst across the wrap of the window system's 32-bit clock",
         {{true, kSpace, 0xFFFFFFFEull, false, false},
          {false, kSpace, 1, false, false},
          {true, kSpace, 1, false, false}}},
        {"typed twice in one ms, press, release and press alike (Qt marks the second as a repeat)",
         {{true, kSpace, 1000, false, false},
          {true, kSpace, 1000, false, false},
          {false, kSpace, 1000, true, false},
          {true, kSpace, 1000, true, false},
          {true, kSpace, 1000, true, false},
          {false, kSpace, 1000, false, false}}},
        {"a hold repeats no sooner than 100 ms after its first press",
         {{true, kEnter, 1000, false, false},
          {false, kEnter, 1099, true, false},
          {true, kEnter, 1099, true, false},
          {false, kEnter, 1199, true, true},
          {true, kEnter, 1199, true, true},
          {false, kEnter, 1240, false, false},
          {true, kEnter, 1240, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Expect(c.events);
    }
}

namespace {

// A typing tool's run of one key as X gives it in a burst: the first press
// at `from`, then every `paceMs` its release and at once, in the same ms,
// its next press (Qt marks every other pair as a repeat, as it does when it
// finds them in its queue together), then the last release; each press a
// new one.
std::vector<Event> ToolsRun(int key, quint64 from, quint64 lastsMs, quint64 paceMs) {
    std::vector<Event> run = {{true, key, from, false, false}};
    bool marked = false;
    for (quint64 t = from + paceMs; t <= from + lastsMs; t += paceMs, marked = !marked) {
        run.push_back({false, key, t, marked, false});
        run.push_back({true, key, t, marked, false});
    }
    run.push_back({false, key, from + lastsMs + paceMs, false, false});
    return run;
}

}  // namespace

// Where the window system's delay before a first repeat is known, a press
// is too soon for a repeat within half of it, however long that is: a key
// held where the delay is set below 100 ms repeats, and still presses once;
// a tool's run of one key is new presses until half the delay is over,
// since the window system repeats no key sooner than its delay.
TEST(HeldKeysTest, TheWindowSystemsFirstRepeatDelayTellsATooSoonPress) {
    struct Case {
        const char* what;
        quint64 delay;
        std::vector<Event> events;
    };
    const std::vector<Event> heldFor80 = {{true, kEnter, 1000, false, false},
                                          {false, kEnter, 1080, false, false},
                                          {true, kEnter, 1080, false, true},
                                          {false, kEnter, 1120, true, true},
                                          {true, kEnter, 1120, true, true}};
    const std::vector<Event> burst = {{true, kSpace, 1000, false, false},
                                      {false, kSpace, 1003, true, false},
                                      {true, kSpace, 1003, true, false},
                                      {false, kSpace, 1004, false, false}};
    const Case cases[] = {
        {"held with a delay of 80 ms: its first repeat continues the hold", 80, heldFor80},
        {"held with a delay of 40 ms", 40,
         {{true, kEnter, 1000, false, false}, {false, kEnter, 1040, false, false}, {true, kEnter, 1040, false, true}}},
        {"held with X's own delay: its first repeat, 660 ms after the press", 660,
         {{true, kEnter, 1000, false, false},
          {false, kEnter, 1660, false, false},
          {true, kEnter, 1660, false, true},
          {false, kEnter, 1685, true, true},
          {true, kEnter, 1685, true, true}}},
        {"a tool's burst with a delay of 80 ms", 80, burst},
        {"a tool's burst with X's own delay", 660, burst},
        {"a pair 80 ms after the press with X's own delay: a tool's", 660,
         {{true, kEnter, 1000, false, false}, {false, kEnter, 1080, false, false}, {true, kEnter, 1080, false, false}}},
        {"a pair 200 ms after the press with X's own delay: a tool's", 660,
         {{true, kEnter, 1000, false, false}, {false, kEnter, 1200, true, false}, {true, kEnter, 1200, true, false}}},
        {"pairs either side of half X's own delay: 329 ms a tool's, 330 ms a repeat", 660,
         {{true, kEnter, 1000, false, false},
          {false, kEnter, 1329, false, false},
          {true, kEnter, 1329, false, false},
          {false, kEnter, 1330, false, false},
          {true, kEnter, 1330, false, true}}},
        {"a pair 120 ms after the press with a delay of 300 ms: a tool's; the repeat at 300 ms continues", 300,
         {{true, kSpace, 1000, false, false},
          {false, kSpace, 1120, false, false},
          {true, kSpace, 1120, false, false},
          {false, kSpace, 1300, false, false},
          {true, kSpace, 1300, false, true}}},
        {"a pair 30 ms after the press with a delay of 80 ms: a tool's", 80,
         {{true, kEnter, 1000, false, false}, {false, kEnter, 1030, true, false}, {true, kEnter, 1030, true, false}}},
        {"a tool's run of one key for 300 ms, a key every 2 ms, with X's own delay", 660, ToolsRun(kSpace, 1000, 300, 2)},
        {"a tool's run of one key for 450 ms with a delay of a second", 1000, ToolsRun(kSpace, 1000, 450, 1)},
        {"a tool's run of one key for 30 ms with a delay of 80 ms", 80, ToolsRun(kSpace, 1000, 30, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Expect(c.events, c.delay);
    }
}

// Under X11 the watcher sees every key event the window system sends the
// program before Qt gives it to a window, or drops it (for a window that is
// closing, or one a modal window blocks); Qt's event, when it comes, is the
// same one. The order of the keys' events is then the keyboard's, whatever
// window an event went to.
TEST(HeldKeysTest, TheWindowSystemsOwnEventsTellAReleaseQtGaveNoWindow) {
    constexpr By W = By::TheWatcher;
    struct Case {
        const char* what;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"Return closed a box, its release went to a window Qt dropped it for; pressed again 0.4 s later",
         {{true, kEnter, 1000, false, false, W},
          {true, kEnter, 1000, false, false},
          {false, kEnter, 1080, false, false, W},
          {true, kEnter, 1400, false, false, W},
          {true, kEnter, 1400, false, false}}},
        {"its release went to another program: the next press, seen, is a new one",
         {{true, kEnter, 1000, false, false, W},
          {true, kEnter, 1000, false, false},
          {true, kEnter, 1400, false, false, W},
          {true, kEnter, 1400, false, false}}},
        {"a repeat whose release Qt dropped still continues the hold",
         {{true, kSpace, 1000, false, false, W},
          {true, kSpace, 1000, false, false},
          {false, kSpace, 1500, false, false, W},
          {true, kSpace, 1500, false, false, W},
          {true, kSpace, 1500, false, true}}},
        {"the watcher far ahead of Qt on a busy machine",
         {{true, kSpace, 1000, false, false, W},
          {false, kSpace, 1500, false, false, W},
          {true, kSpace, 1500, false, false, W},
          {false, kSpace, 1540, false, false, W},
          {true, kSpace, 1540, false, false, W},
          {false, kSpace, 1600, false, false, W},
          {true, kSpace, 1900, false, false, W},
          {true, kSpace, 1000, false, false},
          {false, kSpace, 1500, false, false},
          {true, kSpace, 1500, false, true},
          {false, kSpace, 1540, false, false},
          {true, kSpace, 1540, false, true},
          {false, kSpace, 1600, false, false},
          {true, kSpace, 1900, false, false}}},
        {"typed again quickly ('/tmp/t', '0.4.', a scanner's '11'): a press ms after the release, seen, is a new one",
         {{true, kSlash, 1000, false, false, W},
          {false, kSlash, 1004, false, false, W},
          {true, kSlash, 1000, false, false},
          {false, kSlash, 1004, false, false},
          {true, kSlash, 1005, false, false, W},
          {false, kSlash, 1008, false, false, W},
          {true, kSlash, 1005, false, false},
          {false, kSlash, 1008, false, false},
          {true, kSlash, 1014, false, false, W},
          {true, kSlash, 1014, false, false}}},
        {"a scanner's key typed again after Tab moved the focus on",
         {{true, kSpace, 1000, false, false, W},
          {false, kSpace, 1002, false, false, W},
          {true, kTab, 1004, false, false, W},
          {false, kTab, 1006, false, false, W},
          {true, kSpace, 1008, false, false, W},
          {true, kSpace, 1000, false, false},
          {false, kSpace, 1002, false, false},
          {true, kTab, 1004, false, false},
          {false, kTab, 1006, false, false},
          {true, kSpace, 1008, false, false}}},
        {"typed twice in one ms, seen by the watcher first: two presses",
         {{true, kSpace, 1000, false, false, W},
          {false, kSpace, 1000, false, false, W},
          {true, kSpace, 1000, false, false, W},
          {false, kSpace, 1000, false, false, W},
          {true, kSpace, 1000, false, false},
          {true, kSpace, 1000, false, false},
          {false, kSpace, 1000, true, false},
          {true, kSpace, 1000, true, false},
          {false, kSpace, 1000, false, false}}},
        {"Qt's mark still counts",
         {{true, kEnter, 1000, false, false, W},
          {true, kEnter, 1000, false, false},
          {true, kEnter, 3000, false, false, W},
          {true, kEnter, 3000, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Expect(c.events);
    }
}

// A hold has a number of its own from its first press to its last repeat,
// whoever saw its events and however often; the shell keeps where a hold
// began under it.
TEST(HeldKeysTest, AHoldIsOneFromItsFirstPressToItsLastRepeat) {
    core::KeyHolds holds;
    const quint64 first = holds.Press(kSpace, 1000, false).hold;
    EXPECT_EQ(holds.Press(kSpace, 1000, false).hold, first) << "the same press seen again";
    EXPECT_EQ(holds.Release(kSpace, 1500, false).hold, first);
    EXPECT_EQ(holds.Press(kSpace, 1500, false).hold, first) << "a repeat";
    EXPECT_EQ(holds.Release(kSpace, 1600, false).hold, first) << "let go";
    const quint64 second = holds.Press(kSpace, 2000, false).hold;
    EXPECT_NE(second, first) << "pressed again";
    holds.SeeRelease(kSpace, 2100);
    holds.SeePress(kSpace, 2500);
    const quint64 third = holds.Press(kSpace, 2500, false).hold;
    EXPECT_NE(third, second) << "a press the watcher saw first";
    const quint64 untimed = holds.Press(kSpace, 0, false).hold;
    EXPECT_NE(untimed, third) << "a press without a time, unmarked";
    EXPECT_EQ(holds.Press(kSpace, 0, true).hold, untimed) << "its repeat, marked";
    EXPECT_NE(holds.Press(kEnter, 1000, false).hold, 0u) << "each key has its own";
}

// Under Wayland Qt repeats a held key itself and marks every repeat; only
// under X11 (and the test platform, whose events the tests make as X11
// gives them) are the times needed.
TEST(HeldKeysTest, QtsMarkAloneIsTrustedWhereQtMarksEveryRepeat) {
    const std::pair<const char16_t*, bool> cases[] = {
        {u"wayland", true}, {u"wayland-egl", true}, {u"xcb", false}, {u"offscreen", false}, {u"minimal", false}};
    for (const auto& [platform, marks] : cases)
        EXPECT_EQ(core::QtMarksEveryRepeat(QStringView(platform)), marks) << QString::fromUtf16(platform).toStdString();
}

// A key is the key of the keyboard: let go with Shift down, "1" is released
// as "!", and it is "1" that is no longer down.
TEST(HeldKeysTest, AKeyIsKnownByItsPlaceOnTheKeyboard) {
    constexpr quint32 kScan = 10;  // the key "1" under X11
    EXPECT_EQ(core::KeyIdentity(Qt::Key_1, kScan), core::KeyIdentity(Qt::Key_Exclam, kScan));
    EXPECT_NE(core::KeyIdentity(Qt::Key_1, kScan), core::KeyIdentity(Qt::Key_1, kScan + 1));
    EXPECT_EQ(core::KeyIdentity(Qt::Key_Return, 0), Qt::Key_Return) << "an event without a scan code";
    EXPECT_NE(core::KeyIdentity(Qt::Key_Return, 0), core::KeyIdentity(Qt::Key_Escape, 0));

    core::KeyHolds holds;
    const int one = core::KeyIdentity(Qt::Key_1, kScan), bang = core::KeyIdentity(Qt::Key_Exclam, kScan);
    EXPECT_FALSE(holds.Press(one, 1000, false).continues);
    EXPECT_FALSE(holds.Release(bang, 1100, false).continues);
    EXPECT_FALSE(holds.Press(one, 1300, false).continues) << "pressed again, it is a new press";
}

TEST(HeldKeysTest, AHeldKeyIsKeptFromWhereItPressesSomething) {
    using core::KeyTarget;
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool other, line, lines;  // kept from a control, a one-line box, a multi-line box
    };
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
        EXPECT_EQ(core::HoldPresses(c.key, c.modifiers, KeyTarget::Other), c.other) << "a control";
        EXPECT_EQ(core::HoldPresses(c.key, c.modifiers, KeyTarget::Line), c.line) << "a one-line box";
        EXPECT_EQ(core::HoldPresses(c.key, c.modifiers, KeyTarget::Lines), c.lines) << "a multi-line box";
    }
}

// A held key's repeats are kept by where its hold began, whatever they reach
// later: a key that began where it presses something (a button: Space on
// "&Alterar", whose editor then has the focus in a text box) presses and
// types nothing more anywhere; a key that types or edits in a text box
// repeats in that box and nowhere else; a key that moves repeats wherever
// the focus goes.
TEST(HeldKeysTest, AHeldKeysRepeatsBelongToWhereItsHoldBegan) {
    using core::KeyTarget;
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        KeyTarget began;
        bool keptThere, keptElsewhere;
    };
    const Case cases[] = {
        {"Space begun on a button", Qt::Key_Space, Qt::NoModifier, KeyTarget::Other, true, true},
        {"Return begun on a button", Qt::Key_Return, Qt::NoModifier, KeyTarget::Other, true, true},
        {"a letter begun on a button", Qt::Key_S, Qt::NoModifier, KeyTarget::Other, true, true},
        {"Return begun in a one-line box (the default button)", Qt::Key_Return, Qt::NoModifier, KeyTarget::Line,
         true, true},
        {"Esc begun in a box", Qt::Key_Escape, Qt::NoModifier, KeyTarget::Line, true, true},
        {"Alt with a letter begun in a box", Qt::Key_S, Qt::AltModifier, KeyTarget::Line, true, true},
        {"Return begun in a multi-line box", Qt::Key_Return, Qt::NoModifier, KeyTarget::Lines, false, true},
        {"Space begun in a box", Qt::Key_Space, Qt::NoModifier, KeyTarget::Line, false, true},
        {"a letter begun in a box", Qt::Key_S, Qt::NoModifier, KeyTarget::Line, false, true},
        {"AltGr (Ctrl+Alt) begun in a box", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, KeyTarget::Line,
         false, true},
        {"Backspace begun in a multi-line box", Qt::Key_Backspace, Qt::NoModifier, KeyTarget::Lines, false, true},
        {"Down begun in a list", Qt::Key_Down, Qt::NoModifier, KeyTarget::Other, false, false},
        {"Tab begun on a button", Qt::Key_Tab, Qt::NoModifier, KeyTarget::Other, false, false},
        {"Left begun in a box", Qt::Key_Left, Qt::NoModifier, KeyTarget::Line, false, false},
        {"Shift+End begun in a box", Qt::Key_End, Qt::ShiftModifier, KeyTarget::Line, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(core::KeepsRepeat(c.key, c.modifiers, c.began, true), c.keptThere) << "where it began";
        EXPECT_EQ(core::KeepsRepeat(c.key, c.modifiers, c.began, false), c.keptElsewhere) << "elsewhere";
    }
}

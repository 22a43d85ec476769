// A key the clerk holds down. The window system repeats it while it is
// held: under X11 as a release and a press that both carry the time of the
// repeat, one right after the other, with no other key event between. That
// is a repeat, and nothing else is: the same key pressed again after its
// release is a new press however soon it comes (a barcode scanner, a remote
// desktop or a typing tool sends it a few ms after the release, often after
// the focus moved on with Tab). Nor is a key repeated before it has been
// held for the delay after which the window system first repeats it: a
// typing tool's release and press that X gives the same ms (Qt marks them
// as a repeat too) are a new press. Qt marks such a press as a repeat
// (QKeyEvent::isAutoRepeat) only when it finds the release and the press in
// its queue together, which on a busy machine it often does not; a held key
// then reaches the program as many presses and releases that look like new
// ones. So the program tells a repeat by the events themselves: their
// order, and the times the window system gives them
// (QInputEvent::timestamp), and by Qt's mark where there are no times.
//
// Qt gives a window no key event while a modal window blocks it, nor one
// for a window that is closing: the release of a Return that closed a box
// reaches no window when the next box opens at once. Under X11 the program
// also sees the window system's own events before Qt drops any
// (shell::WindowSystemKeys), so the order of the keys' events is the
// keyboard's whatever window an event went to.
//
// This half decides from the events' facts alone; shell/press_once.h
// applies it to every key event of the program.
#pragma once

#include <QHash>
#include <QStringView>
#include <QtCore/qnamespace.h>
#include <QtGlobal>

#include <deque>
#include <functional>

namespace core {

// Which key of the keyboard an event is of: its scan code where the window
// system gives one, so that a key let go with Shift down ("1" pressed, "!"
// released) or after Num Lock changed is the key that was pressed; else its
// code (the program's and the tests' own events). Under X11 the scan code is
// the window system's key code.
int KeyIdentity(int key, quint32 nativeScanCode);

// Whether Qt marks every repeat of a held key on the platform named
// (QGuiApplication::platformName()): under Wayland Qt repeats a held key
// itself and marks each repeat, so its mark alone tells them, and the
// events' times are not looked at (a release Qt dropped cannot make a new
// press look like a repeat there). Elsewhere (X11, and the test platforms,
// whose events the tests make as X11 gives them) the times are needed.
bool QtMarksEveryRepeat(QStringView platform);

// The keys' events as they arrive, each key known by its KeyIdentity.
class KeyHolds {
public:
    // The verdict on a key event: whether it continues a hold, and which
    // hold of its key it belongs to (a number that changes with every press
    // that begins one).
    struct Verdict {
        bool continues = false;
        quint64 hold = 0;
    };

    // A press of `key` as Qt gives it to the program: it continues a hold
    // when Qt marks it as a repeat, or when the key event taken just before
    // it is the same key's release at the same time (the window system's
    // repeat), unless it comes sooner after the hold began than a held key
    // first repeats (AskFirstRepeatDelay). `timestamp` is the window system's time in ms; an event
    // without one (0: made by the program or a test, or on a platform whose
    // every repeat Qt marks) is judged by Qt's mark alone and is not taken
    // into the keys' order (an unmarked one begins a hold). The same press
    // seen again (by the watcher first, then as its shortcut override, then
    // at each control it goes to) gets the same answer and changes nothing.
    Verdict Press(int key, quint64 timestamp, bool markedRepeat);
    // A release as Qt gives it: only Qt's mark tells it continues a hold (a
    // repeat's release comes before the press that shows it was one), and
    // not sooner after the hold began than a held key first repeats.
    Verdict Release(int key, quint64 timestamp, bool markedRepeat);
    // The window system's own press and release of `key`, seen before Qt
    // gives them to a window or drops them; Qt's event for each, if it
    // gives one, comes later and is the same event.
    void SeePress(int key, quint64 timestamp);
    void SeeRelease(int key, quint64 timestamp);

    // The shortest delay before a held key first repeats that is assumed
    // when the window system's own is not known: desktops let a clerk
    // shorten it to 100 ms at the least (X's own is 660 ms).
    static constexpr quint64 kFirstRepeatMs = 100;
    // Where the window system's delay before a held key first repeats can
    // be asked (0: not known). A press is too soon for a repeat within half
    // that delay of the hold's beginning (330 ms at X's own 660): the window
    // system repeats no key before its delay, so a typing tool's run of one
    // key, each release and next press in one ms, is new presses for that
    // long, and a delay set below 100 ms (xset allows any) still repeats a
    // held key. Where it is not known, within kFirstRepeatMs. It is asked
    // for every event of a key already pressed, so that a delay changed
    // while the program runs is followed (the asker keeps its answer a
    // while).
    void AskFirstRepeatDelay(std::function<quint64()> delay) { firstRepeatDelay_ = std::move(delay); }

private:
    struct Event {
        bool press;
        quint64 time;
        bool continues;
        quint64 hold;
        bool tooSoon;  // sooner after the hold began than a first repeat
        quint64 seq = 0;  // its place among the key's events
    };
    struct Key {
        quint64 hold = 0;
        quint64 began = 0;  // the time of the press that began the hold
        // The events taken in, the last last: Qt's event is found here
        // (Match). The watcher runs ahead of Qt by as long as the program
        // is busy; a minute of events, or kEventsKept, is kept.
        std::deque<Event> seen;
        quint64 seq = 0;     // the last event's place
        quint64 qtLast = 0;  // the place of the event Qt gave last; 0: none
        const Event* Match(bool press, quint64 time);
        const Event& Remember(Event e);
    };
    // The key event taken last, of any key.
    struct Last {
        bool any = false;
        int key = 0;
        bool press = false;
        quint64 time = 0;
    };
    static constexpr size_t kEventsKept = 2048;
    static constexpr quint64 kEventsKeptMs = 60'000;
    // Whether `time` is sooner after the hold of `k` began than a held key
    // first repeats.
    bool TooSoon(const Key& k, quint64 time) const;
    const Event& TakePress(int key, Key& k, quint64 timestamp, bool markedRepeat);
    const Event& TakeRelease(int key, Key& k, quint64 timestamp);
    QHash<int, Key> keys_;
    Last last_;
    std::function<quint64()> firstRepeatDelay_;
};

// What a key reaches: a one-line text box (it types), a multi-line text box
// (it types, Enter too), or any other control.
enum class KeyTarget { Other, Line, Lines };

// Whether a key presses something in `target` rather than types or moves
// there: Enter and Return (but where they type a line), Esc, any key with
// Alt (an access key, a menu's; Ctrl+Alt is AltGr and types), and every
// other key but in a text box, except the keys that move (arrows, Page Up
// and Down, Home, End, Tab).
bool HoldPresses(int key, Qt::KeyboardModifiers modifiers, KeyTarget target);

// Whether a held key's repeat is kept from a control, judged by where its
// hold began: a key that began where it presses something (HoldPresses on
// `began`, the control its first press reached) presses nothing more and
// types nothing anywhere until it is let go; a key that moves repeats
// wherever the focus goes; any other (it types or edits in a text box)
// repeats where it began and nowhere else (`whereItBegan`: the repeat
// reaches that same control).
bool KeepsRepeat(int key, Qt::KeyboardModifiers modifiers, KeyTarget began, bool whereItBegan);

}  // namespace core

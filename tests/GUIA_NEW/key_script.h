// Keys as the window system gives them to a busy program, for the tests of
// a held key. Every event carries the window system's time; none is marked
// as a repeat (Qt marks a repeat only when it finds the release and the
// press in its queue together, which on a busy machine it often does not);
// a press goes through the shortcut map first, as the keyboard's do; and
// each event goes to the control that has the focus when it is sent (once a
// box or a modal window opened, the control that has the focus in it).
// AsX11 adds what X11 gives besides: the program's watcher of the window
// system's own events (shell::WindowSystemKeys) sees every event first,
// also one Qt gives no window.
//
// The events are sent from the event loop, one at a time, so that a box a
// key opens runs its own loop while the next events reach it, as on the
// screen; the steps between them (Then, WaitFor) run there too, while the
// box is open. The times go on from script to script, far apart.
#pragma once

#include <QEvent>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class KeyScript {
public:
    // Where a key's release goes.
    enum class Released {
        ToTheFocus,
        // The window system sends it to the program, addressed to a window
        // Qt does not know (it closed): Qt gives it to no window. Under
        // AsX11 the watcher sees it first (and the program may keep it for
        // the window that takes over).
        ToNoWindow,
        // To another program's window: the program never sees it.
        ToAnotherProgram,
    };

    KeyScript();
    ~KeyScript();
    KeyScript(const KeyScript&) = delete;
    KeyScript& operator=(const KeyScript&) = delete;

    // A key held down for `presses` presses: a press, then half a second
    // later and every 40 ms after a release and a press that carry the same
    // time, none marked as a repeat (X11's repeat), then the last release.
    KeyScript& Hold(int key, int presses, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The three parts of a hold, for steps between them: the first press,
    // `times` repeats (each a release and a press at the same time, the
    // first half a second after the event before, the others 40 ms), the
    // last release.
    KeyScript& Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    KeyScript& Repeat(int key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    KeyScript& Release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // `text` typed by a tool (a barcode scanner, a remote desktop, xdotool):
    // each key pressed and released, `paceMs` between one event and the
    // next, a capital with Shift pressed around it; a tab is the Tab key.
    // Letters, digits, blanks and tabs.
    KeyScript& Type(const QString& text, int paceMs);
    // Type's keys as X gives a tool's that it takes in a burst: a press right
    // after a release carries the release's time (the next key, or the same
    // one again).
    KeyScript& PressInTheReleasesMs();
    // X gives a burst of keys to the program in reads of a few events: the
    // key events of one read reach their controls one after another before
    // the event loop runs again, so what a key queued for the loop runs
    // only after the rest of its read. `events` key events a read (1, the
    // default: the loop runs between any two).
    KeyScript& InReadsOf(int events);
    // Where the keys typed while one window gives way to the next are
    // addressed (TheNextWindowTakesTheKeysLate).
    enum class Late { ToTheWindowThatHadThem, ToTheWindowBelow };
    // The window manager gives the window that takes over (a box or a
    // dialog just opened, the window a box or a dialog closed back to, the
    // next dialog of a chain) the keys only a moment after the change: the
    // next `keyEvents` key events after each window change are addressed to
    // the window that had the keys (closed, hidden, or blocked by the window
    // just opened), or, where that window closed, to the window below it
    // (Late::ToTheWindowBelow: its owner, which the window manager gives
    // the keys for a moment before the next window, which blocks it). Qt
    // takes them as it takes a key for such a window: it gives no control
    // of a closed window or of a blocked one any, and for a blocked one,
    // which stays the active one meanwhile, runs the shortcut map for a
    // press. Under AsX11 the program's watcher sees them first.
    KeyScript& TheNextWindowTakesTheKeysLate(int keyEvents, Late to = Late::ToTheWindowThatHadThem);
    // TheNextWindowTakesTheKeysLate: the window change is a box opening.
    KeyScript& ABoxTakesTheKeysLate(int keyEvents);
    // A key pressed once, briefly, a moment (half a second) after what came
    // before.
    KeyScript& Tap(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                   Released released = Released::ToTheFocus);
    // Every event as X11 gives it, addressed to a window: the watcher of the
    // window system's own events sees it first (built as X11's connection
    // gives it, the key's code as its scan code, the modifiers as its
    // state), and may keep it back; else Qt's event, with that scan code,
    // goes to the focused control of the window Qt gives the keys (its
    // focus window, else the window the event is addressed to), unless Qt
    // gives it no window (a window closed or hidden, or blocked by a modal
    // window). The key events the program keeps back come back to it as the
    // X server gives back an event a program sent: after those it has been
    // given already, before the next read; and the script ends once none
    // waits.
    KeyScript& AsX11();
    // Runs `step` at that point, in the loop the events are sent from.
    KeyScript& Then(std::function<void()> step);
    // Return held on what has the focus (its name kept in `focused`), then the
    // text of the message box it left open (`message`, empty for none), then
    // one press of Return, which closes that box.
    KeyScript& HoldReturnThenAnswerItsBox(QString& focused, QString& message);
    // Goes on once `condition` holds (a window the test opens is shown).
    KeyScript& WaitFor(std::function<bool()> condition);

    // Starts the script: it goes on in whatever loop runs next, a modal
    // window's that the test then opens included.
    void Start();
    // Returns once the script has run to its end and the loops it opened have
    // ended. Every box the keys opened must be closed by the script's end: a
    // box still open then is closed, and the script failed. False also when
    // the script did not end.
    bool Wait();
    // Start, then Wait.
    bool Run();

private:
    struct Runner;
    std::shared_ptr<Runner> runner_;
};

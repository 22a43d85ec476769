// A key the clerk holds down. The window system repeats it while it is
// held: under X11 as a release and a press that both carry the time of the
// repeat. Qt marks such a press as a repeat (QKeyEvent::isAutoRepeat) only
// when it finds the release and the press in its queue together, which on a
// busy machine it often does not; a held key then reaches the program as
// many presses and releases that look like new ones. So the program tells a
// held key's presses from new ones by the times the window system gives the
// events (QInputEvent::timestamp), and by Qt's mark where there are none.
//
// This half decides from the events' facts alone; shell/held_keys.h applies
// it to every key event of the program.
#pragma once

#include <QHash>
#include <QtCore/qnamespace.h>
#include <QtGlobal>

namespace core {

// Which key of the keyboard an event is of: its scan code where the window
// system gives one, so that a key let go with Shift down ("1" pressed, "!"
// released) or after Num Lock changed is the key that was pressed; else its
// code (the program's and the tests' own events).
int KeyIdentity(int key, quint32 nativeScanCode);

// The state of the keys as their events arrive, each known by its
// KeyIdentity.
class KeyHolds {
public:
    // A press that comes less than this after the key's release continues
    // the hold. The window system gives a repeat's release and press the
    // same time; the margin takes in a repeat stamped a repeat's interval
    // (40 ms) later, still shorter than a hand needs to lift a key and
    // press it again, which is a new press.
    static constexpr quint64 kRepeatGapMs = 50;
    // A press that comes less than this after the key's last press, with no
    // release between, continues the hold too; later, the release was lost
    // (it went to another program) and the press is a new one.
    static constexpr quint64 kRepeatDelayMs = 1000;

    // Whether a press of `key` continues a hold of that key: Qt marks it as
    // a repeat, or it comes within kRepeatGapMs of the key's release, or
    // while the key is down. `timestamp` is the window system's time in ms;
    // an event without one (0: made by the program or a test) is judged by
    // Qt's mark alone and changes nothing. The same press seen again (its
    // shortcut override first, then each control it goes to) gets the same
    // answer.
    bool Press(int key, quint64 timestamp, bool markedRepeat);
    // Whether a release of `key` continues a hold: only Qt's mark tells it
    // (a repeat's release comes before the press that shows it was one).
    // With a time, the key counts as released from then on.
    bool Release(int key, quint64 timestamp, bool markedRepeat);

private:
    struct Key {
        bool down = false;
        bool released = false;  // releasedAt holds a release's time
        quint64 pressedAt = 0;
        quint64 releasedAt = 0;
        bool continues = false;  // the verdict on the press at pressedAt
    };
    QHash<int, Key> keys_;
};

// What a key reaches: a one-line text box (it types), a multi-line text box
// (it types, Enter too), or any other control.
enum class KeyTarget { Other, Line, Lines };

// Whether a held key's repeats are kept from `target`, because the key
// presses something there: Enter and Return (but where they type a line),
// Esc, any key with Alt (an access key, a menu's; Ctrl+Alt is AltGr and
// types), and every other key but in a text box, except the keys that move
// (arrows, Page Up and Down, Home, End, Tab). A held key that types or edits
// in a text box, or moves, repeats as ever.
bool HoldPresses(int key, Qt::KeyboardModifiers modifiers, KeyTarget target);

}  // namespace core

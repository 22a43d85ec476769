#include "core/key_holds.h"

#include <algorithm>

namespace core {

int KeyIdentity(int key, quint32 nativeScanCode) {
    // Qt's key codes stay below 0x02000000; a scan code is put above them.
    return nativeScanCode != 0 ? static_cast<int>(0x40000000u | (nativeScanCode & 0x3fffffffu)) : key;
}

bool QtMarksEveryRepeat(QStringView platform) {
    // "wayland", "wayland-egl", "wayland-brcm", ...
    return platform.startsWith(u"wayland");
}

const KeyHolds::Event* KeyHolds::Key::Match(bool press, quint64 time) {
    // Qt gives the key's events in the keyboard's order, each to several
    // objects (its shortcut override, then its key event, to the control
    // and those it passes it up to), and none of those it drops. So Qt's
    // event is the one it gave last, seen again, or else the first of its
    // kind and time after that one: the same key pressed twice in one ms
    // is two presses, the second found after the first's release.
    auto from = seen.begin();
    if (qtLast != 0) {
        auto last = std::find_if(seen.begin(), seen.end(), [&](const Event& e) { return e.seq == qtLast; });
        if (last != seen.end()) {
            if (last->press == press && last->time == time) return &*last;
            from = last + 1;
        }
    }
    auto next = std::find_if(from, seen.end(), [&](const Event& e) { return e.press == press && e.time == time; });
    if (next == seen.end()) return nullptr;
    qtLast = next->seq;
    return &*next;
}

const KeyHolds::Event& KeyHolds::Key::Remember(Event e) {
    while (!seen.empty() && (seen.size() >= kEventsKept ||
                             (e.time >= seen.front().time && e.time - seen.front().time > kEventsKeptMs)))
        seen.pop_front();
    e.seq = ++seq;
    seen.push_back(e);
    return seen.back();
}

bool KeyHolds::TooSoon(const Key& k, quint64 time) const {
    if (k.hold == 0) return false;
    // The window system's clock is 32 bits of ms, and wraps.
    const quint32 since = static_cast<quint32>(time - k.began);
    // Half the known delay, a margin: no repeat comes sooner than the
    // delay itself.
    const quint64 delay = firstRepeatDelay_ ? firstRepeatDelay_() : 0;
    return since < (delay != 0 ? delay / 2 : kFirstRepeatMs);
}

const KeyHolds::Event& KeyHolds::TakePress(int key, Key& k, quint64 timestamp, bool markedRepeat) {
    // The window system's repeat: this key's release, then at once its
    // press at the same time. Any other press is a new one, however soon
    // after the release it comes and wherever the focus went meanwhile; and
    // so is one that comes sooner after the hold began than a held key
    // repeats (a typing tool's release and press in one ms, which Qt marks
    // as well).
    const bool repeat = last_.any && !last_.press && last_.key == key && last_.time == timestamp;
    const bool tooSoon = TooSoon(k, timestamp);
    const bool continues = (markedRepeat || repeat) && !tooSoon;
    if (!continues) {
        ++k.hold;
        // A press taken for a repeat but for its time keeps the time the
        // key went down: a key repeated sooner than the delay taken (held
        // where the delay is not known and shorter than kFirstRepeatMs, or
        // repeated by a remote desktop's own keyboard) presses again only
        // until that delay is over, never on every repeat.
        if (!(markedRepeat || repeat)) k.began = timestamp;
    }
    last_ = {true, key, true, timestamp};
    return k.Remember({true, timestamp, continues, k.hold, tooSoon});
}

const KeyHolds::Event& KeyHolds::TakeRelease(int key, Key& k, quint64 timestamp) {
    last_ = {true, key, false, timestamp};
    return k.Remember({false, timestamp, false, k.hold, TooSoon(k, timestamp)});
}

KeyHolds::Verdict KeyHolds::Press(int key, quint64 timestamp, bool markedRepeat) {
    Key& k = keys_[key];
    if (timestamp == 0) {
        if (!markedRepeat) ++k.hold;
        return {markedRepeat, k.hold};
    }
    // The same press again: seen by the watcher, then its shortcut override,
    // then its key event, each seen by every control it goes to.
    const Event* e = k.Match(true, timestamp);
    if (!e) {
        e = &TakePress(key, k, timestamp, markedRepeat);
        k.qtLast = e->seq;
    }
    return {e->continues || (markedRepeat && !e->tooSoon), e->hold};
}

KeyHolds::Verdict KeyHolds::Release(int key, quint64 timestamp, bool markedRepeat) {
    Key& k = keys_[key];
    if (timestamp == 0) return {markedRepeat, k.hold};
    const Event* e = k.Match(false, timestamp);
    if (!e) {
        e = &TakeRelease(key, k, timestamp);
        k.qtLast = e->seq;
    }
    return {markedRepeat && !e->tooSoon, e->hold};
}

void KeyHolds::SeePress(int key, quint64 timestamp) {
    if (timestamp == 0) return;  // as Press: no part of the keys' order
    // The watcher sees each of the window system's events once.
    TakePress(key, keys_[key], timestamp, false);
}

void KeyHolds::SeeRelease(int key, quint64 timestamp) {
    if (timestamp == 0) return;
    TakeRelease(key, keys_[key], timestamp);
}

namespace {
bool Moves(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return true;
        default: return false;
    }
}
}  // namespace

bool HoldPresses(int key, Qt::KeyboardModifiers modifiers, KeyTarget target) {
    if ((modifiers & (Qt::AltModifier | Qt::ControlModifier)) == Qt::AltModifier) return true;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return target != KeyTarget::Lines;
        case Qt::Key_Escape: return true;
        default: return target == KeyTarget::Other && !Moves(key);
    }
}

bool KeepsRepeat(int key, Qt::KeyboardModifiers modifiers, KeyTarget began, bool whereItBegan) {
    if (HoldPresses(key, modifiers, began)) return true;
    if (Moves(key)) return false;
    return !whereItBegan;
}

}  // namespace core

// Keys typed ahead while one window gives way to the next.
//
// A clerk with a barcode scanner or a fast hand types on while a key's
// command closes a window and another takes over: "&Confirmar" closing the
// line dialog and the next line's dialog opening, "&Não" closing a question
// and its dialog putting the cursor in a box, a dialog closing back to its
// owner, a box opening over its window. The window system addresses each
// key to the window that has the keyboard when the key is typed, and the
// program reads the keys only once the command is done: by then the window
// a key was addressed to may be gone (closed, or hidden and about to be),
// or blocked by the modal window just opened; and until the window manager
// gives the keyboard to the window that takes over, it gives it for a
// moment to the window below (the guide form between two line dialogs),
// which that window blocks. Qt gives such a key to no control (a blocked
// window gets none, a window it no longer knows none either), or to a
// control of the window going away: the key is lost, or acts where the
// clerk no longer is.
//
// So a key event that would not reach a window that is open (shown and not
// blocked), while the focus window is open too, is kept back; every key
// event after a kept one is kept as well, so the keys stay in their order.
// And Qt judges a key event where it goes as it reads it from the window
// system, together with the others read at once, and gives it to its window
// only after that (a read of several keys is read whole first): a key given
// there may close a window, and one read with it would then go to the
// window gone. So no key event goes on to Qt while another that went on has
// not been given yet: it is kept back too, until Qt has given the one
// before it (Given). Once a window takes the keys (the focus window, open),
// the kept events are sent back to the program one after another, each
// once the one before it has been given, and each reaches the window that
// takes the keys as it comes back (the window that then takes them: a key
// sent back may open a window in its turn, and the next one then waits for
// that window). Each key event thus reaches, exactly once and in its order,
// the focus box of the window that takes over.
//
// This half decides from the windows' standing alone; shell/keys_kept_back.h
// applies it to the window system's events.
#pragma once

#include <QtGlobal>

#include <array>
#include <deque>
#include <optional>

namespace core {

// Where a window stands for a key event: gone (no window of the program's
// any more, or hidden), blocked by a modal window, or open.
enum class KeysWindow { Gone, Blocked, Open };

// A key event as the window system gave it: its bytes, kept whole to be sent
// back, and what tells it from the others.
struct TypedKey {
    std::array<unsigned char, 32> event{};
    bool press = false;
    quint32 code = 0;
    quint64 time = 0;
};

class TypedAhead {
public:
    // The longest a key event waits for a window to take the keys: after it
    // (the window manager gives the keyboard to no window of the program's,
    // or takes very long), the modal window shown last takes them, when it
    // is open; else they are dropped.
    static constexpr quint64 kLongestWaitMs = 2000;

    // A key event the window system gives the program (not one sent back):
    // whether it is kept back (true) or goes on to Qt as it is. `addressed`
    // is the window it is addressed to; `focus` the focus window, Open where
    // there is none. `nowMs` is the program's own clock.
    bool Arrives(const TypedKey& key, KeysWindow addressed, KeysWindow focus, quint64 nowMs);
    // Whether `key` is the kept event sent back, coming back.
    bool IsReturning(const TypedKey& key) const;
    // That event as it comes back: whether it is kept back again, first of
    // all (true: no window takes the keys now), or goes on to the window
    // that takes the keys (`taker`).
    bool Returns(const TypedKey& key, bool taker);
    // The kept event to send back now, addressed to no window yet: the first
    // one, once a window takes the keys (`taker`), no other is on its way
    // back and Qt has given the last that went on; none else.
    std::optional<TypedKey> ToSend(bool taker, quint64 nowMs);
    // Gives up the event sent back when it has not come back within
    // kLongestWaitMs of its sending (the window system lost it): the keys
    // after it go on instead of waiting for it for ever. Whether it did.
    bool ForgetLost(quint64 nowMs);
    // Qt has given the key event that went on last to its window (or
    // dropped it): the next may go on.
    void Given() { withQt_ = false; }
    // Whether a key event has waited longer than kLongestWaitMs.
    bool Stale(quint64 nowMs) const;
    // Drops the events kept (one on its way back still comes back); how many.
    size_t Drop();

    // Whether an event is kept, or sent back and not yet come back.
    bool Waiting() const { return !kept_.empty() || sent_; }
    // Whether a key event went on to Qt and Qt has not yet given it.
    bool WithQt() const { return withQt_; }
    size_t Kept() const { return kept_.size(); }
    size_t Sent() const { return sent_ ? 1 : 0; }

private:
    struct Waits {
        TypedKey key;
        quint64 since;  // when it arrived
    };
    std::deque<Waits> kept_;
    std::optional<Waits> sent_;
    quint64 sentAt_ = 0;  // when sent_ was sent back
    bool withQt_ = false;
};

}  // namespace core

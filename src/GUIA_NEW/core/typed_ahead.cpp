/*
 * A queue of held-back key events, at most one sent back and awaited, and a flag for one event
 * passed to Qt but not yet given.
 */
#include "core/typed_ahead.h"

namespace core {

bool TypedAhead::Arrives(const TypedKey& key, KeysWindow addressed, KeysWindow focus, quint64 nowMs) {
    // Nothing passes a key kept before it, nor one Qt has not given yet.
    if (Waiting() || withQt_ || addressed != KeysWindow::Open || focus != KeysWindow::Open) {
        kept_.push_back({key, nowMs});
        return true;
    }
    withQt_ = true;
    return false;
}

bool TypedAhead::IsReturning(const TypedKey& key) const {
    return sent_ && sent_->key.press == key.press && sent_->key.code == key.code && sent_->key.time == key.time;
}

bool TypedAhead::Returns(const TypedKey& key, bool taker) {
    const quint64 since = sent_->since;
    sent_.reset();
    // The returning event goes on only while nothing else is with Qt; otherwise it is queued
    // again.
    if (taker && !withQt_) {
        withQt_ = true;
        return false;
    }
    // Before every key kept since it was sent.
    kept_.push_front({key, since});
    return true;
}

std::optional<TypedKey> TypedAhead::ToSend(bool taker, quint64 nowMs) {
    if (!taker || sent_ || withQt_ || kept_.empty()) return std::nullopt;
    sent_ = std::move(kept_.front());
    sentAt_ = nowMs;
    kept_.pop_front();
    return sent_->key;
}

bool TypedAhead::ForgetLost(quint64 nowMs) {
    // An event 2000 ms after its sending is still awaited; at 2001 ms it is given up.
    if (!sent_ || nowMs - sentAt_ <= kLongestWaitMs) return false;
    sent_.reset();
    return true;
}

bool TypedAhead::Stale(quint64 nowMs) const {
    const auto waited = [nowMs](const Waits& w) { return nowMs - w.since > kLongestWaitMs; };
    // The front has waited longest, since Returns puts a returning event back with its first
    // arrival time.
    return (!kept_.empty() && waited(kept_.front())) || (sent_ && waited(*sent_));
}

size_t TypedAhead::Drop() {
    const size_t dropped = kept_.size();
    kept_.clear();
    return dropped;
}

}  // namespace core

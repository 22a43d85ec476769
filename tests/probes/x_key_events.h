// A key event sent to a window of the program as the X server delivers one
// typed at the keyboard: the probes' way of typing at an exact time into
// an exact window.
#pragma once

#include <xcb/xcb.h>

namespace probes {

inline void SendKey(xcb_connection_t* c, xcb_window_t root, xcb_window_t to, bool press, xcb_timestamp_t time,
                    xcb_keycode_t key) {
    xcb_key_press_event_t event{};
    event.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    event.detail = key;
    event.time = time;
    event.root = root;
    event.event = to;
    event.child = XCB_NONE;
    event.same_screen = 1;
    // No mask: the event goes to the client that made the window, the program.
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
}

}  // namespace probes

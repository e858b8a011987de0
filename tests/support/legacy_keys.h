// Keys as the legacy game's keyboard handler takes them: each put on the key ring as the event handler puts it, then
// handled at once, as the legacy thread's next sub-tick does.
#pragma once

#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/keyboard.h"

#include <string>

namespace testsupport {

// One entry of the given kind (FKVIRT_PRESS, FKVIRT_CHAR, ...) put on the ring, not handled yet.
inline void legacy_key_queued(int code, uint8_t kind) {
    FKBuf[fk_to] = code;
    FKVirt[fk_to] = kind;
    fk_to = (fk_to + 1) % FKBUF_SIZE;
}

// One entry on the ring, handled.
inline void legacy_key(int code, uint8_t kind) {
    legacy_key_queued(code, kind);
    DoKeyboard();
}

// A key press (a legacy key code).
inline void legacy_press(int code) { legacy_key(code, FKVIRT_PRESS); }

// Typed characters, one after another (Latin-1 bytes, sign-extended as the event handler gives them).
inline void legacy_type(const std::string& text) {
    for (char c : text) legacy_key(int(static_cast<signed char>(c)), FKVIRT_CHAR);
}

} // namespace testsupport

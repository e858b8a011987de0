// Walks over the screen registry that stay valid while the screens they call register, unregister, activate
// or deactivate screens (themselves included): each step looks the next screen up from the last key visited.
#pragma once

#include "kxlib/Game/game.h"
#include "kxlib/Game/screen.h"

#include <map>

namespace game {

// Every registered screen, layers from the lowest, ascending hash (or the reverse), until fn returns false.
template <class F>
void for_each_screen(bool ascending, F&& fn) {
    if (ascending) {
        for (size_t layer = 0; layer < screens.size(); ++layer) {
            bool first = true;
            string_hash_t last;
            for (;;) {
                if (layer >= screens.size()) return;
                std::map<string_hash_t, screen*>& m = screens[layer];
                auto it = first ? m.begin() : m.upper_bound(last);
                if (it == m.end()) break;
                first = false;
                last = it->first;
                if (!fn(it->second)) return;
            }
        }
        return;
    }
    for (size_t layer = screens.size(); layer-- > 0;) {
        bool first = true;
        string_hash_t last;
        for (;;) {
            if (layer >= screens.size()) break;
            std::map<string_hash_t, screen*>& m = screens[layer];
            auto it = first ? m.end() : m.lower_bound(last);
            if (it == m.begin()) break;
            --it;
            first = false;
            last = it->first;
            if (!fn(it->second)) return;
        }
    }
}

// Every registered screen, active or not, layers from the lowest, ascending hash.
template <class F>
void for_each_screen_registered(F&& fn) {
    for_each_screen(true, [&fn](screen* s) {
        fn(s);
        return true;
    });
}

// True while s is registered under key.
bool is_registered(const screen* s, const string_hash_t& key);

} // namespace game

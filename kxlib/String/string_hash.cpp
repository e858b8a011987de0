// The name-text registry and the file form of names.
#include "kxlib/String/string_hash.h"

#include <SDL.h>

#include <algorithm>
#include <map>

namespace {
// Hash -> text. Filled on the main thread only; never shrinks except through terminate.
std::map<unsigned, std::string>& string_hash_t_real_strings() {
    static std::map<unsigned, std::string> registry;
    return registry;
}
} // namespace

string_hash_t::string_hash_t(const std::string& s) : hash_(compute(s)), text_(insert_stringhash_pair(hash_, s)) {}

const std::string* string_hash_t::insert_stringhash_pair(unsigned int hash, const std::string& text) {
    auto [it, inserted] = string_hash_t_real_strings().try_emplace(hash, text);
    if (inserted || it->second == text) return &it->second;
    SDL_Log("Hash collision: %s <%i> %s\n", it->second.c_str(), int(hash), text.c_str());
    return nullptr;
}

void string_hash_t::terminate() { string_hash_t_real_strings().clear(); }

void string_hash_t::save_to(SDL_RWops* rw) const {
    if (!text_ || text_->empty()) {
        SDL_WriteLE32(rw, 0);
        return;
    }
    SDL_WriteLE32(rw, Uint32(text_->size()));
    SDL_RWwrite(rw, text_->data(), 1, text_->size());
}

void string_hash_t::load_from(SDL_RWops* rw) {
    std::string text;
    Uint32 n = 0;
    if (SDL_RWread(rw, &n, 4, 1) == 1) {
        n = SDL_SwapLE32(n);
        // The length comes from the file: read in bounded chunks so a lying length cannot allocate gigabytes,
        // and a short read gives the empty name rather than a garbage one.
        constexpr size_t chunk = 64 * 1024;
        while (text.size() < n) {
            const size_t old = text.size(), want = std::min<size_t>(chunk, n - old);
            text.resize(old + want);
            if (SDL_RWread(rw, text.data() + old, 1, want) != want) {
                text.clear();
                break;
            }
        }
    }
    *this = string_hash_t(text);
}

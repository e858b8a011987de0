// Key=value settings files; see the header.
#include "kxlib/Tools/simple_settings.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Tools/AssetHelper.h"

#include <SDL.h>

#include <climits>
#include <cstdlib>

// Turns key=value text into a map whose entries keep the text together with its integer and float
// readings. Both file loaders end in load_from_rwops, which stores each entry through this
// assignment, so the number parsing happens here, at load time. The number getters look a key up
// and return the stored reading. "12abc" reads as 12, and text without a leading number as 0.
simple_settings_t::value_t& simple_settings_t::value_t::operator=(const std::string& value) {
    text = value;
    // atoi's reading without its undefined overflow: out-of-range numbers stop at the int limits.
    const long n = std::strtol(text.c_str(), nullptr, 10);
    integer = int32_t(n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : n);
    real = float(std::strtod(text.c_str(), nullptr));
    return *this;
}

bool simple_settings_t::load_from_file(const char* name) {
    SDL_RWops* rw = AssetHelper::OpenFile(name ? name : "", "rb", 0);
    if (!rw) return false;
    const Sint64 size = SDL_RWseek(rw, 0, RW_SEEK_END);
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    // An empty file, or one whose size the stream cannot tell (a negative size), adds no entries
    // but still counts as loaded.
    if (size > 0) load_from_rwops(rw, int(size > INT_MAX ? INT_MAX : size));
    SDL_RWclose(rw);
    return true;
}

bool simple_settings_t::load_from_local(const char* name) {
    void* data = nullptr;
    const int size = DataManager::ReadFile(name ? name : "", &data, 0, DataManager::STORAGE_INTERNAL);
    if (size <= 0) {
        std::free(data);
        return false;
    }
    // The stream reads straight from data without copying it, so data is freed only after the
    // stream is closed.
    if (SDL_RWops* rw = SDL_RWFromConstMem(data, size)) {
        load_from_rwops(rw, size);
        SDL_RWclose(rw);
    }
    std::free(data);
    return true;
}

void simple_settings_t::load_from_rwops(SDL_RWops* stream, int size) {
    if (!stream) return;
    int read = 0;
    auto next = [&](char& c) {
        if (read >= size || SDL_RWread(stream, &c, 1, 1) != 1) return false;
        ++read;
        return true;
    };
    while (read < size) {
        const int start = read;
        std::string key;
        std::string value;
        char c = 0;
        char end = 0;
        bool more = true;
        while ((more = next(c))) {
            // Only the first '=' splits the line: "a=b=c" gives the key "a" and the value "b=c".
            if (c == '=' || c == '\r' || c == '\n') {
                end = c;
                break;
            }
            key += c;
        }
        // A stream shorter than size: nothing more to read, and no empty entry for it.
        if (read == start) break;
        if (end == '=') {
            end = 0;
            while ((more = next(c))) {
                if (c == '\r' || c == '\n') {
                    end = c;
                    break;
                }
                value += c;
            }
        }
        if (key.compare(0, 2, "//") != 0) values[key] = value;
        // The LF of a CR LF pair (with CR-only line ends this drops the next line's first byte).
        if (end == '\r') next(c);
        // more is false when the data ended inside the line; that entry is already stored, so the
        // last line needs no line end.
        if (!more) break;
    }
}

// The pointer leads into the map, so it holds until the entry is erased or clear() runs.
simple_settings_t::value_t* simple_settings_t::get_value(const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

int simple_settings_t::get_int(const std::string& key) {
    const value_t* v = get_value(key);
    return v ? v->integer : 0;
}

float simple_settings_t::get_float(const std::string& key) {
    const value_t* v = get_value(key);
    return v ? v->real : 0.0f;
}

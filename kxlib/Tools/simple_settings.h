// Plain "key=value" settings files (such as "qtv.settings"): one entry per line, no sections, quoting or
// escapes, nothing trimmed; a line beginning "//" is a comment. Each value is also read as an integer and a
// float.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct SDL_RWops;

class simple_settings_t {
  public:
    struct value_t {
        std::string text;
        int32_t integer = 0; // as atoi reads the text
        float real = 0.0f;   // as atof reads it
        value_t& operator=(const std::string& value);
    };

    simple_settings_t() = default;
    void clear() { values.clear(); }
    // Through the asset layer; false when the file cannot be opened.
    bool load_from_file(const char* name);
    // From the user data folder; false when that gives no bytes.
    bool load_from_local(const char* name);
    // Parses size bytes of the stream; entries are added to those present, a later key replacing an earlier.
    void load_from_rwops(SDL_RWops* stream, int size);

    // Null when the key is absent.
    value_t* get_value(const std::string& key);
    value_t* get_string(const std::string& key) { return get_value(key); }
    // 0 when the key is absent.
    int get_int(const std::string& key);
    float get_float(const std::string& key);

    std::map<std::string, value_t> values;
};

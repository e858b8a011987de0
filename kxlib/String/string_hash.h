// 32-bit name hashes; a hash built from a std::string also records its text in one process-wide registry.
#pragma once

#include <functional>
#include <string>

struct SDL_RWops;

class string_hash_t {
public:
    string_hash_t() = default;
    string_hash_t(const char* s) : hash_(compute(s)) {}
    string_hash_t(const std::string& s);

    static unsigned compute(const char* s) {
        unsigned h = 0;
        if (s)
            for (; *s; ++s) h = (h + unsigned(int(static_cast<signed char>(*s)))) * 65599u;
        return h;
    }
    static unsigned compute(const std::string& s) { return compute(s.c_str()); }

    operator unsigned int() const { return hash_; }
    const std::string* as_string() const { return text_; }
    const char* c_str() const { return text_ ? text_->c_str() : nullptr; }

    // Records the text of a hash; null (after one log line) when another text holds that hash already.
    static const std::string* insert_stringhash_pair(unsigned int hash, const std::string& text);

    // File form: u32 little-endian length, then the bytes; the number itself is never stored.
    void save_to(SDL_RWops* rw) const;
    void load_from(SDL_RWops* rw);

    static void initialise() {}
    // Forgets every recorded text; text pointers held by existing hashes dangle afterwards.
    static void terminate();

private:
    unsigned hash_ = 0;
    const std::string* text_ = nullptr;
};

template <> struct std::less<string_hash_t> {
    bool operator()(const string_hash_t& a, const string_hash_t& b) const {
        return unsigned(a) < unsigned(b);
    }
};

template <> struct std::hash<string_hash_t> {
    size_t operator()(const string_hash_t& h) const { return unsigned(h); }
};

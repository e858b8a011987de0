// Stand-in for the start-up configuration "init/config" until the routines module lands: a name=value store
// queried by name without regard to case.
#pragma once

#include <string>
#include <vector>

class ConfigFileClass {
public:
    // Reads name=value lines of a plain file (the first "=" splits; lines without one are skipped); false when
    // the file cannot be opened. At most 30 entries are kept.
    bool Read(const char* path);
    // The value of the first entry named name (case ignored); fallback when none, "" when fallback is null.
    const char* GetParam(const char* name, const char* fallback) const;
    // Whether the value of name equals text, case ignored (an absent name has the empty value).
    bool IsParam(const char* name, const char* text) const;
    void Clear();

private:
    struct entry_t {
        std::string name;
        std::string value;
    };
    std::vector<entry_t> entries;
};

extern ConfigFileClass ConfigFile;

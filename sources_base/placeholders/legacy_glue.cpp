// Stand-in for the library glue of the legacy side until its own module lands: just the file doors the
// legacy data readers and the sound engine need.
#include "sources_base/legacy_glue.h"

#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"

#include <SDL_rwops.h>

#include <cstring>

SDL_RWops* SDL_openfile(const char* name, const char* mode) {
    if (!name) return nullptr;
    std::string file = name;
    if (!stringhelper::has_prefix(file, ":direct:")) file = stringhelper::fixup(file);
    return AssetHelper::OpenFile(file, mode, 0);
}

int64_t SDL_filelength(SDL_RWops* stream) { return stream ? SDL_RWsize(stream) : -1; }

char* KXL_GetRealName(const char* name) {
    static char nametemp[512];
    size_t length = name ? std::strlen(name) : 0;
    if (length >= sizeof nametemp) return nullptr;
    for (size_t i = 0; i < length; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c == '\\') c = '/';
        nametemp[i] = c;
    }
    nametemp[length] = 0;
    return nametemp;
}

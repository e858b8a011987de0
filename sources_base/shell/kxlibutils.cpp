// The legacy side's doors into the library; see the header.
#include "sources_base/shell/kxlibutils.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/world/legacy_check.h"

#include <SDL_rwops.h>

#include <cstring>
#include <string>

namespace {
char nametemp[512];
std::string DataDirExternal;
std::string DataDirInternal;
} // namespace

SDL_RWops* SDL_openfile(const char* name, const char* mode) {
    if (!name) return nullptr;
    std::string file = name;
    if (!stringhelper::has_prefix(file, ":direct:")) file = stringhelper::fixup(file);
    return AssetHelper::OpenFile(file, mode, 0);
}

int64_t SDL_filelength(SDL_RWops* stream) { return stream ? SDL_RWsize(stream) : -1; }

void KXL_MessageBox(const char* text, char* title) {
    PlatformUtils::MessageWindow(title ? title : "", text ? text : "", "OK", ":noresp", "", nullptr);
}

char* KXL_GetRealName(const char* name) {
    if (!name) return nullptr;
    size_t length = std::strlen(name);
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

const char* KX_GetDataDir(bool external) {
    const std::string answer =
        ":direct:" + DataManager::GetDataDir(external ? DataManager::STORAGE_EXTERNAL : DataManager::STORAGE_INTERNAL) +
        "/";
    // Copied into the kept string, so that callers holding the last answer keep a valid buffer.
    std::string& dir = external ? DataDirExternal : DataDirInternal;
    dir.assign(answer);
    return dir.c_str();
}

namespace {

// The window copied into the capture slot of the screen (slot 51 + screen), its texture made or sized anew when
// needed; `mark` marks the slot loaded (LefoglalKep, which runs the scheduler once).
void copy_window_into(int screen, void (*mark)(int slot)) {
    const int slot = 51 + screen;
    // A screen number beyond the picture table would write past it.
    LEGACY_CHECK(slot > 0 && slot < 107, "../sources_base/kxlibutils");
    if (slot <= 0 || slot >= 107) return;
    KEPLEIROTIPUS& kep = Kepek[slot];
    const bool fresh = !kep.loaded;
    if (fresh) {
        KXL_glGenTextures(1, &kep.texture);
        KXL_glEnable(GL_TEXTURE_2D);
        KXL_glBindTexture(GL_TEXTURE_2D, kep.texture);
        kep.width = 640;
        kep.height = 480;
    }
    mark(slot);
    KXL_glEnable(GL_TEXTURE_2D);
    KXL_glBindTexture(GL_TEXTURE_2D, kep.texture);
    // A new texture name has no image yet, whatever count the slot kept from an earlier life: copying into it
    // would fail, so it always gets one.
    if (fresh || kep.layout_stamp != QTV_RESIZE_COUNT) {
        kep.layout_stamp = QTV_RESIZE_COUNT;
        KXL_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, QTV_WINDOW_WIDTH, QTV_WINDOW_HEIGHT, 0, GL_RGB, GL_UNSIGNED_BYTE,
                         nullptr);
    }
    KXL_glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, QTV_WINDOW_POSX, QTV_WINDOW_POSY, QTV_WINDOW_WIDTH,
                            QTV_WINDOW_HEIGHT);
}

void mark_loaded(int slot) { LefoglalKep(slot, 640, 480); }
void mark_loaded_quietly(int slot) { Kepek[slot].loaded = true; }

} // namespace

void SaveScreen(int screen) {
    const int slot = 51 + screen;
    // Between a frame's swap and the next draws the window holds nothing of the frame shown: a copy would keep a
    // blank picture over the one the slot has (the frame was kept before its swap, KeepWindowBeforeSwap).
    if (slot > 0 && slot < 107 && Kepek[slot].loaded && !KXL_WindowDrawn()) {
        LefoglalKep(slot, 640, 480);
        return;
    }
    copy_window_into(screen, mark_loaded);
}

void KeepWindowBeforeSwap(int screen) { copy_window_into(screen, mark_loaded_quietly); }

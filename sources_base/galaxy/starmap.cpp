// The galaxy map's on-screen message log; see the header.
#include "sources_base/galaxy/starmap.h"

#include "sources_base/save/loadsave.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <algorithm>

CString Szovegek[8];
int32_t SzovegSzin[8];
int32_t UtolsoSzovegIdo;
int32_t SzovegEltolas;

void AddSzoveg(const CString& text, int colour) {
    if (text.IsEmpty() || !Szovegek[7].IsEmpty()) {
        for (int i = 0; i < 7; ++i) {
            Szovegek[i] = Szovegek[i + 1];
            SzovegSzin[i] = SzovegSzin[i + 1];
        }
        SzovegEltolas = 0;
    }
    Szovegek[7] = text;
    SzovegSzin[7] = colour;
    UtolsoSzovegIdo = AktIdo;
}

bool Szovegek_LoadSave(int direction) {
    if (direction != 1) {
        for (int i = 0; i < 8; ++i) {
            int32_t hossz = Szovegek[i].GetLength();
            LoadSaveVariable(&hossz, 4, direction);
            LoadSaveVariable(const_cast<char*>(static_cast<const char*>(Szovegek[i])), hossz, direction);
            LoadSaveVariable(&SzovegSzin[i], 4, direction);
        }
        LoadSaveVariable(&UtolsoSzovegIdo, 4, direction);
        LoadSaveVariable(&SzovegEltolas, 4, direction);
        return true;
    }

    // Read into copies first, so that a damaged stream leaves the log as it was.
    auto olvas = [](void* address, int bytes) {
        if (LoadSaveVariable(address, bytes, 1)) return true;
        SDL_Log("Szovegek_LoadSave: the saved message log is cut short");
        return false;
    };
    CString sorok[8];
    int32_t szinek[8] = {};
    int32_t ido = 0, eltolas = 0;
    for (int i = 0; i < 8; ++i) {
        int32_t hossz = 0;
        if (!olvas(&hossz, 4)) return false;
        // The length comes from the file: an unbounded one would size the line from hostile data.
        if (hossz < 0 || hossz > SZOVEG_MAX_MENTETT) {
            SDL_Log("Szovegek_LoadSave: line %d has a stored length of %d", i, int(hossz));
            return false;
        }
        if (hossz > 0) {
            char* buffer = sorok[i].GetBuffer(hossz);
            const bool ok = olvas(buffer, hossz);
            sorok[i].ReleaseBuffer(ok ? hossz : 0);
            if (!ok) return false;
        }
        if (!olvas(&szinek[i], 4)) return false;
    }
    if (!olvas(&ido, 4) || !olvas(&eltolas, 4)) return false;
    // The offset places the log's lines and sets the top line's fading: past its ten steps it would draw them
    // anywhere and with any colour factor.
    if (eltolas < 0 || eltolas > 9) {
        SDL_Log("Szovegek_LoadSave: the scroll offset %d is outside 0 to 9; kept within", int(eltolas));
        eltolas = std::clamp<int32_t>(eltolas, 0, 9);
    }
    for (int i = 0; i < 8; ++i) {
        Szovegek[i] = sorok[i];
        SzovegSzin[i] = szinek[i];
    }
    UtolsoSzovegIdo = ido;
    SzovegEltolas = eltolas;
    return true;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (CString& line : Szovegek)
        line = "";
    for (int32_t& colour : SzovegSzin)
        colour = 0;
    UtolsoSzovegIdo = SzovegEltolas = 0;
}));
} // namespace

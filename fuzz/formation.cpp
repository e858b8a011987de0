// Formation files ("SPACEWAR/<name>.bin"): the first byte picks the editor (bit 0), the side's classes and the
// family, the rest is the file. It is read and searched for every class's slot, then loaded as a battle loads it
// (turned towards the group on the field, the side's place list placed) or, in the editor, one marker per slot.
#include "fuzz/fuzz_support.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/legacy_reset.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    fuzz::asset_files_t files;
    files.add("dataraw/spacewar/fuzz.bin", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    Legacy_ResetAll();
    SpwC& battle = spw[0];
    if (battle.InitSpaceWar()) {
        battle.aktiv = true;
        if (battle.FelallasLoad("fuzz"))
            for (int tipus = 0; tipus < 12; ++tipus) helykeres(&aktfelallas, tipus, data[0] >> 4);
        felallasFree();
        // An enemy group on the field, then the local side's place list (editor markers' classes), loaded anew.
        const RACSPONTTYPE enemy = {10, 100, 5, 0};
        battle.setshippos(0, &enemy, battle.AddUjUrhajo(18, 0x8000, 2, 0, 0, -1, -1));
        battle.jatekos = 1;
        oldaltipus& side = battle.oldalak[1];
        side.belepoHajoDarab = 3;
        side.belepoHajok = new hajolistatipus[3];
        for (int i = 0; i < 3; ++i) side.belepoHajok[i] = {18, 0x8000 + (data[0] >> (1 + i)) % 12, 1, 0, 0, -1, 0};
        spacewareditormode = data[0] & 1;
        battle.loadfelallas("fuzz");
    }
    spacewareditormode = false;
    Legacy_ResetAll();
    return 0;
}

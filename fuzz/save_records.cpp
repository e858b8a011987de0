// The records of a saved game that the landed modules read back: the message state, the galaxy map's message
// log and the diplomacy state, in that order in the save stream (the input after its first byte, which picks the
// save's version, 88 to 107). What loads is then used as the game uses it after a load, and written back.
#include "fuzz/fuzz_support.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/save_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    fuzz::asset_files_t files;
    Legacy_ResetAll();
    Ido = 1000;
    AktKep = 2;
    const int version = 88 + data[0] % 20;
    testsupport::save_stream_read(std::vector<uint8_t>(data + 1, data + size));
    if (LoadSaveMessages(1, version)) {
        FRISSIT_Messages();
        KeresUjUzenet();
        KeresAutomataUzenet();
        UjUzenetKiertekelo();
        AutomataUzenetKiertekelo();
        for (int row = 0; row < 4 && AktUzenetPointer + row < UzenetekSzama; ++row)
            AliasConv(UzenetFajtak[KerUz(Uzenetek[AktUzenetPointer + row].Fajta)].Fejlec1,
                      &Uzenetek[AktUzenetPointer + row]);
        AktUzenet0to3 = 0;
        KiertekelUjuzenet();
        AktValasz0to3 = 0;
        ReszletValasztas();
    }
    if (Szovegek_LoadSave(1)) AddSzoveg(CString("next"), 2);
    if (Diplomacy_Save(1, version)) {
        for (int i = -1; i <= MaxPlayerek; ++i) KeresPlayer(GetPlayerNr(i));
        FelfedezBirodalom(2, false);
        for (int i = 0; i < SpecialListaMut; ++i)
            Diplomacy_RemoveSpecial(SpecialLista[i].Azon, SpecialLista[i].Birodalom);
    }
    testsupport::save_stream_write();
    LoadSaveMessages(2, version);
    Szovegek_LoadSave(2);
    Diplomacy_Save(2, version);
    Legacy_ResetAll();
    return 0;
}

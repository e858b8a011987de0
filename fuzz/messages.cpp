// The message system's files: the kinds table ("uzenetek/uzenetek.txt"), the script and text of kind 42
// ("msg0042.txt", "txt0042.txt") and the clip list of race 1 ("text/uzenetanim_1.txt"), in that order in the
// input. Kind 42 is queued and opened, its dialogue followed along each block's first free answer, and the
// clip names of its parts looked up, as the messages screen does.
#include "fuzz/fuzz_support.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each block's first answer that the story has not blocked, until the dialogue ends.
void follow_dialogue() {
    for (int step = 0; step < 8 && AktValasztasok > 0; ++step) {
        int i = 0;
        while (i < AktValasztasok && Valasztasok[i].Tiltott) ++i;
        if (i == AktValasztasok) break;
        const ValaszTipus chosen = Valasztasok[i];
        if (chosen.Reszlet != -1) KiirReszletek(chosen.Reszlet);
        if (chosen.KovetkezoBlokk == -1) break;
        KiertekelBlokk(KeresBlokk(chosen.KovetkezoBlokk));
    }
    const int length = std::max(ParbeszLength, 0);
    for (int line = 0, at = 0; line < 6; ++line) {
        ScanLastParbeszedColor(line);
        at = FindNextSor(ParbeszPlace, length, at);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const names[] = {"dataraw/uzenetek/uzenetek.txt", "dataraw/uzenetek/msg0042.txt",
                                        "dataraw/uzenetek/txt0042.txt", "dataraw/text/uzenetanim_1.txt"};
    const fuzz::session_t session;
    const std::vector<std::string> parts = fuzz::split(data, size, 4);
    fuzz::asset_files_t files;
    for (size_t i = 0; i < parts.size(); ++i) files.add(names[i], parts[i]);
    Legacy_ResetAll();
    EN = 1;
    Ido = 1000;
    AktKep = 2;
    LoadMessagesFile();
    ReadUzenetAnimLista();

    NewMessage(42, 0);
    SetParamStr(1, "Vega");
    // The list shows each kind's headings with the message's parameters.
    for (int i = 0; i < HanyUzenetFajta && i < 4; ++i)
        for (const char* heading : {UzenetFajtak[i].Fejlec1, UzenetFajtak[i].Fejlec2, UzenetFajtak[i].Fejlec3})
            AliasConv(heading, &Uzenetek[0]);
    AktUzenetPointer = UzenetekSzama - 1;
    AktUzenet0to3 = 0;
    KiertekelUjuzenet();
    follow_dialogue();

    char clip1[ANIM_NEV_MERET], clip2[ANIM_NEV_MERET], speech1[ANIM_NEV_MERET], speech2[ANIM_NEV_MERET];
    Csekk_Filename_Ize(42);
    for (int part = 0; part < 4; ++part) GetUzenetAnimLista(42, part, clip1, clip2, speech1, speech2);
    Legacy_ResetAll();
    return 0;
}

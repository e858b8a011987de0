// What the open console of the messages screen shows and how the player acts on it: the list of queued messages,
// the typewriter of the dialogue text, the answers with the automatic and replayed choices, the zones, keys and
// debug texts. See messages_screen.h.
#include "kxlib/stdh/clock.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// Draws the console's texts once a frame and turns mouse, keys and recorded choices into answers.
// MessagesGfx2D_2 is the centre: it lists the messages, settles hover and automatic answers, then
// redraws the text up to ParbeszTyperPtr and lets elapsed ticks push that count on through
// MesIroLepes. When the count reaches the end, KiirtaMar opens the answers. Messages_Main, the
// keyboard handler or Melyikvalaszfolottvanazeger then put an index in AktValasz0to3, and
// ValaszKivalasztva uses it up, adds the next part and sets the typing going again.
int32_t MsgSzin = 6;
// ParbeszTyperPtr counts the bytes revealed so far, colour codes included. ParbeszTyperPtrAct is
// the drawing pass's read position, set afresh each frame, and ParbeszKezdoSor is the first line
// shown, which grows as the text scrolls.
int32_t ParbeszTyperPtr = 0, ParbeszTyperPtrAct = 0, ParbeszKezdoSor = 0;
int32_t MsgX = 0, MsgY = 0;
// Typing time not yet spent, where 1.0 stands for 500 clock ticks; what one frame leaves over is
// carried into the next.
float MsgElteltMp = 0;
uint32_t MsgOldTime = 0, MsgActTime = 0;
bool KiirtaMar = false;
// AktValasz0to3 is a choice waiting for ValaszKivalasztva, while AktValasz0to3x is just the answer
// under the mouse, kept for the highlight. In both, -1 means none.
int32_t AktValasz0to3 = -1, AktValasz0to3x = -1;
int32_t PlayBackValtozo = 0, PlayBack = 0;

namespace {

// The shortest time per character (a click's), which also stands for a part whose speed is 0.
constexpr float MES_LEGROVIDEBB = 0.001f;

// A negative ParbeszLength counts as an empty text, and a length beyond the buffer is cut to its
// size, so loops bounded by this stay inside ParbeszPlace.
int mes_hossz() { return std::clamp(int(ParbeszLength), 0, int(PARBESZ_MERET)); }
// Reads as 0 outside the text, which lets the parsers look one or two bytes past a code character
// without a bounds test of their own.
char mes_bajt(int p) { return p >= 0 && p < mes_hossz() ? ParbeszPlace[p] : 0; }

bool mes_uzenet(int slot) { return slot >= 0 && slot < std::min(int(UzenetekSzama), int(UZENET_MAX)); }
bool mes_megnezett() { return mes_uzenet(UAktUzenet) && Uzenetek[UAktUzenet].Megnezve == 1; }
int mes_valaszok() { return std::clamp(int(AktValasztasok), 0, int(VALASZ_MAX)); }

// An answer's text up to its first carriage return.
std::string mes_valasz_szoveg(const ValaszTipus& v) {
    // The field may be full with neither a carriage return nor a terminator, so both searches stop
    // at VALASZ_SZOVEG.
    const char* end = static_cast<const char*>(std::memchr(v.Szoveg, '\r', VALASZ_SZOVEG));
    const size_t n = end ? size_t(end - v.Szoveg) : strnlen(v.Szoveg, VALASZ_SZOVEG);
    return std::string(v.Szoveg, n);
}

void mes_zona(int n, int x, int y, int w, int h, int tooltip, bool once) {
    Mouse_Szoveg_Set(n, 0, x, y, w, h, GetString(10, 1, tooltip), once, 1);
}

// --- The list --------------------------------------------------------------------------------------------------

// An empty list says so in its top row, laid out as a message's row, and how a message makes itself known: a
// newcomer found only empty panels.
void mes_empty_list() {
    const int y = UBAY - 135;
    KiirStr(GetString(10, 2, 1), UBAX, y, 19, UBAFont2, 0, UBASzin4);
    KiirStr(GetString(10, 2, 2), UBAX, y + 13, 25, UBAFont1, 0, UBASzin2);
    KiirStr(GetString(10, 2, 3), UBAX, y + 23, 25, UBAFont1, 0, UBASzin2);
}

// AktUzenetPointer is the index of the bottom row and higher indices stand above it: with a
// pointer of 2 the rows show messages 5, 4, 3 and 2. With only two messages and a pointer of 0,
// the upper two rows stay empty.
void mes_lista() {
    const int n = std::min(int(UzenetekSzama), int(UZENET_MAX));
    if (n <= 0) {
        mes_empty_list();
        return;
    }
    for (int r = 0; r < 4; ++r) {
        const int index = AktUzenetPointer + 3 - r;
        if (index < 0 || index >= n) continue; // an empty row, or one past the last message
        const MessageUzenetTipus& u = Uzenetek[index];
        const UzenetFajtaTipus& fajta = UzenetFajtak[KerUz(u.Fajta)];
        const int y = UBAY - 135 + 45 * r;
        KiirStr(AliasConv(fajta.Fejlec1, &u), UBAX, y, 19, UBAFont2, 0, u.Megnezve == 1 ? UBASzin1 : UBASzin4);
        const int honap = Ido2Honap(u.Keletkezes);
        KiirInt(Ido2Ev(u.Keletkezes), UBAX, y + 13, 4, UBAFont1, 0, UBASzin2);
        KiirStr(".", 27, y + 13, 1, UBAFont1, 0, UBASzin2);
        KiirInt(honap, 33, y + 13, 0, UBAFont1, 0, UBASzin2);
        // A month of two digits pushes the second dot and the day one character (6 pixels) to the
        // right: the day starts at 45 for month 9 and at 51 for month 10.
        const int pont = honap >= 10 ? 45 : 39;
        KiirStr(".", pont, y + 13, 1, UBAFont1, 0, UBASzin2);
        KiirInt(Ido2Nap(u.Keletkezes), pont + 6, y + 13, 0, UBAFont1, 0, UBASzin2);
        KiirStr(AliasConv(fajta.Fejlec2, &u), UBAX, y + 23, 20, UBAFont1, 0, UBASzin2);
        KiirStr(AliasConv(fajta.Fejlec3, &u), UBAX, y + 32, 20, UBAFont1, 0, UBASzin2);
        // The frame marks the selected message while its text is being typed, and stays between
        // the parts of a newly opened dialogue that has not ended.
        if (index == UAktUzenet && (!KiirtaMar || (!ParbeszedVege && VoltUjUzenet == 1))) Keret(1, y, 155, 43, 38);
    }
}

void mes_valaszok_rajz() {
    if (!mes_uzenet(UAktUzenet) || mes_megnezett() || mes_valaszok() == 0 || !KiirtaMar) return;
    for (int i = 0; i < mes_valaszok(); ++i) {
        const ValaszTipus& v = Valasztasok[i];
        // An entry without a part has no text to offer. Its row is left blank rather than closed
        // up, so the drawn rows keep matching the indices MesValaszNegyed returns.
        if (v.Reszlet == -1) continue;
        const int szin = v.Tiltott ? AnswSzin3 : i == AktValasz0to3x ? AnswSzin2 : AnswSzin;
        KiirStr(mes_valasz_szoveg(v).c_str(), 220, AnswY + MsgYKoz + 11 * i, 0, AnswFont, 0, szin);
    }
}

// --- The text window -------------------------------------------------------------------------------------------

int mes_cella_x() { return CharXMeret[MsgFont]; }
int mes_cella_y() { return CharYMeret[MsgFont]; }
int mes_x() { return MsgStartX + MsgXBekezd + mes_cella_x() * MsgX; }
int mes_y() { return MsgStartY + MsgYKoz + MsgY * (MsgYKoz + mes_cella_y()); }

// The source is a stretch of the text without a terminator, hence the copy. An overlong piece is
// cut to what KiirStr takes, but MsgX still advances by the full n, so whatever follows keeps its
// column.
void mes_darab(const char* text, int n) {
    if (n <= 0) return;
    const std::string piece(text, size_t(std::min(n, KIIRSTR_MAX_FIELD - 1)));
    KiirStr(piece.c_str(), mes_x(), mes_y(), 0, MsgFont, 0, MsgSzin);
    MsgX += n;
}

// The text window's drawing pass: the shown lines from the first shown one, up to the revealed characters.
void mes_szoveg() {
    const int length = mes_hossz();
    MsgX = MsgY = 0;
    if (ParbeszKezdoSor != 0) {
        // The loop below doesn't read the codes in lines scrolled out of view, so the colour in
        // force at the first shown line has to be fetched separately.
        MsgSzin = ScanLastParbeszedColor(ParbeszKezdoSor);
        ParbeszTyperPtrAct = MesParbeszSorKezdet(ParbeszKezdoSor);
    } else {
        ParbeszTyperPtrAct = 0;
    }
    while (MsgY < MES_SOROK && ParbeszTyperPtrAct < ParbeszTyperPtr && ParbeszTyperPtrAct < length) {
        const int p = ParbeszTyperPtrAct;
        const char c = ParbeszPlace[p];
        if (c == '|') {
            // A bar starts a code of three bytes. Only the letter C changes the colour, taking the
            // third byte as the colour number; other letters are skipped whole. The lookahead is
            // bounded by the text and not by the revealed count, so a half-revealed code already
            // takes effect instead of flashing up as characters.
            if (mes_bajt(p + 1) == 'C') MsgSzin = static_cast<unsigned char>(mes_bajt(p + 2));
            ParbeszTyperPtrAct = std::min(p + 3, length);
            continue;
        }
        // A tilde and its letter form a code of two bytes. A tilde as the very last byte has no
        // letter and is drawn as an ordinary character.
        if (c == '~' && mes_bajt(p + 1) != 0) {
            MsgSzin = ColourOfCode(mes_bajt(p + 1));
            ParbeszTyperPtrAct = p + 2;
            continue;
        }
        if (c == '\r') {
            ++ParbeszTyperPtrAct;
            if (mes_bajt(ParbeszTyperPtrAct) == '\n') ++ParbeszTyperPtrAct;
            ++MsgY;
            MsgX = 0;
            // The break has gone past the bottom row. This ends the loop for this frame, and the
            // next frame starts one line further down.
            if (MsgY > MES_SOROK - 1) ++ParbeszKezdoSor;
            continue;
        }
        // The run to the line end, the text's end or the revealed count.
        const int limit = std::min(int(ParbeszTyperPtr), length);
        int e = p;
        while (e < limit && ParbeszPlace[e] != '\r') ++e;
        // A run that stops at the revealed count or the text's end is a line still being typed.
        const bool gepelve = e >= limit;
        if (!gepelve) {
            // A whole line: drawn in pieces between the colour codes.
            int a = p;
            for (int q = p; q < e;) {
                const char k = ParbeszPlace[q];
                // A code counts only if it lies wholly inside the line. For "ab~cde" this draws
                // "ab", skips two bytes, and the call after the loop draws "de" in the new colour.
                if ((k == '~' && q + 1 < e) || (k == '|' && q + 2 < e)) {
                    mes_darab(ParbeszPlace + a, q - a);
                    if (k == '~')
                        MsgSzin = ColourOfCode(ParbeszPlace[q + 1]);
                    else if (ParbeszPlace[q + 1] == 'C')
                        MsgSzin = static_cast<unsigned char>(ParbeszPlace[q + 2]);
                    q += k == '~' ? 2 : 3;
                    a = q;
                    continue;
                }
                ++q;
            }
            mes_darab(ParbeszPlace + a, e - a);
            // Stops on the carriage return itself, which the next turn of the outer loop handles
            // as a line break.
            ParbeszTyperPtrAct = e;
            continue;
        }
        // A line being typed: one character at a time.
        if (MesKellAnimInditas && MsgSzin == 2) {
            // The clip and voice start when the typing first reaches a character in colour 2.
            // Clearing the flag keeps the following characters from starting them again.
            StartAnim();
            MesKellAnimInditas = false;
        }
        mes_darab(ParbeszPlace + p, 1);
        ++ParbeszTyperPtrAct;
    }
    // The typewriter. A stalled clock's backlog is spent on the remaining characters and one end step at most.
    MsgActTime = kxclock::ticks();
    // The difference is taken in unsigned 32 bits, so it stays right when the tick counter wraps.
    MsgElteltMp += float(uint32_t(MsgActTime - MsgOldTime)) / 500.0f;
    // Caps the steps of one frame at the characters left plus two, e.g. 12 for 10 characters; time
    // left after that is thrown away.
    int lepesek = std::max(length - int(ParbeszTyperPtr), 0) + 2;
    // The time per character is read anew each turn because MesIroLepes changes it at the text's
    // end. The lower bound keeps the subtraction positive, without which a speed of 0 would make
    // no progress.
    while (MsgElteltMp > std::max(ParbeszTyperPtrNovelo, MES_LEGROVIDEBB)) {
        if (lepesek-- <= 0) {
            MsgElteltMp = 0;
            break;
        }
        MsgElteltMp -= std::max(ParbeszTyperPtrNovelo, MES_LEGROVIDEBB);
        MesIroLepes();
    }
    MsgOldTime = MsgActTime;
    // A line break at the bottom leaves MsgY one row below the window; pulled back here, the
    // cursor is drawn on the last row.
    MsgY = std::min(int(MsgY), MES_SOROK - 1);
    // The cursor.
    if (!(KiirtaMar && mes_valaszok() == 0) && AktIdo200) FillToScreen(mes_x(), mes_y(), mes_cella_x(), mes_cella_y(), 8, false);
}

void mes_debug() {
    if (!DEBUGX && !DEBUGLEHET) return;
    KiirStr("Selected message", 1, 60, 0, 3, 0, 6);
    KiirInt(UAktUzenetFajta, 135, 60, 0, 3, 0, 6);
    KiirInt(ParbeszTyperPtr, 130, 80, 0, 3, 0, 6);
    KiirInt(ParbeszTyperPtrAct, 130, 100, 0, 3, 0, 6);
    char line[96];
    if (MessagesSebessegOverride != 0)
        std::snprintf(line, sizeof line, "Over.: %d, Ered.: %s", int(MessagesSebessegOverride), SebessegChr);
    else
        std::snprintf(line, sizeof line, "Message speed: %s", SebessegChr);
    KiirStr(line, 1, 70, 0, 3, 0, 34);
}

// Must set the same values as the definitions at the top; a new global of this kind needs a line
// in both places.
void mes_console_reset() {
    MsgSzin = 6;
    ParbeszTyperPtr = ParbeszTyperPtrAct = ParbeszKezdoSor = 0;
    MsgX = MsgY = 0;
    MsgElteltMp = 0;
    MsgOldTime = MsgActTime = 0;
    KiirtaMar = false;
    AktValasz0to3 = AktValasz0to3x = -1;
    PlayBackValtozo = PlayBack = 0;
}

QTV_AT_START(Legacy_RegisterReset(&mes_console_reset));

} // namespace

// --- Drawing -----------------------------------------------------------------------------------------------------

void MessagesGfx2D_1() {}

void MessagesGfx2D_2() {
    // In this frame Messages3DUpdate saves the picture used as the background from then on. Texts
    // drawn now would be baked into it.
    if (MessagesKellKepMentes) return;
    // 1.
    MessagesAnimFrissit();
    // 2.
    if (mesKINYITVA && !mesBECSUKAS) {
        mes_lista();
        if (mesframe == 30) {
            // Runs before the answers and the text are drawn, as it sets the highlight and may
            // also pick an answer and append its part. The dialogue therefore moves on from the
            // drawing pass, not just from input.
            Melyikvalaszfolottvanazeger();
            mes_valaszok_rajz();
        }
    }
    // 3.
    if (ParbeszLength >= 0 && mesframe == 30 && !mesBECSUKAS) mes_szoveg();
    // 4.
    mes_debug();
    // 5.
    if (Translating) KiirStr(GetString(19, 4, 1), 1, 40, 20, 3, 0, AktIdo200 ? 37 : 1);
}

void MessagesGfx2D_3() {
    if (!DEBUGX) return;
    KiirInt(TerkepAnim, 10, 15, 5, 2, 0, 2);
    KiirInt(GTFC, 10, 35, 5, 2, 0, 6);
}

int MesParbeszSorKezdet(int n) {
    const int length = mes_hossz();
    int p = 0;
    for (int l = 0; l < n && p < length; ++l) {
        while (p < length && ParbeszPlace[p] != '\r') ++p;
        if (p < length) ++p;
        if (p < length && ParbeszPlace[p] == '\n') ++p;
    }
    return p;
}

// One step either reveals one byte or, with nothing left, runs the end of the text. The typewriter
// keeps stepping after the end, so that branch runs again and again and what it calls must bear
// repetition.
void MesIroLepes() {
    const int length = mes_hossz();
    if (ParbeszTyperPtr < length) {
        ++ParbeszTyperPtr;
        InditKiirasHangHaNincsMegInditva();
        // The count has already moved on, so this looks at the character to be revealed next: the
        // typing sound pauses for spaces.
        if (mes_bajt(ParbeszTyperPtr) == ' ')
            NemitKiirasHang();
        else
            HangositKiirasHang();
        KiirtaMar = false;
        return;
    }
    // The end of the text.
    if (Szovegvegen == 0) {
        LeallitKiirasHang();
        if (AnimAkt == 0) VegeAzElsoAnimnak();
    }
    KiirtaMar = true;
    Szovegvegen = 1;
    // A message that is no dialogue is finished once typed, and clearing FolyamatbanU lets the
    // player pick another from the list.
    if (!UzenetFajtak[KerUz(UAktUzenetFajta)].Parbeszedes) {
        StartAnim_EndOfMessage();
        FolyamatbanU = -1;
    }
    // Set by ValaszKivalasztva when an answer led to no further block. The closing waits until
    // here so that the answer's own part is typed out first; the message then counts as seen and
    // will be replayed if opened again.
    if (ParbeszedVegeJon) {
        StartAnim_EndOfMessage();
        ParbeszedVege = 1;
        FolyamatbanU = -1;
        FolyamatbanOldBlokk = -1;
        if (mes_uzenet(UAktUzenet)) Uzenetek[UAktUzenet].Megnezve = 1;
        VoltUjUzenet = -1;
    }
    FolyamatbanPA = ParbeszedVege ? 1 : 0;
    // Undoes the speed-up of a click in Messages_Main, so the next part is typed at 200 ticks a
    // character.
    ParbeszTyperPtrNovelo = 0.4f;
}

// --- Answers ---------------------------------------------------------------------------------------------------

int MesValaszNegyed(int y) {
    const int d = y - AnswY, n = mes_valaszok();
    if (d < 0) return -1;
    // Bands follow the 11-pixel rows only roughly: 0 to 11 is the first answer, 12 to 23 the
    // second, 24 to 33 the third, and anything lower the fourth. A band without an answer gives
    // -1.
    const int i = d <= 11 ? 0 : d <= 23 ? 1 : d <= 33 ? 2 : 3;
    return i < n ? i : -1;
}

// The result is an offset from AktUzenetPointer, so the top row is 3 and the bottom row 0. With
// two messages a click on the top row gives -1.
int MesListaNegyed(int y) {
    const int d = y - UBAYSz, n = std::min(int(UzenetekSzama), int(UZENET_MAX));
    if (d < 0) return -1;
    const int offset = d <= 44 ? 3 : d <= 88 ? 2 : d <= 132 ? 1 : 0;
    return n > offset ? offset : -1;
}

void Melyikvalaszfolottvanazeger() {
    AktValasz0to3x = -1;
    if (mes_megnezett()) {
        // Replaying a finished dialogue: the recorded choices, one a part, never past the recorded count.
        if (!KiirtaMar || mes_valaszok() == 0) return;
        const int32_t* lista = UzenetPlaybackek[UAktUzenet];
        const int felvett = std::clamp(int(lista[0]), 0, int(PLAYBACK_MAX));
        // Entry 0 holds the count and entry 1 the opening part, so choices begin at entry 2. With
        // 3 recorded, the calls take entries 2 and 3 and then stop.
        if (PlayBackValtozo + 2 > felvett) return;
        ++PlayBackValtozo;
        const int resz = lista[PlayBackValtozo + 1];
        for (int i = 0; i < mes_valaszok(); ++i)
            if (Valasztasok[i].Reszlet == resz) {
                AktValasz0to3 = i;
                ValaszKivalasztva();
                return;
            }
        return;
    }
    // A lone answer leaves nothing to decide and is taken as soon as the text is typed.
    if (KiirtaMar && mes_valaszok() == 1) {
        AktValasz0to3 = 0;
        ValaszKivalasztva();
        return;
    }
    if (Mouse_x >= AnswX && Mouse_x <= AnswX + AnswXSz - 1) AktValasz0to3x = MesValaszNegyed(Mouse_y);
}

void ValaszKivalasztva() {
    const int i = AktValasz0to3;
    if (i < 0 || i >= mes_valaszok() || Valasztasok[i].Tiltott) return;
    // A copy, because its part and block numbers are needed after calls that can refill
    // Valasztasok.
    const ValaszTipus valasz = Valasztasok[i];
    // Only a running dialogue is recorded; a replay would otherwise append its own choices to the
    // list it is reading.
    if (mes_uzenet(UAktUzenet) && !mes_megnezett()) {
        ReszletValasztas();
        AppendPlaybackChoice(UAktUzenet, valasz.Reszlet);
    }
    AktValasz0to3 = -1;
    VoltUjValasz = -1;
    KiirReszletek(valasz.Reszlet);
    if (valasz.KovetkezoBlokk == -1) {
        // With no next block the answers close, and MesIroLepes ends the dialogue once the part
        // just added is typed.
        AktValasztasok = 0;
        ParbeszedVegeJon = 1;
        FolyamatbanOldBlokk = -1;
    } else {
        KiertekelBlokk(KeresBlokk(valasz.KovetkezoBlokk));
    }
    // Typing resumes: the end of the text is ahead again.
    KiirtaMar = false;
    Szovegvegen = 0;
}

// --- Input -------------------------------------------------------------------------------------------------------

void Messages_MouseInit() {
    MouseSzovegSzam = 10;
    MouseHanyasIkonKep = 0;
    mes_zona(1, 160, 189, 13, 19, 1, false);
    mes_zona(2, 160, 400, 13, 19, 2, false);
    mes_zona(3, UBAXSz, UBAYSz, UBAXSzsz, UBAYSzsz, 3, false);
    mes_zona(4, AnswX, AnswY, AnswXSz, AnswYSz, 4, true);
    mes_zona(5, MES_ANIM_X, MES_ANIM_Y, MES_ANIM_W, MES_ANIM_H, 5, true);
    mes_zona(6, 210, 18, 333, 156, 6, true);
    mes_zona(7, 0, 0, 195, 180, 7, true);
    mes_zona(8, 586, 0, 54, 392, 7, true);
    mes_zona(9, 0, 410, 143, 70, 7, true);
    // Covers the whole screen and so overlaps the others; Messages_MouseInit2 switches it off.
    mes_zona(10, 0, 0, 639, 479, 7, true);
}

void Messages_MouseInit2() {
    Mouse_Szoveg_On(1);
    Mouse_Szoveg_On(2);
    Mouse_Szoveg_OnOff(3, mesKINYITVA);
    Mouse_Szoveg_OnOff(4, mesframe == 30);
    Mouse_Szoveg_Off(5);
    Mouse_Szoveg_OnOff(6, mesframe == 30);
    // Leaving is barred in a battle view; on this screen also while answers are open or the text is typed.
    const bool ki = !ScreensBattleView() && !ScreensMessageChoiceOpen();
    for (int z = 7; z <= 9; ++z) Mouse_Szoveg_OnOff(z, ki);
    Mouse_Szoveg_Off(10);
}

void Messages_Main() {
    // Zones 1 to 3 also need a pressed button below; zones 4 and 7 to 10, set up with the once
    // flag, act on the zone number alone.
    const int zone = AktIkon2;
    // FRISSIT_Messages2 counts LenyomasValtozo up to 5 and each arrow step sets it to 0, so a held
    // button repeats every five sub-ticks.
    const bool nyil = AutomataUzenet == -1 && LenyomasValtozo == 5 && Mouse_Lenyom;
    // 1. Towards older messages.
    if (zone == 2 && nyil) {
        MesMelyikGomb = 3;
        MesGombNew = true;
        LenyomasValtozo = 0;
        if (AktUzenetPointer > 0) {
            --AktUzenetPointer;
            // The selection stays with its message: pointer 5 with offset 1 is message 6, as is
            // pointer 4 with offset 2. Past offset 3 it has left the window and becomes -1.
            if (AktUzenet0to3 != -1) AktUzenet0to3 = AktUzenet0to3 + 1 > 3 ? -1 : AktUzenet0to3 + 1;
        }
    }
    // 2. Towards newer messages.
    if (zone == 1 && nyil) {
        MesMelyikGomb = 0;
        MesGombNew = true;
        LenyomasValtozo = 0;
        // Stops when the top row holds the newest message: with 6 messages the pointer goes no
        // higher than 2.
        if (AktUzenetPointer + 4 < UzenetekSzama) {
            ++AktUzenetPointer;
            if (AktUzenet0to3 != -1) AktUzenet0to3 = AktUzenet0to3 - 1 < 0 ? -1 : AktUzenet0to3 - 1;
        }
    }
    // 3. A click on the text shows the rest at once.
    if ((Mouse_Lenyom_Bal || Mouse_Lenyom_Jobb) && Mouse_x >= 186 && Mouse_x <= 512 && Mouse_y >= 1 && Mouse_y <= 167) {
        ParbeszTyperPtrNovelo = MES_LEGROVIDEBB;
        StopMessagesHang();
        StopHalkAlienHang();
        // Otherwise FRISSIT_Messages2 would take the silenced voice for one that had finished and
        // move on to the next clip.
        MesHangIndult = false;
    }
    // 4. A message of the list.
    if (zone == 3 && FolyamatbanU == -1 && ParbeszedVege && AutomataUzenet == -1 && Mouse_Lenyom) {
        VoltUjUzenet = -1;
        AktUzenet0to3 = MesListaNegyed(Mouse_y);
        if (AktUzenet0to3 != -1) {
            VoltUjUzenet = 1;
            StopMessagesHang();
            StopHalkAlienHang();
            KiertekelUjuzenet();
        }
    }
    // 5. An answer.
    if (zone == 4 && KiirtaMar) {
        const int i = MesValaszNegyed(Mouse_y);
        if (i != -1) {
            AktValasz0to3 = i;
            VoltUjValasz = 1;
        }
    }
    // 6. Back.
    if (zone >= 7 && zone <= 10 && Mouse_x >= 0 && Mouse_x <= 639) OptionsRequestScreen(MessagesElottiScreen);
    // 7.
    ValaszKivalasztva();
}

void MessagesKeyboardHandler(int, int character, bool) {
    if (DEBUGX) {
        if (character == 's') lmin += 0.0005f;
        if (character == 'a') lmin -= 0.0005f;
        if (character == 'w') lmax += 0.0005f;
        if (character == 'q') lmax -= 0.0005f;
    }
    // The letters follow the order of the answers: with three open, a, b and c choose them and d
    // does nothing.
    if (KiirtaMar && character >= 'a' && character < 'a' + mes_valaszok()) {
        AktValasz0to3 = character - 'a';
        ValaszKivalasztva();
    }
}

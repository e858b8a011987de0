// The diplomacy screen's text layer with the head picking, and the dialogue control of the selected contact:
// which dialogue runs, composing the local player's message through the menus, sending it, and showing and
// answering the other side's messages. Messages and answers leave only as commands of the turn. See
// diplomac_screen.h.
#include "sources_base/colony/colony_elements.h"
#include "sources_base/computer/mi.h"
#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// Anchor, font and colours of the ruler panel and of the names under the heads. InfonevY is also
// the top of the other side's texts in DiplomGfx2D_2, so moving it moves both. dd_reset repeats
// these defaults, so a change here has to be made there too.
int32_t InfonevX = 465, InfonevY = 40, InfonevFont = 3, InfoSzin1 = 2, InfoSzin2 = 1, PnevekFont = 2,
        PnevekSzin2 = 34;
// The x of the texts under the heads, one per head slot. The loops that read it stop at 6 however
// many contacts there are.
const int32_t DipFejX[6] = {135, 60, 135, 505, 505, 582};
int32_t szovegmagassag = 0, szovegy = 395;
// Exchangemodevolt marks a ready message that came from the two-step exchange, which dd_kesz could
// not tell from ActFomenuSzam. Csinaltmarvalamit is a latch for one frame: DiplomGfx2D_1 clears
// it, and a step that has acted sets it so that later steps do not take the same click.
bool Exchangemodevolt = false, Csinaltmarvalamit = false;
int32_t ActValaszMenuTipus = 42, ViszonyValtozo = 0, MitKuldNeki = 0;
char ParameterSzoveg1[100], ParameterSzoveg3[100], Prechar1[256], Prechar3[256], Prechar4[256];

void Diplomacy_StartRulerAnim(); // diplomac_view.cpp

namespace {

// The words that stand where the menus are worked this frame: how a menu is worked, that the answer is awaited, or
// how long until the next message may go (days, from 1).
enum class dd_hint_t { none, hold, answer, next };
// Decided in DiplomGfx2D_1 and read when DiplomGfx2D_2 draws, through Diplomacy_MenuHint. The
// first therefore has to run before the second in a frame.
dd_hint_t dd_hint = dd_hint_t::none;
int dd_hint_days = 0;

// Empire slots run from 1 to 18. Callers check with this before they index an array by empire.
bool dd_birodalom(int e) {
    return e >= 1 && e <= 18;
}
bool dd_el(int e) {
    return dd_birodalom(e) && (BirodalomEl[e] & 1);
}
// A press counts as fresh only while no release is flagged, so holding the button does not repeat
// the click.
bool dd_friss() {
    return Mouse_Lenyom && !Mouse_Felenged;
}
// Goes from an empire slot through PlayerFaj to its entry in Faj_Nev, while dd_faj_index takes the
// Faj_Nev index itself. Both give an empty text outside 1 to 14.
const char* dd_faj_nev(int e) {
    const int f = dd_birodalom(e) ? PlayerFaj[e] : 0;
    return f >= 1 && f <= 14 ? static_cast<const char*>(Faj_Nev[f]) : "";
}
const char* dd_faj_index(int v) {
    return v >= 1 && v <= 14 ? static_cast<const char*>(Faj_Nev[v]) : "";
}
const char* dd_birodalom_nev(int e) {
    return dd_birodalom(e) ? static_cast<const char*>(Birodalom_Nev[e]) : "";
}
std::string dd_szoveg(int group, int item) {
    return std::string(GetString(6, group, item));
}

// Cuts the text to meret - 1 characters and terminates it. Passing s as an argument keeps a
// percent sign in a name from being read as a format.
void dd_masol(char* cel, size_t meret, const std::string& s) {
    std::snprintf(cel, meret, "%s", s.c_str());
}

// The entry the player chose in menu m: the one highlighted this frame, else the one kept.
int dd_valasztott(int m) {
    // Almenuksel and ActFomenu are passed in as they stand and may be -1, so the menu number is
    // checked here. A kept choice past the end of a menu that has since shrunk also gives -1: with
    // Hany 3, a Kijelolt of 3 is refused.
    if (m < 0 || m >= DIP_MENU_DARAB) return -1;
    const MenuTipus& mt = Menuk[m];
    const int v = mt.Kivalasztott >= 0 ? mt.Kivalasztott : mt.Kijelolt;
    return v >= 0 && v < std::min(mt.Hany, int(DIP_MENUPONT_MAX)) ? v : -1;
}
// Gives the entry's code, not its position in the menu. The -1 for no choice is also what the
// sending code puts into unused message fields.
int dd_kod(int m) {
    const int v = dd_valasztott(m);
    return v >= 0 ? Menuk[m].Pontok[v].Kod : -1;
}
std::string dd_cimke(int m) {
    const int v = dd_valasztott(m);
    return v >= 0 ? std::string(Menuk[m].Pontok[v].Szoveg) : std::string();
}

// The choices of this frame become the kept ones, so that the pickers and the sending read what was released
// on.
void dd_rogzit() {
    // Menus without a highlight keep their earlier Kijelolt. The item picked in the first step of
    // an exchange can thus still be read when the whole message is sent.
    for (MenuTipus& m : Menuk)
        if (m.Kivalasztott >= 0) m.Kijelolt = m.Kivalasztott;
}

void dd_click() {
    PlaySoundGlobal(0);
}

// The twelve menus from which an invention is given; dd_kuld uses 25 to 36 for the ones demanded.
bool dd_talalmany_menu(int m) {
    return m >= 5 && m <= 16;
}

// The text of the item the local player gives from menu m (an exchange's first step or a gift).
std::string dd_adott_szoveg(int m, int s, bool ajandek) {
    const std::string l = dd_cimke(m);
    // The label is not used for money: Kiszamolmoney works out the amount and its text is taken
    // from MoneyString.
    if (m == 2) {
        Kiszamolmoney();
        return MoneyString;
    }
    if (m == 3) {
        if (ajandek) return Beszolasok[2] + l;
        // Emptied first, so that a text left by an earlier call is not appended if this call
        // writes nothing. The index into CsaladtagElrabolvaKi is limited to 1 to 8, with 0 passed
        // for other empires.
        CsaladtagString2[0] = 0;
        GetCsaladtagString2(s, s >= 1 && s <= 8 ? CsaladtagElrabolvaKi[s] : 0);
        return Beszolasok[2] + l + CsaladtagString2;
    }
    if (m == 4) return Beszolasok[3] + l;
    if (m == 60) return Beszolasok[11] + l;
    if (dd_talalmany_menu(m)) return Beszolasok[4] + l;
    return l;
}

// The item the local player gives from menu m as (type, value).
void dd_adott_targy(int m, bool csere, int& tipus, int& ertek) {
    // Both stay -1 when m is none of the menus an item can be given from.
    tipus = ertek = -1;
    if (m == 2) {
        if (csere) {
            // By the time an exchange is sent, Almenuksel names the menu of the demanded item. It
            // is pointed at the first step's menu for the calculation and then put back, because
            // the demanded half still has to be read from it.
            const int k = Almenuksel;
            Almenuksel = Almenuksel0;
            Kiszamolmoney2();
            Almenuksel = k;
        } else {
            Kiszamolmoney();
        }
        tipus = DIP_PENZ, ertek = MoneyToSend;
    } else if (m == 4) {
        tipus = DIP_BOLYGO, ertek = dd_kod(4);
    } else if (dd_talalmany_menu(m)) {
        tipus = DIP_TALALMANY, ertek = dd_kod(m);
    } else if (m == 3) {
        tipus = DIP_CSALADTAG, ertek = dd_kod(3);
    } else if (m == 60) {
        tipus = DIP_TERKEP, ertek = dd_kod(60);
    }
}

// --- A and B: composing
// ------------------------------------------------------------------------------------------

void dd_osszeallit(int entry, int s, DipPlayerTipus& c) {
    // The choices are fixed now because dd_kuld reads the same menus again in a later frame, when
    // the highlight may be gone.
    dd_rogzit();
    dd_masol(ParameterSzoveg1, sizeof ParameterSzoveg1, dd_faj_nev(s));
    // Worked out once and kept in the contact, so that the text composed here, the second step of
    // an exchange and the message sent later carry the same value.
    const int r = MiertValaszoltAztAmitValaszolt(EN, s, 2, entry == 0 || entry == 1 ? 0 : 3, false);
    ViszonyValtozo = c.ViszonyValtozo = r;
    switch (entry) {
    case 0: {
        const int t = dd_kod(41);
        // Treaty 7 is the one that names a third party, taken from the sub-menu in Almenuksel.
        const std::string t2 = t == 7 ? dd_faj_index(dd_kod(Almenuksel)) : "";
        GetSzoveg(0, KeszAjanlat, DIP_SZERZODES, t, r, -1, ParameterSzoveg1, t2.c_str(), "", false, -1);
        break;
    }
    case 1: {
        const int t = dd_kod(19);
        std::string t2;
        // Topic 6 names the empire chosen in menu 49. Topic 8 puts in the number held for s with a
        // full stop after it, so 40 becomes "40.".
        if (t == 6) t2 = dd_faj_nev(dd_kod(49));
        if (t == 8) t2 = std::to_string(dd_birodalom(s) ? HanyevesAzUralkodo[s] : 0) + ".";
        GetSzoveg(0, KeszAjanlat, DIP_BESZELGETES, t, r, -1, ParameterSzoveg1, t2.c_str(), "", false, -1);
        break;
    }
    case 2: {
        // The first half of an exchange makes no message yet. The given item's text waits in
        // Prechar1 and is shown in the first entry of menu 20, and Exchangemode 1 makes the
        // following frames run dd_csere_masodik instead of the main menu.
        dd_masol(Prechar1, sizeof Prechar1, dd_adott_szoveg(Almenuksel, s, false));
        const std::string cimke = dd_szoveg(10, 8) + " " + Prechar1 + " " + dd_szoveg(10, 7);
        std::snprintf(Menuk[20].Pontok[0].Szoveg, sizeof Menuk[20].Pontok[0].Szoveg, "%s", cimke.c_str());
        Igazitmenu(21, 20);
        Menuk[21].Nyitva = 0;
        Exchangemode = 1;
        break;
    }
    case 3:
        // Has to come before GetSzoveg, which is handed ParameterSzoveg2 as the demanded item.
        GetDemandMenuSzoveg();
        GetSzoveg(0, KeszAjanlat, DIP_KOVETELES, 0, r, -1, ParameterSzoveg1, ParameterSzoveg2, "", false, -1);
        break;
    case 4:
        dd_masol(ParameterSzoveg2, sizeof ParameterSzoveg2, dd_adott_szoveg(Almenuksel, s, true));
        GetSzoveg(0, KeszAjanlat, DIP_AJANDEK, 0, r, -1, ParameterSzoveg1, ParameterSzoveg2, "", false, -1);
        break;
    case 5: {
        std::memset(&KeszAjanlat, 0, sizeof KeszAjanlat);
        // For this entry Almenuksel holds a position in menu 50, not a menu number, so it is
        // checked against that menu's length. If it does not lead to a valid description, the
        // cleared block shows two blank lines.
        const int i = Almenuksel;
        const int d =
            i >= 0 && i < std::min(Menuk[50].Hany, int(DIP_MENUPONT_MAX)) ? Menuk[50].Pontok[i].Kod : -1;
        if (d >= 0 && d < SPECIAL_LEIRO_MAX) {
            dd_masol(KeszAjanlat.Sorok[0], DIP_SZOVEG_HOSSZ, SpecialLeiro[d].AjanlatSor1);
            dd_masol(KeszAjanlat.Sorok[1], DIP_SZOVEG_HOSSZ, SpecialLeiro[d].AjanlatSor2);
        }
        KeszAjanlat.Hany = 2;
        break;
    }
    default:
        break;
    }
    // Keszazajanlat hands over to dd_kesz. An exchange is left out because its second half has
    // still to be chosen.
    if (entry != 2) Keszazajanlat = true;
}

void dd_fomenu(int fomenu, int s, DipPlayerTipus& c) {
    // One frame of a press, drag and release menu: a held button opens the sub-menu under the
    // pointer, and releasing it on a choice composes the message. fomenu is 0, or 44 when the
    // contact has HivasTiltva set.
    KirakMenu(fomenu);
    const bool folotte = Menufolottvan(fomenu);
    if (!dd_friss() && !folotte) Menuk[fomenu].Kijelolt = -1;
    if (dd_friss() && folotte) {
        dd_click();
        InitAlmenuk(fomenu);
    }
    const int alatt = Menuk[fomenu].Kivalasztott;
    if (Mouse_Gomb && alatt >= 0 && (folotte || Mouse_Megfogva)) {
        // After a click that sent or refused a message the button is still down. LenyomasraVarni
        // makes the menu wait for a new press, or the same hold would open a sub-menu at once.
        if (!LenyomasraVarni || Mouse_Lenyom) {
            LenyomasraVarni = false;
            ActFomenuSzam = alatt;
            ActFomenu = Menuk[fomenu].Pontok[alatt].Almenu;
            if (ActFomenu >= 0 && ActFomenu < DIP_MENU_DARAB) Menuk[ActFomenu].Nyitva = 1;
        }
    } else if (folotte && !Mouse_Felenged) {
        // Drops the open entry once the button is up over the menu. The frame of the release
        // itself is spared, because the composing further down still needs ActFomenuSzam.
        ActFomenuSzam = -1;
    }
    if (ActFomenuSzam < 0 || ActFomenu < 0 || ActFomenu >= DIP_MENU_DARAB) return;

    // Whatever is picked in menu 44 is worked as entry 0, the treaties.
    const int fo = fomenu == 44 ? 0 : ActFomenuSzam;
    switch (fo) {
    case 0:
    case 1:
        FeltoltMenupontok();
        if (fo == 0) Igazitmenu(63, ActFomenu);
        if (fo == 1) Igazitmenu(64, ActFomenu), Igazitmenu(49, 19);
        break;
    case 2:
        FeltoltMenupontok();
        for (int m : {62, 65, 51, 60, 52})
            Igazitmenu(m, ActFomenu);
        break;
    case 3:
        // A demand is filled like the second half of an exchange, as both choose from menu 21.
        // That menu is set against fomenu before its own sub-menus are set against it.
        FeltoltMenupontokExchangeMode();
        Igazitmenu(21, fomenu);
        for (int m : {51, 61, 52})
            Igazitmenu(m, ActFomenu);
        break;
    case 4:
        FeltoltMenupontok();
        for (int m : {62, 60, 52})
            Igazitmenu(m, ActFomenu);
        break;
    case 5:
        FeltoltMenupontok();
        break;
    default:
        break;
    }
    if (fo != 3) Igazitmenu(ActFomenu, fomenu);
    KirakFomenuAlpont(fomenu, ActFomenu);
    // Treaties and topics without a sub-menu are complete in themselves. Almenuksel 0 then just
    // says that something is chosen, since -1 would keep the release from composing.
    if (fo == 0 || fo == 1) {
        const int m = fo == 0 ? 41 : 19;
        const int v = Menuk[m].Kivalasztott;
        if (v >= 0 && v < Menuk[m].Hany && Menuk[m].Pontok[v].Almenu == -1) Almenuksel = 0;
    }
    // Remembers the menu of the given item, because the second step of an exchange overwrites
    // Almenuksel.
    if (fo == 2) Almenuksel0 = Almenuksel;
    if (fo == 5 && Menuk[50].Kivalasztott >= 0) Almenuksel = Menuk[50].Kivalasztott;

    if (Mouse_Felenged && Almenuksel != -1) {
        dd_osszeallit(fo, s, c);
        // Keeps dd_csere_masodik and dd_kesz, which come later in the same frame, from acting on
        // this very release.
        Csinaltmarvalamit = true;
    }
    if (Almenuksel == -1) Diplomacy_GiftBeyondTreasuryLetGo();
}

void dd_csere_masodik(int s, DipPlayerTipus& c) {
    // The second step of an exchange: entry 0 of menu 20 opens the demands in menu 21, entry 1
    // gives the exchange up. Releasing on a demand composes the full message.
    KirakMenu(20);
    Igazitmenu(65, 21);
    const bool folotte = Menufolottvan(20);
    if (!dd_friss() && !folotte) Menuk[20].Kijelolt = -1;
    if (dd_friss() && folotte) {
        InitAlmenuk(21);
        dd_click();
    }
    const int alatt = folotte ? Menuk[20].Kivalasztott : -1;
    if (Mouse_Gomb && alatt == 0) {
        ActFomenu = 21;
        // This 0 is the entry of menu 20, not the main menu's entry for treaties; dd_kesz puts the
        // exchange's own number back before sending.
        ActFomenuSzam = 0;
        Menuk[21].Nyitva = 1;
    }
    if (dd_friss() && alatt == 1) {
        DeinitMenuk();
        Exchangemode = 0;
        Csinaltmarvalamit = true;
        return;
    }
    if (ActFomenuSzam == 0) {
        FeltoltMenupontokExchangeMode();
        Igazitmenu(21, 20);
        for (int m : {51, 61, 52})
            Igazitmenu(m, 21);
        KirakFomenuAlpont(20, 21);
        if (Mouse_Felenged && Almenuksel != -1) {
            dd_rogzit();
            Exchangemode = 0;
            dd_masol(ParameterSzoveg1, sizeof ParameterSzoveg1, dd_faj_nev(s));
            GetDemandMenuSzoveg();
            // The relation value and Prechar1 come from the first step, ParameterSzoveg2 from the
            // demand just read. Together they make one text with both items.
            GetSzoveg(0, KeszAjanlat, DIP_CSERE, 0, c.ViszonyValtozo, -1, ParameterSzoveg1, Prechar1,
                      ParameterSzoveg2, false, -1);
            Keszazajanlat = true;
            Exchangemodevolt = true;
        }
    }
    Csinaltmarvalamit = true;
}

// --- C: the ready message
// ----------------------------------------------------------------------------------------

void dd_kuld(int s, DipPlayerTipus& c) {
    // Builds the command from the menu codes, not from the composed text, so the menus must still
    // hold the choices that dd_rogzit kept. ActFomenuSzam selects the kind of message.
    const int r = c.ViszonyValtozo;
    switch (ActFomenuSzam) {
    case 0: {
        MitKuldNeki = dd_kod(41);
        ElkuldUzenet(EN, s, true, DIP_SZERZODES, MitKuldNeki, MitKuldNeki == 7 ? dd_kod(63) : -1, -1, -1, -1,
                     r);
        break;
    }
    case 1: {
        MitKuldNeki = dd_kod(19);
        ElkuldUzenet(EN, s, true, DIP_BESZELGETES, MitKuldNeki, MitKuldNeki == 6 ? dd_kod(49) : -1, -1, -1,
                     -1, r);
        // Marked on sending and not on composing, so a greeting that the player drops in dd_kesz
        // can still be sent.
        if (MitKuldNeki == 8 && dd_birodalom(s)) VoltmarUdvozloUzenetEbbenAzEvben[s] = 1;
        break;
    }
    case 2: {
        // The given half goes into Predata1 and Predata2 before the demanded half is worked out.
        // The money calculations share MoneyToSend, so its value has to be taken before another
        // one runs.
        dd_adott_targy(Almenuksel0, true, Predata1, Predata2);
        GetPredata34();
        ElkuldUzenet(EN, s, false, DIP_CSERE, Predata1, Predata2, Predata3, Predata4, -1, r);
        break;
    }
    case 3: {
        // Demand menus 22 to 36 lie 20 above the matching giving menus 2 to 16: 24 asks for a
        // planet as 4 gives one. Menus 51, 52 and 61 add a declaration of war, peace and a map.
        const int m = Almenuksel;
        int t = -1, v = -1;
        if (m == 22) {
            Kiszamolmoney3();
            t = DIP_PENZ, v = MoneyToSend;
        } else if (m == 24) {
            t = DIP_BOLYGO, v = dd_kod(24);
        } else if (m >= 25 && m <= 36) {
            t = DIP_TALALMANY, v = dd_kod(m);
        } else if (m == 51) {
            t = DIP_HADUZENET, v = dd_kod(51);
        } else if (m == 52) {
            t = DIP_BEKE, v = dd_kod(52);
        } else if (m == 23) {
            t = DIP_CSALADTAG, v = dd_kod(23);
        } else if (m == 61) {
            t = DIP_TERKEP, v = dd_kod(61);
        }
        ElkuldUzenet(EN, s, false, DIP_KOVETELES, t, v, -1, -1, -1, r);
        break;
    }
    case 4: {
        int t, v;
        dd_adott_targy(Almenuksel, false, t, v);
        ElkuldUzenet(EN, s, false, DIP_AJANDEK, t, v, -1, -1, -1, r);
        break;
    }
    case 5:
        ElkuldUzenet(EN, s, false, DIP_SPECIAL, dd_kod(ActFomenu), 0, 0, 0, -1, r);
        break;
    default:
        break;
    }
}

void dd_kesz(int s, DipPlayerTipus& c) {
    // Shows the composed message until the player sends it with entry 0 of menu 40 or drops it
    // with entry 1. Szoveg1 makes DiplomGfx2D_2 draw KeszAjanlat.
    VanSajatSzoveg = Szoveg1 = true;
    KirakEsInit(40);
    const int alatt = Menufolottvan(40) ? Menuk[40].Kivalasztott : -1;
    if (dd_friss() && alatt == 0 && ActFomenuSzam != -1) {
        dd_click();
        // From here the contact awaits an answer, which closes the composing menus.
        // UtolsoUzenetIdo starts the waiting time that DiplomGfx2D_1 measures.
        c.UzenetElkuldve = c.ValaszraVar = 1;
        c.UtolsoUzenetIdo = Ido;
        Keszazajanlat = false;
        // An exchange ends on menu 20 with ActFomenuSzam 0, which dd_kuld would send as a treaty.
        // Its real number, 2, has to be set before the call.
        if (Exchangemodevolt) ActFomenuSzam = 2;
        dd_kuld(s, c);
        ActFomenu = ActFomenuSzam = -1;
        LenyomasraVarni = true;
        Exchangemodevolt = false;
    } else if (dd_friss() && alatt == 1) {
        dd_click();
        Keszazajanlat = false;
        Exchangemodevolt = false;
        DeinitMenuk();
    }
    Csinaltmarvalamit = true;
}

// --- E, F, G: the other side's messages
// --------------------------------------------------------------------------

// Runs an answer menu: the kept choice is dropped outside it; the entry pressed, -1 none.
int dd_valasz_menu(int m) {
    KirakMenu(m);
    const bool folotte = Menufolottvan(m);
    if (!dd_friss() && !folotte) Menuk[m].Kijelolt = -1;
    // An answer is taken on a fresh press, so a button still held from one message does not answer
    // the next.
    if (!dd_friss() || !folotte) return -1;
    InitAlmenuk(m);
    return Menuk[m].Kivalasztott;
}

// The item text of an incoming message.
std::string dd_bejovo_targy(int tipus, int ertek, int csaladtag_kie) {
    char buf[100];
    switch (tipus) {
    case DIP_PENZ:
        // A negative amount is shown as 0.
        GetMoneyString(std::max(ertek, 0), buf, sizeof buf);
        return buf;
    case DIP_BOLYGO:
        // The number comes from a message, so it is checked against the planets in use and the
        // limit of 200; outside them the text is empty.
        return ertek >= 1 && ertek <= std::min(HanyBolygo, 200) ? std::string(Bolygok[ertek].pNev) : "";
    case DIP_TALALMANY:
        return ertek >= 1 && ertek <= 192 ? std::string(Talalmanyok[ertek].rNev) : "";
    case DIP_BEKE:
        return Beszolasok[1] + std::string(dd_birodalom_nev(ertek));
    case DIP_HADUZENET:
        return Beszolasok[0] + std::string(dd_birodalom_nev(ertek));
    case DIP_CSALADTAG:
        CsaladtagString[0] = 0;
        GetCsaladtagString(csaladtag_kie, ertek);
        return Beszolasok[2] + std::string(CsaladtagString);
    case DIP_TERKEP:
        return Beszolasok[11] + std::string(dd_birodalom_nev(ertek));
    default:
        return "";
    }
}

void dd_bejovo(int s, DipPlayerTipus& c) {
    DeInitSajatKeszulobenLevoUzenetDolgait();
    // Menu 42 offers yes and no, 43 does so for an exchange, and 47 has a single entry for
    // messages that are just acknowledged.
    ActValaszMenuTipus = 42;
    const DiplomaciaiUzenetTipus& m = c.FogadottAjanlat;
    std::string t2, t3;
    int topic = 0;
    bool szoveg = true;
    switch (m.Tipus) {
    case DIP_SZERZODES:
        topic = m.Data1;
        if (topic == 2 || topic == 4 || topic == 6) ActValaszMenuTipus = 47;
        if (topic == 7) t2 = dd_faj_index(m.Data2);
        break;
    case DIP_CSERE:
        ActValaszMenuTipus = 43;
        // A family member in the offered half is looked up under the receiver, one in the wanted
        // half under the sender. Gifts follow the first rule and demands the second.
        t2 = dd_bejovo_targy(m.Data1, m.Data2, m.Kinek);
        t3 = dd_bejovo_targy(m.Data3, m.Data4, m.Kitol);
        break;
    case DIP_KOVETELES:
        t2 = dd_bejovo_targy(m.Data1, m.Data2, m.Kitol);
        break;
    case DIP_AJANDEK:
        if (m.Data1 != DIP_CSALADTAG) t2 = dd_bejovo_targy(m.Data1, m.Data2, m.Kinek);
        break;
    case DIP_BESZELGETES:
        topic = m.Data1;
        // These topics are just acknowledged; the others, such as 5 and 7, keep the yes and no of
        // menu 42.
        if ((topic >= 0 && topic <= 4) || topic == 6 || topic == 8 || topic == 9) ActValaszMenuTipus = 47;
        if (topic == 8) t2 = std::to_string(dd_birodalom(EN) ? HanyevesAzUralkodo[EN] : 0) + ".";
        if (topic == 6) t2 = dd_birodalom_nev(m.Data2);
        break;
    default:
        szoveg = false;
        break;
    }
    if (szoveg)
        GetSzoveg(1, dipUzenetSzoveg, m.Tipus, topic, m.ViszonyValtozo, -1, dd_faj_index(EN), t2.c_str(),
                  t3.c_str(), false, m.Veletlen);
    else
        std::memset(&dipUzenetSzoveg, 0, sizeof dipUzenetSzoveg);
    Szoveg3 = VanMasikSzoveg = true;

    // A copy, so that the answer repeats the fields as they stood when the message was shown, even
    // if the contact's stored message changes meanwhile.
    const DiplomaciaiUzenetTipus u = m;
    auto valaszol = [&](bool igen) {
        dd_click();
        // Cleared with the answer, so that the message is not shown and answered again in the next
        // frame.
        c.AjanlatVan = 0;
        Exchangemodevolt = false;
        ElkuldValasz(EN, s, false, igen, false, u.Tipus, u.Data1, u.Data2, u.Data3, u.Data4, u.Data5,
                     MiertValaszoltAztAmitValaszolt(s, EN, 3, u.Tipus, igen));
    };
    if (AjanlatFeltetelekOK()) {
        const int v = dd_valasz_menu(ActValaszMenuTipus);
        // Entry 0 is yes and entry 1 is no. Acknowledging through menu 47 is therefore sent as a
        // yes, and an entry 1 there is ignored.
        if (v == 0 || (v == 1 && ActValaszMenuTipus != 47)) {
            DeinitMenuk();
            valaszol(v == 0);
        }
    } else if (dd_valasz_menu(48) == 0) {
        // This branch runs when the terms can no longer be met: menu 48 leaves just a refusal. The
        // button is still down from that press, so the main menu is made to wait for a new one.
        LenyomasraVarni = true;
        valaszol(false);
    }
}

void dd_valasz(DipPlayerTipus& c, int s) {
    const DiplomaciaiValaszTipus& v = c.FogadottValasz;
    if (v.Tipus == DIP_SPECIAL) {
        std::memset(&ValaszSzoveg, 0, sizeof ValaszSzoveg);
        // Data1 picks the special offer and Data2 the option taken. The options and the replies
        // are separate lists, so Data2 is checked against the length of each; a missing one leaves
        // its line blank.
        if (v.Data1 >= 0 && v.Data1 < SPECIAL_LEIRO_MAX) {
            const SpecialTipus& d = SpecialLeiro[v.Data1];
            if (v.Data2 >= 0 && v.Data2 < int(d.Lehetosegek.size()))
                dd_masol(ValaszSzoveg.Sorok[0], DIP_SZOVEG_HOSSZ, d.Lehetosegek[size_t(v.Data2)]);
            if (v.Data2 >= 0 && v.Data2 < int(d.Valaszok.size()))
                dd_masol(ValaszSzoveg.Sorok[1], DIP_SZOVEG_HOSSZ, d.Valaszok[size_t(v.Data2)]);
        }
        ValaszSzoveg.Hany = 2;
    } else {
        // Prepares the two UjParameterSzoveg texts that GetSzoveg takes below, so it has to run
        // first.
        GetParameterSzoveg(s, v.Tipus, v.Data1, v.Data2, v.Data3, v.Data4);
        const int topic = v.Tipus >= 1 && v.Tipus <= 3 ? 0 : v.Data1;
        GetSzoveg(2, ValaszSzoveg, v.Tipus, topic, v.IgenVagyNem, v.Miert, dd_faj_index(EN),
                  UjParameterSzoveg1, UjParameterSzoveg2, true, v.Veletlen);
    }
    Szoveg5 = VanMasikSzoveg = true;
    // Closing an answer is a local matter: the flag is cleared and nothing is sent back.
    if (dd_valasz_menu(47) == 0) {
        dd_click();
        c.ValaszVan = 0;
        Exchangemodevolt = false;
        DeinitMenuk();
    }
}

void dd_viszontvalasz(int s, DipPlayerTipus& c) {
    const DiplomaciaiValaszTipus v = c.FogadottViszontvalasz;
    GetParameterSzoveg(s, v.Tipus, v.Data1, v.Data2, v.Data3, v.Data4);
    GetSzoveg(3, ViszontValaszraValaszSzoveg, 0, 0, -1, -1, dd_faj_index(s), UjParameterSzoveg1,
              UjParameterSzoveg2, false, 0);
    Szoveg2 = VanMasikSzoveg = true;
    const int p = dd_valasz_menu(42);
    if (p == 0 || p == 1) {
        dd_click();
        const bool igen = p == 0;
        // Sent like the answer in dd_bejovo, but with the fifth argument true, which marks it as
        // the reply to a counter-answer.
        ElkuldValasz(EN, s, false, igen, true, v.Tipus, v.Data1, v.Data2, v.Data3, v.Data4, v.Data5,
                     MiertValaszoltAztAmitValaszolt(s, EN, 3, v.Tipus, igen));
        DeinitMenuk();
        c.ViszontvalaszVan = 0;
    }
    Csinaltmarvalamit = true;
}

void dd_visszavon(int s, DipPlayerTipus& c) {
    KirakEsInit(46);
    // The press that sent the message may still be held when this menu appears. Until the button
    // is up no press is taken, or that same click could withdraw the message at once.
    if (LenyomasraVarni) {
        if (Mouse_Felenged || !Mouse_Gomb) LenyomasraVarni = false;
        return;
    }
    if (dd_friss() && Menufolottvan(46) && Menuk[46].Kivalasztott == 0) {
        dd_click();
        CancelLastMessage(s);
        // Opens the contact for a new message, but UtolsoUzenetIdo is left alone here, so the
        // waiting time still counts from the withdrawn one.
        c.ValaszraVar = c.UzenetElkuldve = 0;
        Exchangemodevolt = false;
        DeinitMenuk();
    }
}

void dd_nevek() {
    if (!dipKINYITVA || dipBECSUKAS) return;
    const int n = std::min(std::clamp(MostHanyPlayerVan, 0, int(DIP_KAPCSOLAT_MAX)), 6);
    for (int i = 0; i < n; ++i) {
        SetKiirStrSzorzo(i);
        KiirStr(dd_birodalom_nev(GetPlayerNr(i)), DipFejX[i], int(240 + GombPoziciok[i][1] + 35), 20,
                PnevekFont, 7, PnevekSzin2);
    }
    SetKiirStrSzorzo(10);
}

void dd_reset() {
    InfonevX = 465, InfonevY = 40, InfonevFont = 3, InfoSzin1 = 2, InfoSzin2 = 1, PnevekFont = 2,
    PnevekSzin2 = 34;
    szovegmagassag = 0, szovegy = 395;
    Exchangemodevolt = Csinaltmarvalamit = false;
    ActValaszMenuTipus = 42, ViszonyValtozo = 0, MitKuldNeki = 0;
    dd_hint = dd_hint_t::none;
    dd_hint_days = 0;
    ParameterSzoveg1[0] = ParameterSzoveg3[0] = Prechar1[0] = Prechar3[0] = Prechar4[0] = 0;
}
// Registered at start, so that the legacy reset also puts this screen's settings and dialogue
// state back to their defaults.
QTV_AT_START(Legacy_RegisterReset(&dd_reset));

} // namespace

// Run when another head is selected: the open menus and a half-made exchange belong to the
// previous contact and must not carry over.
void Diplomacy_ClearDialogue() {
    DeInitSajatKeszulobenLevoUzenetDolgait();
    Almenuksel = Almenuksel0 = -1;
    ActFomenu = ActFomenuSzam = -1;
    Exchangemode = 0;
    Exchangemodevolt = false;
}

std::string Diplomacy_MenuHint() {
    switch (dd_hint) {
    case dd_hint_t::hold: return dd_szoveg(11, 1) + "\n" + dd_szoveg(11, 2);
    case dd_hint_t::answer: return dd_szoveg(11, 3) + "\n" + dd_szoveg(11, 4);
    case dd_hint_t::next: return Diplomacy_NextMessageHint(dd_hint_days);
    default: return {};
    }
}

std::string Diplomacy_NextMessageHint(int days) {
    // One day has a line of its own and other numbers share the second. The number is put in by
    // replacing "%d", so a line without it is shown unchanged.
    std::string days_line = dd_szoveg(11, days == 1 ? 7 : 6);
    const size_t at = days_line.find("%d");
    if (at != std::string::npos) days_line.replace(at, 2, std::to_string(days));
    return dd_szoveg(11, 5) + "\n" + days_line;
}

void DiplomGfx2D_1() {
    // One frame of dialogue control. The text flags are cleared and set again by the steps that
    // run, and DiplomGfx2D_2 then draws the blocks whose flag is set.
    if (Mouse_Felenged) Mouse_Megfogva = false;
    Szoveg1 = Szoveg2 = Szoveg3 = Szoveg4 = Szoveg5 = false;
    VanSajatSzoveg = VanMasikSzoveg = false;
    MenuMelyikMenet = 1;
    MenuHanyVan = 0;
    MostHanyPlayerVan = KigyujtPlayerek();
    // Cleared before the early return, so that a closed screen keeps no hint from its last frame.
    dd_hint = dd_hint_t::none;
    if (!dipKINYITVA || dipBECSUKAS) return;
    FeltoltMenupontokSpecials();
    Menuk[21].Hany = 15;
    Csinaltmarvalamit = false;

    const int s = GetPlayerNr(PlayerSelected);
    if (s >= 1) {
        DipPlayerTipus& c = AktPlayerek[PlayerSelected];
        const int varakozas = TutorialPaused ? 50 : 250;
        // With a message at 1000 and a wait of 250, the contact is still closed at 1250 and free
        // from 1251.
        const bool szabad = c.UtolsoUzenetIdo + varakozas < Ido;
        // The player may compose only while nothing from this contact is pending and the wait is
        // over. The steps below use these flags to give the other side's messages precedence.
        const bool alap = !c.AjanlatVan && !c.ValaszraVar && szabad && !c.ValaszVan && !c.ViszontvalaszVan;
        // A menu that opens only while the button is held says so while it is not; no menu says why.
        if (alap && !Keszazajanlat && !Mouse_Gomb) dd_hint = dd_hint_t::hold;
        if (!c.AjanlatVan && !c.ValaszVan && !c.ViszontvalaszVan && !Keszazajanlat) {
            if (c.ValaszraVar) {
                dd_hint = dd_hint_t::answer;
            } else if (!szabad) {
                dd_hint = dd_hint_t::next;
                // Rounds up to days of 50, and to at least 1. With a message at 1000 and a wait of
                // 250, time 1001 gives (249 + 49) / 50 = 5, and time 1250 gives 0, shown as 1.
                dd_hint_days = std::max(1, (c.UtolsoUzenetIdo + varakozas - Ido + 49) / 50);
            }
        }
        // A and B.
        if (alap && !c.HivasTiltva && !Keszazajanlat && Exchangemode != 1) dd_fomenu(0, s, c);
        if (alap && !c.HivasTiltva && Exchangemode == 1 && !Keszazajanlat && !Csinaltmarvalamit)
            dd_csere_masodik(s, c);
        if (alap && c.HivasTiltva && Exchangemode != 1 && !Keszazajanlat) dd_fomenu(44, s, c);
        // C.
        if (Keszazajanlat && !c.AjanlatVan && !c.ValaszVan && !Csinaltmarvalamit) dd_kesz(s, c);
        // D.
        if (c.ValaszraVar && !c.AjanlatVan && !c.ValaszVan && MultiPlayerMode && !c.ViszontvalaszVan)
            dd_visszavon(s, c);
        // E.
        if (c.ViszontvalaszVan && !c.AjanlatVan && !c.ValaszVan && !Csinaltmarvalamit) dd_viszontvalasz(s, c);
        // F.
        if (c.AjanlatVan && !c.ValaszVan) dd_bejovo(s, c);
        // G.
        if (c.ValaszVan) dd_valasz(c, s);
    }
    dd_nevek();
}

// --- The text layer
// ----------------------------------------------------------------------------------------------

void DiplomGfx2D_2() {
    // The player's own text takes the lower part of the screen from y 395, so the override lines
    // move to the top while it is shown.
    const bool fent = Szoveg1 || Szoveg4;
    if (ViszonyOverrider1 != -1) {
        const int x = fent ? 10 : 180, y = fent ? 40 : 410;
        KiirStr("Viszony Overrider 1 set to:", x, y, 50, 3, 4, 34);
        if (ViszonyOverrider1 >= 0 && ViszonyOverrider1 <= 5)
            KiirStr(StatuszNevek[ViszonyOverrider1], x + 225, y, 40, 3, 4, 3);
        else if (ViszonyOverrider1 > 5 && AktIdo200)
            KiirStr("TOO HIGH VALUE", x + 225, y, 40, 3, 4, 6);
    }
    if (ViszonyOverrider2 != -1) {
        const int x = fent ? 10 : 180, y = fent ? 60 : 430;
        KiirStr("Viszony Overrider 2 set to:", x, y, 50, 3, 4, 34);
        KiirInt(ViszonyOverrider2, x + 225, y, 5, 3, 4, 3);
    }
    if (!dipKINYITVA || dipBECSUKAS) return;

    // 3. The dialogue texts.
    const struct {
        bool be;
        const KirakoTombTipus* blokk;
        bool sajat;
    } blokkok[5] = {{Szoveg1, &KeszAjanlat, true},
                    {Szoveg2, &ViszontValaszraValaszSzoveg, false},
                    {Szoveg3, &dipUzenetSzoveg, false},
                    {Szoveg4, &ViszontValaszSzoveg, true},
                    {Szoveg5, &ValaszSzoveg, false}};
    for (const auto& b : blokkok) {
        if (!b.be) continue;
        KiirStrSzinSzorzo = int((b.sajat ? mymstransp : thmstransp) / 1.27f);
        // Hany is limited to the rows a block has before it is used to index Sorok.
        const int n = std::clamp(b.blokk->Hany, 0, int(DIP_SZOVEG_SOROK));
        for (int i = 0; i < n; ++i) {
            szovegmagassag = n;
            const CString sor = a2az(b.blokk->Sorok[i]);
            if (b.sajat) {
                KiirStr(sor, 172, 395 + 14 * i, 80, 2, 4, 2);
                szovegy = 395;
            } else {
                KiirStr(sor, MenukKezdX - 15, InfonevY + 14 * i, 80, 2, 4, 2);
            }
        }
        // Back to full strength, or the texts drawn after the block would keep its transparency.
        KiirStrSzinSzorzo = 100;
    }

    // The words where the menus are worked.
    const std::string hint = Diplomacy_MenuHint();
    for (size_t at = 0, row = 0; at < hint.size(); ++row) {
        // On the last line find gives npos, which min turns into the length of the text; at then
        // passes the end and the loop stops.
        const size_t line_end = std::min(hint.find('\n', at), hint.size());
        const bool beside_menu = dd_hint == dd_hint_t::hold;
        KiirStr(hint.substr(at, line_end - at).c_str(), beside_menu ? 150 : MenukKezdX,
                (beside_menu ? 425 : 400) + 12 * int(row), 40, 2, 4, 37);
        at = line_end + 1;
    }

    // 4. Heads.
    const int n = std::clamp(MostHanyPlayerVan, 0, int(DIP_KAPCSOLAT_MAX));
    for (int j = 0; j < 6; ++j) {
        if (j >= n) {
            HideObj(&Fejek[j].KeretMesh);
            continue;
        }
        // Selecting another head drops the dialogue with the old contact before the turning
        // animation is touched. At 30 the turn starts again from 0, from 16 to 29
        // Diplomacy_StartRulerAnim takes over, and below 16 the running turn goes on.
        if (j != PlayerSelected && CheckAndColorize(j)) {
            PlaySoundGlobal(0);
            PlayerSelected = j;
            Diplomacy_ClearDialogue();
            if (int(Atfordulas) == 30) {
                Atfordulas = 0;
                PlaySound(&Dip_Hangok[2]);
            } else if (int(Atfordulas) >= 16) {
                Diplomacy_StartRulerAnim();
            }
        }
        SetKiirStrSzorzo(j);
        // A dead empire gets this text 16 below its name, which dd_nevek draws at the same x.
        if (!dd_el(GetPlayerNr(j)))
            KiirStr(Beszolasok[6], DipFejX[j], int(240 + GombPoziciok[j][1] + 35 + 16), 0, PnevekFont, 7, 6);
        SetKiirStrSzorzo(10);
        PropertiesOn(&Fejek[j].FejMesh, 0x40);
        UnhideObj(&Fejek[j].KeretMesh);
    }
    // 5. Marks.
    for (int j = 0; j < std::min(n, 6); ++j) {
        const DipPlayerTipus& c = AktPlayerek[j];
        // This mark stands steadily while HivasEngedelyezve is not set and blinks while an answer
        // is awaited. The one below blinks for an offer from a living empire.
        if (!c.HivasEngedelyezve || (c.ValaszraVar && AktIdo200))
            JelolFej2(j);
        else
            UnJelolFej2(j);
        if (c.AjanlatVan && AktIdo200 && dd_el(c.Birodalom))
            JelolFej3(j);
        else
            UnJelolFej3(j);
    }
    // 6. The ruler panel.
    const int s = GetPlayerNr(PlayerSelected);
    if (!dd_birodalom(s)) return;
    const int x0 = InfonevX - 3;
    SetKiirStrSzorzo(0);
    KiirStr(dd_birodalom_nev(s), x0, InfonevY, 20, InfonevFont, 4, InfoSzin1);
    SetKiirStrSzorzo(1);
    KiirStr((dd_szoveg(10, 9) + ":").c_str(), x0, InfonevY + 20, 15, 2, 4, InfoSzin2);
    KiirInt(GetKnownPlanets(s), InfonevX + 94, InfonevY + 20, 5, 2, 4, InfoSzin1);
    SetKiirStrSzorzo(3);
    KiirStr((dd_szoveg(10, 10) + ":").c_str(), x0, InfonevY + 40, 55, 2, 4, InfoSzin2);
    const bool kereskedelem = dd_birodalom(EN) && (Viszony[EN][s].vTradeAgreement & 1);
    KiirStr(dd_szoveg(10, kereskedelem ? 11 : 12).c_str(), InfonevX + 57, InfonevY + 40, 25, 2, 4, InfoSzin1);
    SetKiirStrSzorzo(4);
    KiirStr((dd_szoveg(10, 13) + ":").c_str(), x0, InfonevY + 50, 15, 2, 4, InfoSzin2);
    // The state indexes StatuszNevek, so it is held within 0 to 5.
    const int allapot = std::clamp(GetPlayerViszony(s), 0, 5);
    KiirStr(StatuszNevek[allapot], InfonevX + 57, InfonevY + 50, 25, 2, 4, InfoSzin1);
    if (DEBUGX && dd_birodalom(EN)) {
        SetKiirStrSzorzo(5);
        KiirStr((dd_szoveg(10, 14) + ":").c_str(), x0, InfonevY + 70, 15, 2, 4, InfoSzin2);
        const int v = Viszony[EN][s].vEroviszony;
        // 5000 means equal power and a higher value a stronger other side. By the formula of
        // eroviszony, 5800 is reached when s is about 1.29 times as strong as EN and 4200 when EN
        // is that much stronger; past either limit the number blinks in its own colour.
        const int szin = v >= 5800 ? 6 : v <= 4200 ? 34 : InfoSzin2;
        if (szin == InfoSzin2 || AktIdo200) KiirInt(v, InfonevX + 42, InfonevY + 70, 15, 2, 4, szin);
    }
    SetKiirStrSzorzo(10);
}

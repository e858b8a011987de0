// The espionage commands 71 to 76: sent by the local player's espionage screen, applied alike on every peer.
#include "sources_base/espionage/spy.h"

#include "sources_base/espionage/spy_internal.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/multipl.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstring>

namespace {

// Carries espionage orders from the local player to every peer and applies them when the turn is
// replayed. Spy_SendCommand packs up to six 32-bit fields; later MULTIGET_Spy takes the records
// one by one, vesz unpacks them and parancs checks each value before a handler changes the spy
// table. Handlers test money and status again, because an order may no longer fit when its turn
// comes. Draws made while applying use the shared stream, so the order of the records matters. The
// spy counts are refreshed once at the end.
constexpr const char* NevSpyMulti = "MULTIGET_Spy";

bool hely(int e, int j) {
    // Slot 0, the reserve, is refused here, so no command can address it.
    return spy_detail::jatekos(e) && j >= 1 && j <= spy_detail::helyek(e);
}

void elbocsat(int e, int j) {
    // Clearing the status is enough to free the place; the rest of the record stays until the
    // place is reused.
    Kemek[e][j].sStatusz = 0;
    if (AktKep != SCREEN_ESPIONAGE || e != EN) return;
    // The screen's current spy moves to a living place.
    AktKem = std::clamp(AktKem, 0, KEM_MAX);
    while (Kemek[e][AktKem].sStatusz <= 0 && AktKem < OsszHanyKem[e] && AktKem < KEM_MAX) ++AktKem;
    while (Kemek[e][AktKem].sStatusz <= 0 && AktKem > 0) --AktKem;
}

void visszahiv(int e, int j) {
    KemTipus& s = Kemek[e][j];
    // Only a spy out on a mission can be called back. The price paid is not returned.
    if (s.sStatusz != 3) return;
    s.sKuldetes = 0;
    s.sStatusz = 1;
}

void kuld_spy_multi(int e, int j, int m, int t, int cel, int cel2, int napok) {
    KemTipus& s = Kemek[e][j];
    // For training, cel is the level and sets the price; other missions are priced from their
    // table row.
    const int32_t ar = SpyMissionPrice(e, m, cel);
    if (MoneyMennyi(e, 0) >= ar && s.sStatusz == 1) {
        MoneyHozzaadLog(e, 0, -double(ar), __FILE__, __LINE__);
        s.sStatusz = 3;
        s.sKuldetes = int16_t(m);
        s.sCelFaj = uint8_t(t);
        s.sCel = int16_t(cel);
        s.sCel2 = int16_t(cel2);
        // A day counts as 50 steps, so 3 days make 150.
        s.sIdo = s.sIdoHatra = napok * 50;
        // The capture check falls between a third of the way and 30 steps before the end: for 10
        // days, between 166 and 470 of 500. Even a single day leaves a valid range, 16 to 20.
        s.sIdoElkapasEllenorzes = spy_detail::draw(napok * 50 / 3, napok * 50 - 30);
    }
    // Cleared also when the order was refused, or the sender's flag would stay set.
    if (e == EN) SpyEppKuldetesElkuldeseAlattVan = false;
}

void jelentkezoValasz(int e, int j, int valasz) {
    KemTipus& s = Kemek[e][j];
    if (valasz == 1) {
        const int32_t ar = Spy_MennyiPenzbeKerul(e, j);
        if (MoneyMennyi(e, 0) >= ar || ar == 0) {
            if (ar != 0) MoneyHozzaadLog(e, 0, -double(ar), __FILE__, __LINE__);
            s.sUjonnanJelentkezett = 0;
        } else {
            // An applicant who can no longer be paid for is lost and does not stay waiting.
            s.sStatusz = 0;
        }
        return;
    }
    // Nine times in ten the applicant is kept in the reserve, replacing whoever was there. He is
    // copied before his status is cleared below, so the reserve holds him living.
    if (valasz == 3 && spy_detail::draw(1, 10) > 1)
        std::memcpy(static_cast<void*>(&Kemek[e][0]), &s, sizeof s);
    s.sStatusz = 0;
}

void tudas(int e, int j, int t) {
    KemTipus& s = Kemek[e][j];
    // A skill at the byte's top keeps the point unspent.
    if (s.sStatusz < 1 || s.sSzetoszthato < 1 || s.sTudas[t] == 255) return;
    ++s.sTudas[t];
    --s.sSzetoszthato;
}

// Takes the next record of the type with n 4-byte fields; false (the record dropped) when it is malformed or its
// sender is no player.
bool vesz(int tipus, int& e, int32_t (&f)[6], int n) {
    // The number of fields picks the layout; a count other than 1, 2 or 3 reads all six.
    const bool ok =
        n == 1   ? Multi_GetExact(NevSpyMulti, tipus, e, {{&f[0], 4}})
        : n == 2 ? Multi_GetExact(NevSpyMulti, tipus, e, {{&f[0], 4}, {&f[1], 4}})
        : n == 3 ? Multi_GetExact(NevSpyMulti, tipus, e, {{&f[0], 4}, {&f[1], 4}, {&f[2], 4}})
                 : Multi_GetExact(NevSpyMulti, tipus, e,
                                  {{&f[0], 4}, {&f[1], 4}, {&f[2], 4}, {&f[3], 4}, {&f[4], 4}, {&f[5], 4}});
    if (!ok) return false;
    if (!spy_detail::jatekos(e)) {
        SDL_Log("%s: command %d from empire %d, which has no spies; dropped", NevSpyMulti, tipus, e);
        return false;
    }
    return true;
}

bool tartomany(int v, int low, int high) { return v >= low && v <= high; }

// One command of the replayed turn; every value that indexes a table is checked first.
void parancs(int tipus) {
    int e = 0;
    int32_t f[6] = {};
    // A break leads to the log line at the end. A return means that the command was handed on, or
    // that it was already dropped while being read.
    switch (tipus) {
    case MULTI_SPY_ELBOCSAT:
    case MULTI_SPY_VISSZAHIV:
        if (!vesz(tipus, e, f, 1)) return;
        if (!hely(e, f[0])) break;
        if (tipus == MULTI_SPY_ELBOCSAT)
            elbocsat(e, f[0]);
        else
            visszahiv(e, f[0]);
        return;
    case MULTI_SPY_KULDETES:
        if (!vesz(tipus, e, f, 6)) return;
        // A training order names its level, which prices it.
        if (!hely(e, f[0]) || !tartomany(f[1], 1, 26) || !tartomany(f[2], 0, 18) || !tartomany(f[3], 0, 32767) ||
            !tartomany(f[4], 0, 32767) || !tartomany(f[5], 1, 200) || (f[1] == 1 && !tartomany(f[3], 1, 5)))
            break;
        kuld_spy_multi(e, f[0], f[1], f[2], f[3], f[4], f[5]);
        return;
    case MULTI_SPY_SORS:
        if (!vesz(tipus, e, f, 3)) return;
        // Only a spy still missing meets a fate: a dismissed one must not come back to life. Only his captor,
        // the empire his mission was aimed at, decides it.
        if (!tartomany(f[0], 1, 6) || !hely(f[1], f[2]) || Kemek[f[1]][f[2]].sStatusz != 4 ||
            Kemek[f[1]][f[2]].sCelFaj != e)
            break;
        DontottAKemSorsarol(e, f[0], f[1], f[2]);
        return;
    case MULTI_SPY_JELENTKEZO:
        if (!vesz(tipus, e, f, 2)) return;
        if (!tartomany(f[0], 1, 3) || !hely(e, f[1])) break;
        jelentkezoValasz(e, f[1], f[0]);
        return;
    case MULTI_SPY_TUDAS:
        if (!vesz(tipus, e, f, 2)) return;
        if (!hely(e, f[0]) || !tartomany(f[1], 1, 4)) break;
        tudas(e, f[0], f[1]);
        return;
    default:
        Multi_Skip(NevSpyMulti, tipus, "espionage");
        return;
    }
    SDL_Log("%s: command %d from empire %d names %d, %d, %d, %d, %d, %d, out of range or no longer fitting; "
            "dropped",
            NevSpyMulti, tipus, e, int(f[0]), int(f[1]), int(f[2]), int(f[3]), int(f[4]), int(f[5]));
}

} // namespace

void MULTIGET_Spy() {
    // Each record is applied before the next is taken, so a later command sees the effect of an
    // earlier one, such as a slot just freed.
    for (int tipus; (tipus = Multi_GetNextTipus(71, 79)) >= 1;) parancs(tipus);
    KemekMegszamol();
}

void Spy_SendCommand(int type, std::initializer_list<int32_t> fields) {
    int32_t f[6] = {};
    int n = 0;
    for (int32_t v : fields)
        if (n < 6) f[n++] = v;
    // The closing 0 ends the argument list. Four or five fields match no layout and are only
    // logged.
    switch (n) {
    case 1: Multi_Send(type, EN, 4, &f[0], 0); break;
    case 2: Multi_Send(type, EN, 4, &f[0], 4, &f[1], 0); break;
    case 3: Multi_Send(type, EN, 4, &f[0], 4, &f[1], 4, &f[2], 0); break;
    case 6: Multi_Send(type, EN, 4, &f[0], 4, &f[1], 4, &f[2], 4, &f[3], 4, &f[4], 4, &f[5], 0); break;
    default: SDL_Log("Spy_SendCommand: command %d with %d fields is not an espionage layout; not sent", type, n);
    }
}

int Spy_CaptorFate(int choice, int owner, int slot) {
    if (choice != 2 && choice != 3) return choice;
    if (!hely(owner, slot)) return choice;
    const KemTipus& s = Kemek[owner][slot];
    // The draw runs from 1 to skill 4 plus 3 and must exceed 5: skill 2 cannot reach it, skill 3
    // does so one time in six and skill 7 five times in ten. A spy already turned skips this test,
    // and an even draw then decides between escape and death.
    const int szokes = rndlog(0, 1, s.sTudas[4] + 3, __FILE__, __LINE__);
    if (szokes > 5 || s.sKinekKettosKem != 0) return rndlog(0, 1, 2, __FILE__, __LINE__) == 1 ? 5 : 6;
    return choice;
}

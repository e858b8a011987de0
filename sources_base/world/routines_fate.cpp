// The fate of empires and the outcome of espionage in battles; see the header.
#include "sources_base/world/routines_fate.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/messages/messages.h"
#include "sources_base/scenario/highscores.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar_battles.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_video.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_transport.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstring>
#include <string>

const char* const Anim_Meghalas_Nev[9] = {
    "",           "temetes.bik", "temetes.bik", "politikus_levaltas.bik", "temetes.bik", "brutal_levaltas.bik",
    "temetes.bik", "temetes.bik", "temetes.bik",
};
const char* const Anim_Megnyeres_Nev[9] = {
    "",           "human_win.bik", "temetes.bik", "misc/altalanos_megnyeres.bik", "temetes.bik", "brutal_win.bik",
    "temetes.bik", "temetes.bik",   "temetes.bik",
};
const char* const Anim_Meghalas_Altalanos_Nev = "misc/altalanos_elvesztes.bik";
const char* const Anim_Megnyeres_Altalanos_Nev = "misc/altalanos_megnyeres.bik";

namespace {

// The game ends here, won or lost: a network game is left through the network's transport (its links closed, the
// relay told), which stops the game.
void leave_game() {
    if (Multi_Transport) Multi_Transport->leave_game();
}

bool flotta_routines_fate(int f) {
    return f >= 1 && f <= OsszHanyFlotta && Flottak && Flottak[f].fTulaj != SZABAD_FLOTTA;
}

// The owner of what an attacking fleet aims at: a planet's current owner or a fleet's owner; -1 for anything else.
int celpont_tulaj(const FlottaTipus& f) {
    const int cel = int(f.fCelX);
    if (f.fCelTipus == 1 && cel >= 1 && cel <= 200) return Bolygok[cel].pTulaj;
    if (f.fCelTipus == 2 && flotta_routines_fate(cel)) return Flottak[cel].fTulaj;
    return -1;
}

int faj_routines_fate(int e) {
    return e >= 0 && e <= 18 ? PlayerFaj[e] : 0;
}

void ismeri(int invention, int learner, int owner) {
    if (invention >= 0 && invention <= 192) Talalmanyok[invention].rKemkedeshezIsmeri[learner][owner] = 1;
}

bool terv_routines_fate(int e, int d) {
    return ErvenyesBirodalom(e) && Tervek[e] && d >= 1 && d <= OsszHanyTerv[e];
}

} // namespace

bool BirodalomMegtamad(int, int, bool flag) { return flag; }

void BirodalomBeketKot(int a, int b) {
    if (!ErvenyesBirodalom(a) || !ErvenyesBirodalom(b)) return;
    Viszony[a][b].vSzovetsegiAllapot = 3;
    Viszony[b][a].vSzovetsegiAllapot = 3;
    for (int i = 1; i <= OsszHanyFlotta; ++i) {
        if (!flotta_routines_fate(i) || Flottak[i].fMozgasTipus != 2) continue;
        const int tulaj = Flottak[i].fTulaj, cel = celpont_tulaj(Flottak[i]);
        if ((tulaj == a && cel == b) || (tulaj == b && cel == a)) FlottaMozgat(i, 0, 0, 0.0f, 0.0f);
    }
    for (int l = 1; l <= 18; ++l) {
        BirodalomMiotaIsmeri[a][l] = std::max(BirodalomMiotaIsmeri[a][l], 600);
        BirodalomMiotaIsmeri[b][l] = std::max(BirodalomMiotaIsmeri[b][l], 600);
    }
}

namespace {

// The rival whose fall came last: the victory over every rival names it.
int last_fallen_rival = 0;

} // namespace

void BirodalomMeghal(int e) {
    if (!ErvenyesBirodalom(e)) return;
    if (e != EN) last_fallen_rival = e;
    if (e <= 8 && e != EN) ScrollUzenetG1(3, Birodalom_Nev[e], false, false);
    for (int i = 1; i <= OsszHanyFlotta; ++i)
        if (flotta_routines_fate(i) && Flottak[i].fTulaj == e) FlottaDelete(i);
    BirodalomMeghalDiplomacia(e);
    BirodalomEl[e] = 0;
    if (e == EN) MEGHALAS();
    MegnyeresEllenoriz();
}

int32_t DefeatReasonKind = 0;
bool DefeatVideosWaiting = false;
int32_t VictoryReasonKind = 0;
bool VictoryVideosWaiting = false;

namespace {

// The victory waiting on the messages screen asked for its videos.
bool victory_videos_wanted = false;

QTV_AT_START(Legacy_RegisterReset([] {
    DefeatReasonKind = 0;
    DefeatVideosWaiting = false;
    VictoryReasonKind = 0;
    VictoryVideosWaiting = false;
    victory_videos_wanted = false;
    last_fallen_rival = 0;
}));

// The message of the queue that gives the reason, the newest of its kind; -1 none.
int reason_slot(int kind) {
    if (kind == 0) return -1;
    for (int i = std::min(int(UzenetekSzama), int(UZENET_MAX)) - 1; i >= 0; --i)
        if (Uzenetek[i].Fajta == kind) return i;
    return -1;
}

int player_planets_fate() {
    int n = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) n += Bolygok[p].pTulaj == EN;
    return n;
}

// The reason's message is read again, and last, before the videos: the messages screen opens on it and types it out.
void show_reason_again(int slot) {
    Uzenetek[slot].Megnezve = 0;
    Uzenetek[slot].Elolvasva = 0;
    AktKepKell = SCREEN_MESSAGES;
}

} // namespace

std::string MessageHeading(int kind) {
    const UzenetFajtaTipus& fajta = UzenetFajtak[KerUz(kind)];
    std::string title(fajta.Fejlec2, strnlen(fajta.Fejlec2, sizeof fajta.Fejlec2));
    while (!title.empty() && title.back() == ' ') title.pop_back();
    return title;
}

void MEGHALAS() {
    if (!GameStarted) return;
    const int bolygok = player_planets_fate();
    const int reason = reason_slot(DefeatReasonKind);
    if (reason >= 0)
        SDL_Log("The player's empire %d falls, holding %d planets: the game is lost (message %d, \"%s\")", int(EN),
                bolygok, int(DefeatReasonKind), MessageHeading(DefeatReasonKind).c_str());
    else
        SDL_Log("The player's empire %d falls, holding %d planets: the game is lost", int(EN), bolygok);
    DefeatReasonKind = 0;
    // A network game has no messages screen of its own to wait on; leaving it ends it, so it is read before.
    const bool single = !MultiPlayerMode;
    leave_game();
    if (reason >= 0 && single) {
        DefeatVideosWaiting = true;
        show_reason_again(reason);
        return;
    }
    DefeatVideosAfterMessages();
}

void DefeatVideosAfterMessages() {
    DefeatVideosWaiting = false;
    const int race = faj_routines_fate(EN);
    if (race >= 1 && race <= 8) {
        st_ShowAnim(CampaignType > 0 ? Anim_Meghalas_Nev[race] : Anim_Meghalas_Altalanos_Nev);
        st_ShowAnim("misc/end_gameover.bik");
    }
    AktKepKell = SCREEN_MAIN_MENU;
}

void MEGNYERES(bool video) {
    if (!GameStarted) return;
    // A single scenario started from the menu: a time taken that enters its best times opens the name entry when
    // the main menu comes back.
    if (!MultiPlayerMode && CampaignType <= 0 && scenario_registry_name[0]) {
        const int32_t taken = Ido - scenario_kezdesi_ido;
        if (ElertEHighscoret(scenario_registry_name, taken)) {
            scenario_score = taken;
            scenario_nevbevitelkell = 1;
        }
    }
    const int reason = reason_slot(VictoryReasonKind);
    if (reason >= 0)
        SDL_Log("The player's empire %d wins, holding %d planets: the game is won (message %d, \"%s\")", int(EN),
                player_planets_fate(), int(VictoryReasonKind), MessageHeading(VictoryReasonKind).c_str());
    else
        SDL_Log("The player's empire %d wins, holding %d planets: the game is won", int(EN), player_planets_fate());
    VictoryReasonKind = 0;
    // Leaving ends a network game: whether this one was is read before.
    const bool single = !MultiPlayerMode;
    leave_game();
    victory_videos_wanted = video;
    if (reason >= 0 && single) {
        VictoryVideosWaiting = true;
        show_reason_again(reason);
        return;
    }
    VictoryVideosAfterMessages();
}

void VictoryVideosAfterMessages() {
    VictoryVideosWaiting = false;
    const int race = faj_routines_fate(EN);
    if (victory_videos_wanted && race >= 1 && race <= 8) {
        if (CampaignType > 0) {
            st_ShowAnim(Anim_Megnyeres_Nev[race]);
            st_ShowAnim("misc/end_campaign_win.bik");
        } else {
            st_ShowAnim(Anim_Megnyeres_Altalanos_Nev);
            st_ShowAnim("misc/end_victory.bik");
        }
    }
    AktKepKell = SCREEN_MAIN_MENU;
}

namespace {

// The messages of a victory that no story gave a reason for.
enum : int {
    VICTORY_RIVALS_FELL = 9201, // #1# the last rival to fall
    VICTORY_ALLIES = 9202,      // every empire left is an ally
    VICTORY_NO_RIVAL = 9203,    // no rival left, none seen to fall
};

void victory_message(int kind, const std::string& name) {
    NewMessage(kind, 0);
    if (!name.empty()) SetParamStr(1, name.c_str());
    VictoryReasonKind = kind;
}

void rivals_victory_message() {
    const int e = last_fallen_rival;
    if (e >= 1 && e <= 18 && !BirodalomEl[e])
        victory_message(VICTORY_RIVALS_FELL, static_cast<const char*>(Birodalom_Nev[e]));
    else
        victory_message(VICTORY_NO_RIVAL, "");
}

} // namespace

void MegnyeresEllenoriz() {
    if (!ErvenyesBirodalom(EN)) return;
    int elok = 0, nem_szovetseges = 0, utolso = 0;
    for (int e = 1; e <= std::min(ProgramPlayers, 18); ++e) {
        if (e == EN || !BirodalomEl[e]) continue;
        ++elok;
        utolso = e;
        if (Viszony[EN][e].vSzovetsegiAllapot != 5) ++nem_szovetseges;
    }
    const bool el = BirodalomEl[EN] != 0;
    if (elok == 0 && el && AktKep <= SCREEN_OPTIONS && GameStarted) {
        if (!MultiPlayerMode) rivals_victory_message();
        MEGNYERES(true);
    }
    if (MultiPlayerMode || CampaignType <= 0) return;
    if (el && nem_szovetseges == 0 && GameStarted) {
        victory_message(VICTORY_ALLIES, "");
        MEGNYERES(true);
    }
    if (StoryAdat.NoSurrenderOffer != 0) return;
    if (el && elok == 1 && Viszony[EN][utolso].vSzovetsegiAllapot != 5 &&
        BirodalomEro[EN] > 2.0f * BirodalomEro[utolso] &&
        2 * BirodalomHanyBolygo[utolso] < BirodalomHanyBolygo[EN]) {
        StoryAdat.SurrenderEmpire = utolso;
        StartStory(405, false);
    }
}

void KemkedesTervLekezel(int learner, int owner, int d) {
    // The knowledge matrix holds players 0 to 8 only.
    if (learner < 0 || learner > 8 || owner < 0 || owner > 8 || !terv_routines_fate(owner, d)) return;
    const TervTipus& t = Tervek[owner][d];
    ismeri(t.tAlapTalalmany, learner, owner);
    for (int s = 1; s <= std::min(t.tHanyPod, 12); ++s) ismeri(t.tPodTalalmany[s], learner, owner);
}

void KemkedesUrharcLekezel() {
    const int db = std::clamp(SpWarHanyFlotta, 0, SP_FLOTTAK_MAX);
    for (int l = 1; l <= db; ++l) {
        const int fl = spFlottak[l].flotta;
        if (!flotta_routines_fate(fl)) continue;
        const int o = Flottak[fl].fTulaj;
        for (int m = 1; m <= db; ++m) {
            const int fm = spFlottak[m].flotta;
            if (m == l || !flotta_routines_fate(fm)) continue;
            const int w = Flottak[fm].fTulaj;
            if (o > 8 || w > 8) continue;
            for (int h = 1; h <= OsszHanyHajo; ++h)
                if (Hajok[h].hTerv != SZABAD_TERV && Hajok[h].hFlotta == fl) KemkedesTervLekezel(w, o, Hajok[h].hTerv);
            for (int k = 1; k <= OsszHanyTank; ++k) {
                const TankTipus& s = Tankok[k];
                if (s.kTerv != SZABAD_TERV && s.kTulaj == fl && terv_routines_fate(o, s.kTerv) &&
                    Tervek[o][s.kTerv].tTipus == 1)
                    KemkedesTervLekezel(w, o, s.kTerv);
            }
        }
    }
}

void KemkedesFoldiharcLekezel(int f, int p) {
    if (!flotta_routines_fate(f) || p < 1 || p > 200) return;
    const int P = Bolygok[p].pTulaj, F = Flottak[f].fTulaj;
    if (P > 8 || F > 8) return;
    for (int k = 1; k <= std::min(OsszHanyTank, 1000); ++k) {
        const TankTipus& s = Tankok[k];
        if (s.kTerv == SZABAD_TERV) continue;
        if (s.kTulaj == f && terv_routines_fate(F, s.kTerv) && Tervek[F][s.kTerv].tTipus == 2)
            KemkedesTervLekezel(P, F, s.kTerv);
        if (s.kTulaj == -p) KemkedesTervLekezel(F, P, s.kTerv);
    }
    if (!Epuletek[p]) return;
    for (int s = 1; s <= std::min(HanyEpuletLefoglalva[p], HanyEpuletBlokk[p]); ++s) {
        const int tipus = Epuletek[p][s].eTipus;
        if (tipus >= 1 && tipus <= 55) ismeri(EpuletekLeiro[tipus].Talalmany, F, P);
    }
}

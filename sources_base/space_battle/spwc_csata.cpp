// A battle's life in its slot: the reset for a new battle, the game step and the tick in their fixed order, who
// attacks whom, the end test with its winner and end phase, the end of the battle and the freeing of the slot.
#include "sources_base/space_battle/spwc.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/battle_news.h"
#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"

#include <SDL_log.h>

#include <algorithm>
#include <new>

namespace {}

bool SpwC::InitSpaceWar() {
    // Whatever an earlier battle or the editor left is freed first.
    freeArrays();
    for (oldaltipus& o : oldalak) o = oldaltipus{};

    for (int r = 0; r < 19; ++r)
        for (int c = 0; c < 19; ++c)
            haboru[r][c] = (r == c || r == 0 || c == 0) ? 0 : Viszony[r][c].vSzovetsegiAllapot == 1 ? 1 : 2;

    targetYaw = 0.0f;
    targetPitch = -0.8f;
    targetDistance = 200.0f;
    targetPivot = {};
    kameraForgaspont = forgaspont;
    kameraSzog[0] = elforgatas.x;
    kameraSzog[1] = elforgatas.y;
    kameraTav = kamerapont.z;

    for (int k = 0; k < 3; ++k) cellSize[k] = 3.0f;
    gridCells[0] = gridCells[1] = 128;
    gridCells[2] = 10;
    for (int k = 0; k < 3; ++k) {
        bounds[2 * k] = -float(gridCells[k] / 2) * cellSize[k];
        bounds[2 * k + 1] = float(gridCells[k] / 2) * cellSize[k];
        extent[k] = bounds[2 * k + 1] - bounds[2 * k];
    }
    gridLineCount = (gridCells[0] + gridCells[1]) * 3 + 1;
    gridPlane = float(gridCells[2] / 2 + 1) * cellSize[2];
    SpWarAktXRange = gridCells[0];
    SpWarAktYRange = gridCells[1];
    SpWarAktZRange = gridCells[2];

    for (oldaltipus& o : oldalak) {
        o.irany[0] = PI_F / 2;
        o.irany[1] = 0.0f;
        o.irany[2] = -PI_F / 2;
        o.vadaszMod = 50;
    }
    oldalak[0].belepoPont[2] = -20.0f * cellSize[1];
    oldalak[1].belepoPont[2] = 20.0f * cellSize[1];

    bolygoFegyverDarab = 0;
    urhajoDarab = vadaszDarab = vadaszKapacitas = fighterTotal = 0;
    for (int32_t& n : fighterGroupCounts) n = 0;

    // A battle whose arrays cannot be had is not started: the slot stays free.
    urhajok = new (std::nothrow) urhajotipus[120];
    gridLines = new (std::nothrow) spwvonal[size_t(gridLineCount) + 120]();
    munkaPuffer = new (std::nothrow) char[144000];
    if (!urhajok || !gridLines || !munkaPuffer || !Lovedekinit()) {
        SDL_Log("SpwC::InitSpaceWar: out of memory");
        freeArrays();
        aktiv = latszik = false;
        return false;
    }
    // Explosions started while nobody watches still run their course once the battle is shown.
    initefektparticles();
    kijeloltDarab = kijeloltHajoDarab = kijeloltAgyuDarab = sajatKijelolt = kijeloltHajo = 0;
    vegeVisszaszamlalo = 0;
    for (int s = 0; s < 19; ++s) SpaceWarMIinit(s);

    hover = -1;
    hoverKind = 0;
    viewMoving = viewReturning = false;
    nagyInfoMod = 0;
    viewAtRest = true;
    rightDown = Mouse_Jobb;
    leftDown = Mouse_Bal;
    mouseX = Mouse_x;
    mouseY = Mouse_y;
    rotating = heightMode = boxSelect = clickConsumed = false;
    zoomSpeed = 0;
    xKozep = 320.0f;

    for (uint8_t& r : resztvevok) r = 0;
    for (uint8_t& f : participantFlags) f = 0;
    resztvevoDarab = 0;
    for (spwsflotta& f : flottak) f = {};
    flottaDarab = 0;
    bolygo = 0;
    bolygoTulaj = -1;
    latszik = aktiv = false;
    vegeBejelentve = 0;
    vegeIdo = 0;
    directFireCategory = directFireErtek = -1;
    kozeppont = {};
    podVisszaszamlalo = 1;
    sceneScale = 0;
    nezetFade = 40;
    std::fill(std::begin(endMatrix), std::end(endMatrix), 0.0f);
    std::fill(std::begin(startMatrix), std::end(startMatrix), 0.0f);
    entryPending = true;
    exitFlight = entryFlight = battleOver = false;
    vegeKepernyo = groundBattleNext = false;
    std::fill(std::begin(weaponCategoryState), std::end(weaponCategoryState), 0);
    std::fill(std::begin(birodalomEgysegek), std::end(birodalomEgysegek), 0);
    infoDarab = infoHajoDarab = infoSajat = 1;
    infoUtolso = -1;
    infoAgyuDarab = infoFajta = infoKijeloltHajok = infoSerules = infoHp = infoPajzsFogyott = infoPajzs = infoEro =
        infoTapasztalat = 0;
    statCountdown = 0;

    foldiHarcIndult = false;
    planetShield = 1.0f;
    aszteroidak = false;
    for (int32_t& n : aszteroidaDarab) n = 0;
    if (asteroidak || rndlog(6, 0, 1, __FILE__, __LINE__) == 1) {
        aszteroidak = true;
        aszteroidaDarab[0] = rndlog(6, 0, 2, __FILE__, __LINE__);
        aszteroidaDarab[1] = rndlog(6, 0, 5, __FILE__, __LINE__);
        aszteroidaDarab[2] = rndlog(6, 0, 7, __FILE__, __LINE__);
    }

    elsoLepes = true;
    felallasValasztas = masodikLepes = false;
    valasztottFelallas = 0;
    betoltottFelallas = -1;
    jatekosVisszavonult = masikVisszavonult = false;
    lepesSzamlalo = 0;
    beszedlasttick = 0;
    battleOver = false;
    fegyverszamol();
    elsoInfo = true;
    nezetvisszaallitG = 0;
    return true;
}

void SpwC::frissit() {
    if (!aktiv) return;
    list.Refresh();
    for (int k = 0; k < IdoSpeedSzorzoBattle; ++k) SpaceWarFrissit();
}

void SpwC::SpaceWarFrissit() {
    if (!aktiv) return;
    ++lepesSzamlalo;
    initgombsugar();
    if (!IdoPause) {
        if (elsoLepes) masodikLepes = true;
        elsoLepes = false;
        miVisszaszamlalo -= 1;
        if (miVisszaszamlalo < 0) {
            miVisszaszamlalo = 10;
            for (int s = 0; s < 19; ++s)
                if (oldalak[s].gepi && !DebugData[DEBUG_AI_OFF]) SpaceWarMI(s);
        }
        mitamadjabeallit();
        SpaceWarBolygo();
        SpaceWarLovedekek();
        SpaceWarSpecialpodfrissit();
        SpaceVadaszok();
        SpaceWarHajok();
        urhajomeghalas();
        vadaszmeghalas();
    }
    if (latszik) Particlefrissites();
    frissit2();
    // The side strengths, who can still retreat and the first run's experience bonus are rules: every peer works
    // them out on the tick, whether it shows the battle or not.
    infoszamol();
    // The end test, the end phase and the ground battle that follows are rules: every peer runs them on the tick,
    // whatever it shows; the view only follows the battle's end below.
    if (!spacewareditormode && !battleOver && vegevizsgal()) {
        battleOver = true;
        const spwsflotta& elso = flottak[0];
        if (foldiHarcElott && !foldiHarcIndult && flottaDarab > 0 && elso.tulaj >= 0 && elso.tulaj <= 18 &&
            birodalomEgysegek[elso.tulaj] > 0 && Flottak && elso.flotta >= 1 && elso.flotta <= OsszHanyFlotta &&
            Flottak[elso.flotta].fHanyTank > 0) {
            GroundWarIndit(elso.flotta, bolygo);
            foldiHarcIndult = true;
        }
    }
    if (!battleOver || spacewareditormode || exitFlight || vegeKepernyo || AktKep != SCREEN_SPACE_BATTLE) return;
    if (Atlepes) {
        AktKepKell = SCREEN_GALAXY_MAP;
        return;
    }
    if (!latszik) return;
    // The ground battle that follows on the planet asked for the colony screen on this tick: the player reads the
    // result first (it once went straight to the colony, and the battle's end was never shown), and going on from
    // the result opens the colony (spacewar_result).
    if (AktKepKell == SCREEN_COLONY && foldiHarcIndult && AktPlanetKell == bolygo) {
        groundBattleNext = true;
        AktKepKell = AktPlanetKell = 0;
    }
    if (AktKepKell == SCREEN_COLONY) return;
    // The player reads the result first; going on from it asks for the galaxy map (spacewar_result).
    vegeKepernyo = true;
}

void SpwC::mitamadjabeallit() {
    const int n = shipSlots();
    for (int i = 0; i < n; ++i) {
        urhajok[i].lookAt = nullptr;
        urhajok[i].lookAtDist = 0;
    }
    for (int i = 0; i < n; ++i) {
        urhajotipus& q = urhajok[i];
        if (q.mitamadja < 0 || q.mitamadja >= n) continue;
        urhajotipus& r = urhajok[q.mitamadja];
        const float d = tavnegyzet(&q.pos, &r.pos);
        if (!r.lookAt || d < r.lookAtDist) {
            r.lookAt = &q;
            r.lookAtDist = d;
        }
    }
    for (int i = 0; i < n; ++i) {
        urhajotipus& q = urhajok[i];
        if (q.celpontTipus == 2 && q.celpont) static_cast<bolygofegyvertipus*>(q.celpont)->gunAttacker = &q;
    }
}

bool SpwC::vegevizsgal() {
    if (!vegeBejelentve) {
        if (--vegeVisszaszamlalo >= 0) return false;
        vegeVisszaszamlalo = vegeKeslelteto;
    }

    uint8_t mezok[19] = {};
    std::fill(std::begin(birodalomEgysegek), std::end(birodalomEgysegek), 0);
    const auto szamol = [&](int e, uint8_t flag) {
        if (e < 0 || e > 18) return;
        ++birodalomEgysegek[e];
        mezok[e] |= flag;
    };
    for (int i = 0; i < shipSlots(); ++i)
        if (urhajok[i].hasznalt && urhajok[i].tulaj != 0) szamol(urhajok[i].eredetiTulaj, 1);
    for (int i = 0; vadaszok && i < vadaszDarab; ++i)
        if (vadaszok[i].hasznalt && vadaszok[i].tulaj != 0) szamol(vadaszok[i].tulaj, 2);
    for (int i = 0; bolygoFegyverek && i < bolygoFegyverDarab; ++i)
        if (bolygoFegyverek[i].building != 0) szamol(bolygoTulaj, 4);

    int jelen[18], n = 0;
    for (int e = 1; e <= 18; ++e)
        if (birodalomEgysegek[e] > 0) jelen[n++] = e;
    bool harcol = false;
    for (int i = 0; i < n && !harcol; ++i)
        for (int j = 0; j < n && !harcol; ++j) {
            const int a = jelen[i], b = jelen[j];
            if (a == b || haboru[a][b] != 1) continue;
            harcol = ((mezok[a] & 3) && (mezok[b] & 3)) || ((mezok[a] & 4) && (mezok[b] & 1)) ||
                     ((mezok[b] & 4) && (mezok[a] & 1));
        }
    if (!harcol && n > 0 && bolygoTulaj >= 0 && bolygoTulaj <= 18 && haboru[jelen[0]][bolygoTulaj] != 0 &&
        foldiHarcElott) {
        vegeIdo = int32_t(kxclock::ticks());
        vegeBejelentve = 1;
        for (int i = 0; i < shipSlots(); ++i) {
            urhajotipus& h = urhajok[i];
            if (!h.hasznalt) continue;
            h.cel = {float(bolygoPos[0]), float(bolygoPos[1]), float(bolygoPos[2]), h.cel.w};
            h.celVeg = h.cel;
            h.celVegRacs = h.racsPos;
            h.parancs = 1;
            h.varakozas = -1.0f;
            h.moveFlag = 0;
        }
    }
    if (harcol) return false;
    gyoztes = n > 0 ? jelen[0] : 0;
    return true;
}

void SpwC::SpaceWarVege() {
    SpWarKiNyert = gyoztes;
    Story_SpaceBattleFinished(flottak, std::clamp(flottaDarab, 0, 30), 1);
    BattleNewsBattleEnded(flottak, std::clamp(flottaDarab, 0, 30));
    EndSpaceWar();
}

void SpwC::EndSpaceWar() {
    if (!aktiv) return;
    freeArrays();
    aktiv = false;
    latszik = false;
}

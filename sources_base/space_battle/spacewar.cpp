// The space battle's slots and screen state; see the header.
#include "sources_base/space_battle/spacewar.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/routines_music.h"
#include "sources_base/space_battle/Spwartab.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/story/story.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

// --- Screen 11 -----------------------------------------------------------------------------------------------------

float nezetvisszaallitG;
// True from the end of a full entry into the battle screen until the screen is left with the
// battle over. While it is set, entering again neither saves the screen locks nor starts the
// music.
bool spacewarbanvanbarkacs;
// The screen locks as they were before the battle; SpaceWar_Belep fills this and SpaceWar_Kilep
// puts it back once the battle is over.
bool backKepernyokLetiltva[20];
Hang SpWar_Hangok[SPWAR_HANGOK];

namespace {

// The interpolators' built-in parameters.
const cValueInterpolator2 mozgasAlap(10, 40, 10, 0, 0, 0, 0, 0);
const cValueInterpolator2 zoomAlap(0.6f, 0.8f, 0.4f, 0, 5, 400, 2, 200);
const cValueInterpolator2 forgatasAlap(PI_F / 4, PI_F / 2, PI_F / 5, 2 * PI_F, 0, 0, 0, 0);

} // namespace

// These copy the constants above, which must stay defined before them: objects in one source file
// are initialised from top to bottom.
cValueInterpolator2 MoveX_Interpolator = mozgasAlap;
cValueInterpolator2 MoveY_Interpolator = mozgasAlap;
cValueInterpolator2 Zoom_Interpolator = zoomAlap;
cValueInterpolator2 Rotate_Interpolator = forgatasAlap;

namespace {

constexpr int HOT_ZONE_PICTURE = 31; // the galaxy map's hit map

void spacewar_view_reset() {
    nezetvisszaallitG = 0;
    spacewarbanvanbarkacs = false;
    for (bool& b : backKepernyokLetiltva)
        b = false;
    MoveX_Interpolator = MoveY_Interpolator = mozgasAlap;
    Zoom_Interpolator = zoomAlap;
    Rotate_Interpolator = forgatasAlap;
    for (cValueInterpolator2* i :
         {&MoveX_Interpolator, &MoveY_Interpolator, &Zoom_Interpolator, &Rotate_Interpolator})
        i->Reset();
}
// The interpolators' positions follow from their default values only once reset.
QTV_AT_START(spacewar_view_reset(), Legacy_RegisterReset(&spacewar_view_reset));

// Texts 1 to 10 name the weapon buttons and 11 to 20 the formation buttons. They overwrite the
// captions set by nevekAlap, so they are written again on each entry; longer texts are cut to the
// field.
void gombszovegek() {
    for (int i = 0; i < 10; ++i) {
        SpaceWarSzovegFormaz(GetString(11, 3, i + 1), 0, fegyvernevek[i].nev, sizeof fegyvernevek[i].nev);
        SpaceWarSzovegFormaz(GetString(11, 3, i + 11), 0, felallasnevek[i], sizeof felallasnevek[i]);
    }
}

// Overwrites every lock, so a caller that needs the old state has to copy it first.
void minden_kepernyo_tiltva() {
    for (bool& b : KepernyokLetiltva) b = true;
    nemlehetidotallitani = 1;
}

// A pointer on the screen's edge comes 2 % of the way towards the centre.
int32_t beljebb(int32_t v, int32_t kozep, int32_t szel) {
    // The product is cut towards zero: v = 0 with centre 320 gives 320 - 313 = 7, and v = 636
    // gives 320 + 309 = 629. Positions strictly inside the limits are unchanged.
    return v <= 0 || v >= szel ? kozep + int32_t(float(v - kozep) * 0.98f) : v;
}

void interpolatorok_beallit() {
    const sControlCamera& c = ControlConfig.space_war;
    MoveX_Interpolator.Setup(c.move_x_max_speed, c.move_x_acceleration, c.move_x_deceleration, 0, 0, 0, 0, 0);
    MoveY_Interpolator.Setup(c.move_y_max_speed, c.move_y_acceleration, c.move_y_deceleration, 0, 0, 0, 0, 0);
    Rotate_Interpolator.Setup(c.rotation_max_speed, c.rotation_acceleration, c.rotation_deceleration,
                              2 * PI_F, 0, 0, 0, 0);
    for (cValueInterpolator2* i : {&MoveX_Interpolator, &MoveY_Interpolator, &Zoom_Interpolator, &Rotate_Interpolator})
        i->Reset();
    // Set after Reset, so that both start from the battle's present camera. FRISSIT_SpaceWar2
    // copies their values back into the camera, and without this the view would jump. AktSpaceWarp
    // must not be null here.
    Zoom_Interpolator.SetValue(AktSpaceWarp->kameraTav);
    Rotate_Interpolator.SetValue(AktSpaceWarp->kameraSzog[0]);
}

} // namespace

// Puts the one value into every integer conversion of the text: "Hit %3d%%" with 7 gives "Hit
// 7%". Other conversions, such as %s, stay in the output as written, so snprintf is not asked for
// an argument that was not passed.
void SpaceWarSzovegFormaz(const char* text, int value, char* out, size_t size) {
    if (!out || size == 0) return;
    std::string s;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p != '%') {
            s += *p;
            continue;
        }
        // A conversion: flags and width, then its letter.
        const char* q = p + 1;
        while (*q && std::strchr("-+ #0", *q)) ++q;
        while (*q >= '0' && *q <= '9') ++q;
        // Only an immediate second percent sign counts as an escape; with flags or a width between
        // them the first sign is copied as plain text.
        if (*q == '%' && q == p + 1) {
            s += '%';
            p = q;
        } else if (*q && std::strchr("diuxXo", *q)) {
            char spec[16], number[64];
            const size_t n = std::min(size_t(q - p + 1), sizeof spec - 1);
            std::memcpy(spec, p, n);
            spec[n] = 0;
            std::snprintf(number, sizeof number, spec, value);
            s += number;
            p = q;
        } else {
            // p stays on the percent sign, so the characters after it are copied by the following
            // passes.
            s += '%';
        }
    }
    // Text that does not fit is cut to size - 1 bytes, which leaves room for the terminator.
    const size_t n = std::min(s.size(), size - 1);
    std::memcpy(out, s.data(), n);
    out[n] = 0;
}

void SpaceWar_Belep() {
    gombszovegek();
    // The locks are saved only on the first entry. During a battle they are all set already, and
    // copying them again would lose the state to be restored. The same holds for the return from
    // the detour below, as long as nemlehetidotallitani is still 1.
    if (spacewarbanvanbarkacs) {
        minden_kepernyo_tiltva();
    } else if (nemlehetidotallitani == 0) {
        std::copy(std::begin(KepernyokLetiltva), std::end(KepernyokLetiltva), backKepernyokLetiltva);
        minden_kepernyo_tiltva();
    }
    TutorialWaitForBattle = false;
    AktKepKell = 0;
    // A zoom key let go on another screen is not held here.
    if (AktSpaceWarp) AktSpaceWarp->zoomHeld = 0;
    const int32_t x = beljebb(Mouse_Akt_x, 320, 636), y = beljebb(Mouse_Akt_y, 240, 474);
    Mouse_x = x;
    Mouse_y = y;
    Mouse_Move(x, y, false);

    // The battle opens from the galaxy map, or from the options if it was already running. From
    // elsewhere the map is made the next screen and the battle is noted as the target to go on to;
    // nothing is loaded on this pass.
    if (OldKep != SCREEN_GALAXY_MAP && !(OldKep == SCREEN_OPTIONS && spacewarbanvanbarkacs)) {
        starmaphovaleptovabb = SCREEN_SPACE_BATTLE;
        AktKep = SCREEN_GALAXY_MAP;
        Atlepes = true;
        return;
    }
    // The editor works in slot 0 and leaves before the music, the sounds and spacewarbanvanbarkacs
    // are touched.
    if (spacewareditormode) {
        SpaceWar_Aktival(0);
        spw[0].initeditor();
        spw[0].initgfx();
        LoadKepToMemory(HOT_ZONE_PICTURE);
        GetMouseKepAddr(HOT_ZONE_PICTURE);
        return;
    }
    AktSpaceWarp->initgfx();
    if (!SelfPlaying && !spacewarbanvanbarkacs) PlayMusicSpWar(true, false);
    // The C generator draws game rules: only a game without peers may take a seed of its own clock.
    if (!MultiPlayerMode) c_srand(kxclock::ticks());
    InitSounds(SpWar_Hangok, SPWAR_HANGOK);
    LoadKepToMemory(HOT_ZONE_PICTURE);
    GetMouseKepAddr(HOT_ZONE_PICTURE);
    // Set only now, because the lock and music steps above still need to tell a first entry from a
    // return.
    spacewarbanvanbarkacs = true;
    if (ControlConfig.gesture_interpolation) interpolatorok_beallit();
}

void SpaceWar_Kilep() {
    // AktKep already holds the screen being entered. It is kept here because the code below may
    // redirect AktKep to the galaxy map.
    const int uj = AktKep;
    if (uj != SCREEN_OPTIONS && uj != SCREEN_HELP && uj != SCREEN_MESSAGES) TutorialCheckEvent(32);
    SpwC& csata = *AktSpaceWarp;
    // Until exitFlight is set, leaving only notes the target, 0 standing for the galaxy map
    // itself, and stops the time. Graphics, sounds and saved locks stay in place for a later call
    // that finds the flag set.
    if (!csata.exitFlight) {
        csata.Starmapvisszaallit();
        starmaphovaleptovabb = uj == SCREEN_GALAXY_MAP ? 0 : uj;
        nemlehetidotallitani = 1;
        SetIdoPause(true, false);
        return;
    }
    csata.unloadgfx();
    // Other screens are reached through the galaxy map, which gets the real target in
    // starmaphovaleptovabb; the options are entered directly.
    if (uj != SCREEN_GALAXY_MAP && uj != SCREEN_OPTIONS) {
        starmaphovaleptovabb = uj;
        AktKep = SCREEN_GALAXY_MAP;
        Atlepes = true;
    } else if (uj == SCREEN_OPTIONS) {
        KilepesElott = KilepesElott2 = false;
        GFX_Starmap();
        SaveScreen(SCREEN_GALAXY_MAP);
        OptionsHarcFolyik = true;
    }
    // With peers the end is only reported through Multi_Send, while a game without them closes the
    // battle here. If the battle is not over, the locks and spacewarbanvanbarkacs remain for the
    // next entry.
    if (csata.battleOver) {
        if (MultiPlayerMode)
            Multi_Send(MULTI_SPWAR_LEFT, EN, 0);
        else
            csata.SpaceWarVege();
        spacewarbanvanbarkacs = false;
        std::copy(std::begin(backKepernyokLetiltva), std::end(backKepernyokLetiltva), KepernyokLetiltva);
        nemlehetidotallitani = 0;
    } else {
        nemlehetidotallitani = 1;
        SetIdoPause(true, false);
    }
    DeInitSounds(SpWar_Hangok, SPWAR_HANGOK);
}

void SpaceWar_Main() {
    if (AktKep == SCREEN_SPACE_BATTLE) SpaceWar_MindenSlot(&SpwC::main);
}

void GFX_SpaceWar() {
    if (AktKep == SCREEN_SPACE_BATTLE) SpaceWar_MindenSlot(&SpwC::screenfrissites);
}

bool SpaceWarOwnShipsSelected() {
    const SpwC* csata = AktSpaceWarp;
    // kijeloltHajo only serves as a quick way out: the loop still looks for a selected ship in use
    // that belongs to this battle's player.
    if (!csata || csata->kijeloltHajo == -1) return false;
    for (int i = 0; i < csata->shipSlots(); ++i) {
        const urhajotipus& h = csata->urhajok[i];
        if (h.hasznalt && h.kijelolt && h.tulaj == csata->jatekos) return true;
    }
    return false;
}

void FRISSIT_SpaceWar2() {
    if (AktKep != SCREEN_SPACE_BATTLE || !AktSpaceWarp) return;
    SpwC& csata = *AktSpaceWarp;
    csata.SpaceWarFrissit2();
    // Cleared after the battle's own step, and before the early return, so input does not carry
    // over to the next call even with gestures off.
    csata.zoomInput = csata.yawInput = 0;
    if (!ControlConfig.gesture_enabled || !ControlConfig.gesture_interpolation) return;
    for (cValueInterpolator2* i : {&MoveX_Interpolator, &MoveY_Interpolator, &Zoom_Interpolator, &Rotate_Interpolator})
        i->Refresh(1.0f / 30.0f);
    // While the entry is pending or the view is moving, the camera is left alone here; the
    // sideways movement below is still applied.
    if (!csata.entryPending && !csata.viewMoving) {
        csata.kameraTav = Zoom_Interpolator.GetValue();
        csata.kameraSzog[0] = Rotate_Interpolator.GetValue();
    }
    SpaceWar_Move(MoveX_Interpolator.GetSpeed(), MoveY_Interpolator.GetSpeed());
}

void SpaceWar_ChangeBattle(int n) {
    if (n < 0 || n >= 10) return;
    // The graphics must be unloaded before SpaceWar_Aktival, while AktSpaceWarp still points to
    // the old battle; initgfx then runs on the new one.
    AktSpaceWarp->unloadgfx();
    SpaceWar_Aktival(n);
    AktSpaceWarp->initgfx();
}

void SpaceWarkisinfo(int a, int b, int c) { AktSpaceWarp->kisinfokiir(a, b, c); }
void SpaceWarnagyinfo(int a, int b) { AktSpaceWarp->nagyinfokiir(a, b); }

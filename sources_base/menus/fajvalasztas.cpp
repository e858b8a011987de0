// The campaign's race choice, the race information box, the campaign start and the developer file; see the header.
#include "sources_base/menus/fajvalasztas.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story_video.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include "kxlib/stdh/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// Runs the campaign's race choice on the main menu: three heads, each with two rings, open onto a
// circle, take the pointer and lead into a new game. LoadFajValasztasVektor must come first, since
// the other object code reaches its pieces through the model handle it fills and the home places
// it records. InitFajvalasztas then starts an opening, and ForgatFajvalasztasDolgai poses the
// pieces from FajVSzetnyilas and the state flags. A newly lit head puts its race's text in a
// queue, which FrissitFajInfoSzoveg types into a character grid and KiirFajInfoSzoveg draws.
// CheckCampaignGameStart and CampaignGameStart share one gate, the start flag with FajVSzetnyilas
// at exactly 100.
meshid FajVMainMesh;
XVBStruct* FajVPointer = nullptr;
lightid FajVLight1;
bool VanFajVLight1 = false;
lightid FajFenyek[3];
// Captured places of the pieces, by race and then in the order of fajv_reszek, already in the
// units MoveObj takes.
PONTTYPE FajvKezdoPosok[3][3];
// Where the three heads stand at the start of the opening movement, before they spread onto the
// circle.
const PONTTYPE FajVInitPosok[3] = {
    {0, -336.90625f, -37.570969f, 0}, {0, -0.8712315f, -37.570969f, 0}, {0, 334.71591f, -37.884827f, 0}};

// Model animation frame, shown while FajVKINYITVA is still false; after that the pieces are posed
// one by one.
float FajVFrame = 0;
bool FajVKINYITVA = false;
// Progress of the current movement in percent. The same value drives opening, choosing, closing
// and starting; the flags decide which path it is applied to.
float FajVSzetnyilas = 0, FajVSzetnyilasCel = 100;
// Angle in radians by which the whole circle of heads is turned.
float MainKorMozgatoValtozo = 2.5f;
// Height offset that MozgatKor adds to every piece it moves. A new opening leaves it alone; the
// full reset clears it.
float MozgatKorYadder = 0, MozgatKorYadderCel = 0;
// The race whose head is lit and whose text is shown, -1 for none. It is separate from the chosen
// race below.
int32_t LastKijelolt = -1;
int32_t FajValasztasSelectedRace = -1;
bool FajValasztasFajKivalasztva = false;
bool FajValasztasFajKivalsztvaBecsukas = false;
bool FajValasztasStartGame = false;
int32_t FajValasztasNehezsegiSzint = 0;

char FajInfo[3][FAJINFO_MERET];
// Characters still to be typed, zero-terminated, with FajInfoQueueLen kept equal to the string's
// length.
char FajInfoQueue[FAJINFO_MERET];
int32_t FajInfoQueueLen = 0;
FajInfoCella FajInfoTomb[FAJINFO_SOROK][FAJINFO_OSZLOPOK];
// Column in the bottom row where the next character goes; typing happens in that row alone and
// older rows scroll up.
int32_t FajInfoSorPtr = 0;
int32_t FajInfoaktct = 0;

namespace {

// Captured once per run: the model's own group places do not change between menu entries.
bool ElkerFajvalasztasKezdoPoziciokVoltEMar = false;

// Sub-meshes of each race's figure and its two rings.
constexpr int fajv_reszek[3][3] = {{2, 9, 10}, {0, 11, 12}, {1, 13, 14}};
constexpr int FAJV_TEXTS = 15;
constexpr int FAJV_FONT = 4;

// Red sits in the lowest byte: (200, 200, 220) gives 0xDCC8C8. The top byte stays 0.
constexpr SZINTYPE szin_fajv(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

meshid resz_fajv(int n) {
    meshid sub;
    GetSubMeshid(&FajVMainMesh, &sub, n);
    return sub;
}

// The choice as a new opening has it.
void opening_state_fajv() {
    LastKijelolt = FajValasztasSelectedRace = -1;
    FajVFrame = 0;
    FajVKINYITVA = false;
    FajVSzetnyilas = 0;
    FajVSzetnyilasCel = 100;
    MainKorMozgatoValtozo = 2.5f;
    FajValasztasFajKivalasztva = FajValasztasFajKivalsztvaBecsukas = FajValasztasStartGame = false;
    FajValasztasNehezsegiSzint = 0;
}

// Forgets the handles and clears the capture flag too, so that the next load records the places of
// the new model instead of keeping those of the old one.
void reset_fajvalasztas() {
    FajVMainMesh = meshid();
    FajVPointer = nullptr;
    FajVLight1 = lightid();
    VanFajVLight1 = false;
    for (lightid& l : FajFenyek) l = lightid();
    for (auto& race : FajvKezdoPosok)
        for (PONTTYPE& p : race) p = PONTTYPE{};
    ElkerFajvalasztasKezdoPoziciokVoltEMar = false;
    opening_state_fajv();
    MozgatKorYadder = MozgatKorYadderCel = 0;
    std::memset(FajInfo, 0, sizeof FajInfo);
    std::memset(FajInfoQueue, 0, sizeof FajInfoQueue);
    FajInfoQueueLen = 0;
    for (auto& row : FajInfoTomb)
        for (FajInfoCella& c : row) c = FajInfoCella{};
    FajInfoSorPtr = 0;
    FajInfoaktct = 0;
}

QTV_AT_START(Legacy_RegisterReset(reset_fajvalasztas));

} // namespace

// --- Objects -----------------------------------------------------------------------------------------------------

void LoadFajValasztasVektor() {
    FajVPointer = LoadBox("kezdo_.xvb", false);
    AddToScene(FajVPointer, mainxvb, 0.61f, &FajVMainMesh);
    SetRelative(&FajVMainMesh, false);
    MoveObj(&FajVMainMesh, 0, 0, -800);
    // Property value 2 is the depth test; without it the model is drawn over whatever the scene
    // has left in depth.
    PropertiesOff(&FajVMainMesh, 2);
    PONTTYPE dir{0, 0, -1000, 0};
    CreateLightParalell(szin_fajv(200, 200, 220), &dir, &FajVMainMesh, &FajVLight1);
    VanFajVLight1 = true;
    HideObj(&FajVMainMesh);
    // Every figure gets an ambient light of its own, so that FejFenyekBeallitasa can brighten one
    // head without touching the others.
    for (int k = 0; k < 3; ++k) {
        meshid figure = resz_fajv(fajv_reszek[k][0]);
        CreateLightAmbient(szin_fajv(100, 100, 100), &figure, &FajFenyek[k]);
        PropertiesOn(&figure, 0x40000);
    }
    HideObj(&FajVMainMesh);
    // Must follow AddToScene, which fills the handle, and precede any MozgatKor call, which would
    // move the pieces off their home places.
    ElkerFajvalasztasKezdoPoziciok();
}

void ElkerFajvalasztasKezdoPoziciok() {
    if (ElkerFajvalasztasKezdoPoziciokVoltEMar) return;
    ElkerFajvalasztasKezdoPoziciokVoltEMar = true;
    for (int k = 0; k < 3; ++k)
        for (int n = 0; n < 3; ++n) {
            meshid sub = resz_fajv(fajv_reszek[k][n]);
            PONTTYPE p{};
            GetObjPos(&sub, &p);
            // GetObjPos answers in units 1024 times larger than those MoveObj takes, so a
            // coordinate of 0.5 is stored as 512.
            FajvKezdoPosok[k][n] = PONTTYPE{p.x * 1024, p.y * 1024, p.z * 1024, 0};
        }
}

// Undoes what the movements leave behind: place, transparency and the rings' accumulated rotation.
// It relies on the capture having run, as the table holds zeros before that.
void VisszaAllitFajvalasztasKezdoPoziciok() {
    for (int k = 0; k < 3; ++k)
        for (int n = 0; n < 3; ++n) {
            meshid sub = resz_fajv(fajv_reszek[k][n]);
            const PONTTYPE& p = FajvKezdoPosok[k][n];
            MoveObj(&sub, p.x, p.y, p.z);
            SetObjTransparency(&sub, 0);
            RotateObj(&sub, 0, 0, 0);
        }
}

void InitFajvalasztas() {
    opening_state_fajv();
    UnhideObj(&FajVMainMesh);
    // Sub-meshes 3 to 8 belong to no race. ForgatFajvalasztasDolgai hides them once the choice is
    // open, so a new opening has to bring them back.
    for (int n = 3; n <= 8; ++n) {
        meshid sub = resz_fajv(n);
        UnhideObj(&sub);
    }
    VisszaAllitFajvalasztasKezdoPoziciok();
}

// Moves a race's figure and both rings together, the figure 100 further along z. Transparency runs
// from 0 (solid) to 1; above 0.99999 the pieces are hidden outright and below it shown again.
// Returns the centre of the second ring, which the caller uses as the head's place on screen, or
// zeros for a race outside 0 to 2.
PONTTYPE MozgatKor(int race, float x, float y, float z, float transparency) {
    PONTTYPE centre{};
    if (race < 0 || race > 2) return centre;
    for (int n = 0; n < 3; ++n) {
        meshid sub = resz_fajv(fajv_reszek[race][n]);
        MoveObj(&sub, x, y + MozgatKorYadder, n == 0 ? z + 100 : z);
        SetObjTransparency(&sub, transparency);
        if (transparency > 0.99999f)
            HideObj(&sub);
        else
            UnhideObj(&sub);
        if (race == 0) PropertiesOff(&sub, 4);
    }
    meshid ring = resz_fajv(fajv_reszek[race][2]);
    GetObjCenter(&ring, &centre, nullptr);
    return centre;
}

void FejFenyekBeallitasa() {
    for (int k = 0; k < 3; ++k)
        SetLightColor(&FajFenyek[k], k == LastKijelolt ? szin_fajv(255, 255, 255) : szin_fajv(100, 100, 100));
}

// The flag makes a repeated call harmless: the light is removed once per load.
void RemoveFajVLight() {
    if (!VanFajVLight1) return;
    RemoveLight(&FajVLight1);
    VanFajVLight1 = false;
}

void ForgatFajvalasztasDolgai() {
    if (AktKep != SCREEN_MAIN_MENU) return;
    // The heads' zones go off on every pass and come back at the end only when all three heads
    // have been placed, so no click lands on a head that is still moving.
    Mouse_Szoveg_Off_Range(14, 16);
    if (Mode_Fajvalasztas) {
        UnhideObj(&FajVMainMesh);
        FejFenyekBeallitasa();
    } else {
        HideObj(&FajVMainMesh);
    }
    if (!Mode_Fajvalasztas) return;
    if (!FajVKINYITVA) {
        SetFrame(&FajVMainMesh, FajVFrame);
        return;
    }

    PropertiesOff(&FajVMainMesh, 2);
    for (int n = 3; n <= 8; ++n) {
        meshid sub = resz_fajv(n);
        HideObj(&sub);
    }
    // The two rings of a race turn against each other: 9, 11 and 14 one way, 10, 12 and 13 the
    // other. The step is per call, not per unit of time.
    for (int n : {9, 11, 14}) {
        meshid sub = resz_fajv(n);
        RotateObjr(&sub, 0, 0, 0.02f);
    }
    for (int n : {10, 12, 13}) {
        meshid sub = resz_fajv(n);
        RotateObjr(&sub, 0, 0, -0.02f);
    }

    // Blend weights that add up to 1: at FajVSzetnyilas 25, s is 0.25 and r is 0.75. Where both
    // occur below, s weighs the place on the circle, except in the start branch.
    const float s = FajVSzetnyilas / 100, r = 1 - s;
    const float pi = float(M_PI);
    int heads[3][2] = {};
    int placed = 0;
    for (int k = 0; k < 3; ++k) {
        // The heads stand a third of a turn apart on a circle of radius 230. At angle 2.5, head 0
        // has sine 0.598 and cosine -0.801, so fully open it is near x 138, y -184.
        const float phi = 2 * pi * float(k) / 3 + MainKorMozgatoValtozo;
        const float sn = std::sin(phi), cs = std::cos(phi);
        const PONTTYPE& home = FajVInitPosok[k];
        // At s = 1 the chosen head is on the circle, at s = 0 in the middle at z 700. The sine
        // term bends the path: halfway its depth part is (800 + 700) * 0.5 = 750. The other heads
        // go out to five times the radius, 1150, and are hidden when r reaches 1.
        if (FajValasztasFajKivalasztva || FajValasztasFajKivalsztvaBecsukas) {
            if (k == FajValasztasSelectedRace)
                MozgatKor(k, 230 * sn * s, 230 * cs * s, (800 * std::sin(r * pi) + 700) * r + home.z * s, 0.001f);
            else
                MozgatKor(k, 230 * sn * (5 * r + s), 230 * cs * (5 * r + s), 0, r);
        } else if (FajValasztasStartGame) {
            // Continues from where the choice ended: z is 700 at s = 0 and 1400 at s = 1, where
            // the head is fully transparent. The other two are not moved, so they stay as the
            // choice left them.
            if (k == FajValasztasSelectedRace) MozgatKor(k, 0, 0, 700 * r + 1400 * s, s);
        } else if (Mode_Fajvalasztas_Becsukas) {
            // Closing fades all three heads while they drift out to 1.5 times the radius, 345, and
            // to z 900.
            MozgatKor(k, 230 * sn * (1.5f * r + s), 230 * cs * (1.5f * r + s),
                      (800 * std::sin(r * pi) + 900) * r + home.z * s, r);
        } else {
            const PONTTYPE c = MozgatKor(k, home.x * r + 230 * sn * s, home.y * r + 230 * cs * s, home.z, 0.001f);
            // Heads are projected only when fully open. All three take the same branch with the
            // same s, so placed ends as 0 or 3.
            if (s > 0.999f) {
                PONTTYPE p{c.x * 1024, c.y * 1024, c.z * 1024, 0}, out{};
                TransformPoint(&p, &out);
                // A point behind the camera projects far off (or not at all): keep it in range.
                const auto screen = [](float v) { return std::isfinite(v) ? int(std::clamp(v, -30000.0f, 30000.0f)) : -30000; };
                heads[k][0] = screen(out.x);
                heads[k][1] = screen(out.y);
                ++placed;
            }
        }
    }
    // Leaving here keeps the zones off and the lit head unchanged during every movement.
    if (placed < 3) return;
    // The heads stand closer than a fixed zone is wide, and the lowest zone wins where zones overlap: a click on
    // another head took the highlighted one and chose it. Each zone stays within the squares that cannot meet its
    // neighbours' (a side of the nearest head's distance over the square root of two).
    for (int k = 0; k < 3; ++k) {
        // The starting value caps the side at about 160 pixels for heads far apart.
        float nearest = 160 * float(M_SQRT2);
        for (int o = 0; o < 3; ++o)
            if (o != k)
                nearest = std::min(nearest, std::hypot(float(heads[o][0] - heads[k][0]), float(heads[o][1] - heads[k][1])));
        // With the nearest head 150 pixels away, 150 / 1.414 gives 106 and the side is 105. The
        // lower bound keeps a zone of one pixel when two heads project to the same point.
        const int side = std::max(int(nearest / float(M_SQRT2)) - 1, 1);
        Mouse_Szoveg_Set(14 + k, 0, heads[k][0] - side / 2, heads[k][1] - side / 2, side, side,
                         std::string(GetString(FAJV_TEXTS, 1, 23)).c_str(), false, 1);
        Mouse_Szoveg_On(14 + k);
    }
    // The text follows the pointer: the head under it is lit and its race's text typed, so that a press on it picks
    // it. A press on a head that is not lit lights it first (a touch brings no pointer before it).
    const int under = Mouse_Gomb ? -1 : Mouse_Darabol() - 30 - 14;
    // Acting only on a change matters: refilling the queue on every pass would restart the text
    // before it could be typed.
    if (under >= 0 && under < 3 && under != LastKijelolt) {
        LastKijelolt = under;
        // Clearing comes first because it also empties the queue that the next call fills.
        InitKiirInfoSzoveg();
        InfoBelerakSzoveg(under);
    }
}

// --- The campaign start ------------------------------------------------------------------------------------------

void CheckCampaignGameStart() {
    // The screen changes once the chosen head has faded out. The test for a pending change keeps
    // this from overriding one already under way.
    if (!FajValasztasStartGame || FajVSzetnyilas != 100 || Mode_Kilepes) return;
    if (AktKep != SCREEN_MAIN_MENU || Atlepes) return;
    AktKep = STARTSCREEN;
    Atlepes = true;
}

void CampaignGameStart() {
    if (!FajValasztasStartGame || FajVSzetnyilas != 100) return;
    // A local game of 8 major empires among 18; the new game makes the campaign's empire human.
    SetupHelyiJatek(0, 1);
    // The menu's levels 0, 1 and 2 become 1, 4 and 2. Any other level leaves Nehezseg as it was.
    switch (FajValasztasNehezsegiSzint) {
    case 0: Nehezseg = 1; break;
    case 2: Nehezseg = 2; break;
    case 1: Nehezseg = 4; break;
    default: break;
    }
    // Races count from 0 in the menu and from 1 here, so the first head starts campaign 1.
    InitNewGame(SetupFejlesztoiMag(), NEWGAME_CAMPAIGN, FajValasztasSelectedRace + 1, Nehezseg);
    SetupIdoAlapok();
    ProgramNowStarting = true;
    switch (EN) {
    case 1: st_ShowAnim("intro_human.bik"); break;
    case 3: st_ShowAnim("intro_politikus.bik"); break;
    case 5: st_ShowAnim("intro_brutal.bik"); break;
    default: break;
    }
}

// --- The developer file ------------------------------------------------------------------------------------------

void ReadDebugData() {
    // Without the file, DebugData keeps the values it has.
    std::FILE* f = std::fopen("init\\init", "r");
    if (!f) return;
    char line[500];
    while (std::fgets(line, sizeof line, f)) {
        // Trims the line end. The signed comparison also drops trailing bytes of 128 and above,
        // while spaces stay; the first character is kept, so a blank line simply has no '=' and is
        // skipped.
        size_t n = std::strlen(line);
        while (n > 1 && static_cast<signed char>(line[n - 1]) < 32) line[--n] = 0;
        char* eq = std::strchr(line, '=');
        if (!eq) continue;
        *eq = 0;
        // The key is everything before the '=', in either case but with its spaces: "story =1"
        // matches nothing.
        const char* key = line;
        // Leading digits as a decimal number, clamped to 32 bits; 0 when there are none.
        const long long raw = std::strtoll(eq + 1, nullptr, 10);
        // "speed=3000000000" is stored as 2147483647.
        const int32_t value = int32_t(std::clamp<long long>(raw, INT32_MIN, INT32_MAX));
        // Values are stored as read except for "ai", which is inverted: "ai=0" stores 1 in
        // DEBUG_AI_OFF and any other number stores 0. Unknown keys are ignored.
        if (strcasecmp(key, "story") == 0) DebugData[DEBUG_START_STORY] = value;
        else if (strcasecmp(key, "rnd") == 0) DebugData[DEBUG_RND] = value;
        else if (strcasecmp(key, "speed") == 0) DebugData[DEBUG_SPEED] = value;
        else if (strcasecmp(key, "ai") == 0) DebugData[DEBUG_AI_OFF] = value == 0 ? 1 : 0;
        else if (strcasecmp(key, "savescenario") == 0) DebugData[DEBUG_SCENARIO] = value;
        else if (strcasecmp(key, "measure") == 0) DebugData[DEBUG_MEASURE] = value;
        else if (strcasecmp(key, "scenedit") == 0) DebugData[DEBUG_SCENEDIT] = value;
    }
    std::fclose(f);
}

// --- The race information box ------------------------------------------------------------------------------------

int SearchText(const char* data, const char* pattern, int start, int size, int* position) {
    // The search is bounded by size, so the data needs no terminator. The position is written only
    // on a match; on 0 the caller's variable keeps its old value.
    if (!data || !pattern) return 0;
    const int n = int(std::strlen(pattern));
    for (int i = std::max(start, 0); i + n <= size; ++i)
        if (std::memcmp(data + i, pattern, size_t(n)) == 0) {
            if (position) *position = i;
            return 1;
        }
    return 0;
}

// Gives each race the first quoted text after its marker, "Empire 01" for race 0. Each search
// starts at the top of the file, so the order of the entries does not matter. A missing file,
// marker or quote leaves that race with an empty text.
void LoadFajInfoText() {
    DatFile f;
    f.dopen("text/fajinfo.txt");
    const char* data = f.get_buffer();
    const int size = data ? f.dfilelength() : 0;
    for (int r = 0; r < 3; ++r) {
        FajInfo[r][0] = 0;
        char marker[16];
        std::snprintf(marker, sizeof marker, "Empire %02d", r + 1);
        int at = 0, quote = 0;
        if (!SearchText(data, marker, 0, size, &at) || !SearchText(data, "\"", at, size, &quote)) continue;
        // The text runs to the closing quote (or the file's end) and keeps room for its terminator.
        int n = 0;
        for (int i = quote + 1; i < size && data[i] != '"' && n < FAJINFO_MERET - 1; ++i) FajInfo[r][n++] = data[i];
        FajInfo[r][n] = 0;
    }
    f.dclose();
}

// Replaces whatever was still waiting instead of adding to it; a race outside 0 to 2 leaves the
// queue alone.
void InfoBelerakSzoveg(int race) {
    if (race < 0 || race > 2) return;
    std::memcpy(FajInfoQueue, FajInfo[race], sizeof FajInfoQueue);
    FajInfoQueue[FAJINFO_MERET - 1] = 0;
    FajInfoQueueLen = int32_t(std::strlen(FajInfoQueue));
}

void InitKiirInfoSzoveg() {
    for (auto& row : FajInfoTomb)
        for (FajInfoCella& c : row)
            if (c.c != ' ') c = FajInfoCella{};
    FajInfoSorPtr = 0;
    FajInfoQueueLen = 0;
    FajInfoQueue[0] = 0;
}

// Line feed of the box: the rows move up by one, the top one is lost and typing resumes at column
// 0 of an empty bottom row.
void InfoKiirTombSoremeles() {
    for (int i = 0; i < FAJINFO_SOROK - 1; ++i) std::copy(std::begin(FajInfoTomb[i + 1]), std::end(FajInfoTomb[i + 1]), FajInfoTomb[i]);
    for (FajInfoCella& c : FajInfoTomb[FAJINFO_SOROK - 1]) c = FajInfoCella{};
    FajInfoSorPtr = 0;
}

void FajInfoSlideQueue() {
    if (FajInfoQueueLen <= 0) return;
    // Moving as many bytes as the old length carries the terminator along: for "AB" that is 'B'
    // and the zero.
    std::memmove(FajInfoQueue, FajInfoQueue + 1, size_t(FajInfoQueueLen));
    --FajInfoQueueLen;
    FajInfoQueue[FajInfoQueueLen] = 0;
}

namespace {

// The queued character at i; beyond the queue, none.
char queued_fajv(int i) { return i >= 0 && i < FajInfoQueueLen ? FajInfoQueue[i] : 0; }

// Printed length of the word at the queue's head: '#' marks do not count, nor does a character between two marks.
int word_length_fajv() {
    int count = 0;
    // The test looks at the character before the one counted, so the first letter is left out and
    // the separator after the word is counted in its place: "ab " counts 'b' and the space, giving
    // 2. A space at the head gives 0, so it never forces a line feed.
    for (int i = 1; i - 1 < FajInfoQueueLen && queued_fajv(i - 1) != ' ' && queued_fajv(i - 1) != 13; ++i)
        if (queued_fajv(i) != '#' && !(queued_fajv(i - 1) == '#' && queued_fajv(i + 1) == '#')) ++count;
    return count;
}

} // namespace

void FrissitFajInfoSzoveg() {
    // Typing runs on every second call and stops during closing, while the fading below goes on.
    if (!Mode_Fajvalasztas_Becsukas) ++FajInfoaktct;
    // A letter is typed at brightness 1 and loses 0.05 per call until it is down to about half,
    // which leaves a bright trail behind the newest letters.
    for (auto& row : FajInfoTomb)
        for (FajInfoCella& c : row)
            if (c.c != ' ' && c.fenyes > 0.5f) c.fenyes -= 0.05f;
    if (FajInfoaktct < 2) return;
    FajInfoaktct = 0;

    FajInfoCella* typed = FajInfoTomb[FAJINFO_SOROK - 1];
    // Carriage returns are used up at once, one line feed for each, without costing a typing step.
    while (FajInfoQueueLen > 0 && FajInfoQueue[0] == 13) {
        FajInfoSlideQueue();
        InfoKiirTombSoremeles();
    }
    if (FajInfoQueueLen > 0) {
        // A word that no longer fits starts the next line; one longer than a whole line breaks at the line end,
        // so the feed is only taken at the word's first letter.
        const bool word_start = FajInfoSorPtr > 0 && typed[FajInfoSorPtr - 1].c == ' ';
        // With 4 columns left, a word of 5 goes to the next row. The rows are copied, not swapped,
        // so typed still points at the bottom row afterwards.
        if (word_start && word_length_fajv() > FAJINFO_OSZLOPOK - FajInfoSorPtr) InfoKiirTombSoremeles();
        while (FajInfoSorPtr == 0 && FajInfoQueueLen > 0 && FajInfoQueue[0] == ' ') FajInfoSlideQueue();
        if (FajInfoQueueLen > 0) {
            typed[FajInfoSorPtr] = FajInfoCella{FajInfoQueue[0], 1};
            FajInfoSlideQueue();
            ++FajInfoSorPtr;
        }
    }
    // Feeding as soon as the row is full keeps the column inside the row for the next write.
    if (FajInfoSorPtr >= FAJINFO_OSZLOPOK) InfoKiirTombSoremeles();
}

void KiirFajInfoSzoveg() {
    if (!Mode_Fajvalasztas || LastKijelolt == -1 || FajValasztasStartGame) return;
    const int w = CharXMeret[FAJV_FONT], h = CharYMeret[FAJV_FONT];
    const int left = (640 - FAJINFO_OSZLOPOK * w) / 2;
    // The box glides up as the bottom row fills: with h 14, a half-full row lifts it by 8, from
    // 410 to 402. A full row lifts it by exactly one line, so the line feed and the return to 410
    // cancel out without a jump.
    const int top = int(410 - float(FajInfoSorPtr) / FAJINFO_OSZLOPOK * float(h + 2));
    const bool fading = Mode_Fajvalasztas_Becsukas || FajValasztasFajKivalasztva;
    int last_offset = 0;
    for (int i = 0; i < FAJINFO_SOROK; ++i) {
        int m = 0;
        for (int j = 0; j < FAJINFO_OSZLOPOK; ++j)
            if (FajInfoTomb[i][j].c != ' ') m = j;
        // Centres the row by its last non-blank column: with m 9 and w 8 the shift is 40 * 8 / 2 =
        // 160 pixels.
        const int c = (49 - m) * w / 2;
        if (i == FAJINFO_SOROK - 1) last_offset = c;
        for (int j = 0; j < FAJINFO_OSZLOPOK; ++j) {
            const FajInfoCella& cell = FajInfoTomb[i][j];
            if (cell.c == ' ') continue;
            int k = int(100 * cell.fenyes);
            // While fading, the text follows the movement: a letter at 50 with FajVSzetnyilas at
            // 40 is drawn at 20.
            if (fading) k = int(float(k) * FajVSzetnyilas / 100);
            KiirStrSzinSzorzo = k;
            const char one[2] = {cell.c, 0};
            KiirStr(one, left + c + j * w, top + i * (h + 2), 1, FAJV_FONT, 4, 2);
            // The multiplier is shared by the text drawing, so it goes back to 100 before anything
            // else is printed.
            KiirStrSzinSzorzo = 100;
        }
    }
    if (fading) return;
    const bool typing = FajInfoQueueLen > 0;
    const bool after_letter = FajInfoSorPtr > 0 && FajInfoTomb[FAJINFO_SOROK - 1][FajInfoSorPtr - 1].c != ' ';
    // The cursor blinks with AktIdo200 when nothing is left to type. During typing it stays on,
    // except at the start of a row or after a space.
    if ((!typing && AktIdo200) || (typing && after_letter))
        FillToScreen(left + last_offset + FajInfoSorPtr * w, top + (FAJINFO_SOROK - 1) * (h + 2), w / 2, h, 2, false);
}

// The help browser: entering and leaving, the opening and closing animation, the panels, list, page and
// pictures, the slider and the finger drag, and the hot zones. See the header.
#include "sources_base/help/help_screen.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/help/help_files.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/input_bridge.h"
#include "sources_new/qtv_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// Runs the help browser from the stored topic to the drawn page. Help_Belep loads index and page,
// FRISSIT_Help2 moves helpframe between 0 and MAXFRAMES, and the drawing functions read it as a
// fraction from 0 to 1. TopicActSorPtr, the first line shown, is where the controls meet: slider,
// finger drag and subtopic choice write it, and HelpGfx2D_2 draws from it. List clicks are handled
// inside that drawing, so the page can be reloaded in the middle of a frame. Opening advances only
// after GFX_Help has run once, and Help_Kilep runs its own frame loop to close.
float helpframe = 0;
bool hlpKELLKINYITAS = false, hlpKINYITVA = false, hlpBECSUKAS = false, hlpELINDULT = false;
int32_t HelpElottiScreen = 0;
// Outlives a visit: Help_Belep loads this topic again on the next entry.
int32_t OldTopicSel = 0;
// -1 means none. SubTopicPos is a line index. While both are non-negative, each draw puts the page
// back to SubTopicPos, so code that scrolls must first set SubTopicSel to -1, as the slider and
// the finger drag do.
int32_t SubTopicSel = -1, SubTopicPos = -1;
int32_t TopicActSorPtr = 0, TopicLastSorOnScreen = 0;
bool HelpCsuszkaMode = false;
// The slider bar as last drawn. It moves towards its target in limited steps, so it can differ
// from what the page position asks for.
int32_t BarOldY = 0, BarOldH = 10;
float FSzor = 0;
int32_t qtv_help_scroll = 0, qtv_help_touch_last = 0, qtv_help_mouse_touch_y = 0, qtv_help_topic_0 = 0;
faderstruktura helpf;
meshid HelpGfxCallbackHordozo1, HelpGfxCallbackHordozo2, HelpGfxCallbackHordozo3;

namespace {

// The screen draws no brushes.
BrushTipus HelpBrushok[1];

// Paired by index with the callbacks below; both arrays go together to GFX_ScreenNullBoxes.
meshid* const help_carriers[3] = {&HelpGfxCallbackHordozo1, &HelpGfxCallbackHordozo2, &HelpGfxCallbackHordozo3};
void (*const help_callbacks[3])() = {HelpGfx2D_1, HelpGfx2D_2, HelpGfx2D_3};

// Frames drawn with the frame at 0 while closing.
int help_zart_frameek = 0;

// A font outside 1 to 4 becomes 1, so the result can index the cell size tables.
int help_font(int font) { return font >= 1 && font <= 4 ? font : 1; }
float help_f() { return std::clamp(helpframe / float(MAXFRAMES), 0.0f, 1.0f); }

// Red lands in the lowest byte and blue in bits 16 to 23: a 255, r 1, g 2, b 3 gives 0xFF030201.
// Components are clamped to 0 to 255 first, so none spills into its neighbour.
uint32_t help_argb(int a, int r, int g, int b) {
    auto byte = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return byte(a) << 24 | byte(b) << 16 | byte(g) << 8 | byte(r);
}

// A press on a list entry at y: the left button just pressed, not held by a drag.
bool help_kattint(int y) {
    // The band is 14 pixels high, from y - 2 to y + 11 inclusive.
    return Mouse_Lenyom_Bal && !Mouse_Megfogva && Mouse_x >= 30 && Mouse_x <= 148 && Mouse_y > y - 3 && Mouse_y <= y + 11;
}
bool help_folotte(int y) {
    return !Mouse_Megfogva && Mouse_x >= 30 && Mouse_x <= 148 && Mouse_y > y - 3 && Mouse_y <= y + 11;
}

// Keeps the closing loop alive until helpframe is 0 and two further frames have been drawn there.
// It gives up at once when the program is stopping.
bool help_bezaras_megy() {
    if (!qtv_running || KilepesKell) return false;
    return helpframe > 0 || help_zart_frameek < 2;
}

// Draws a run of page text, in pieces the text drawer takes.
void help_szoveg(const char* text, int length, int x, int y, int font, int colour) {
    // One cell width serves the whole run, so each piece starts exactly done cells to the right of
    // x.
    const int cell = CharXMeret[font];
    for (int done = 0; done < length;) {
        const int n = std::min(length - done, KIIRSTR_MAX_FIELD - 1);
        const std::string piece(text + done, size_t(n));
        KiirStr(piece.c_str(), x + done * cell, y, n, font, 8, colour);
        done += n;
    }
}

// Each picture command of line l: its slot and column (bytes before it on the line outside picture commands).
template <typename F> void help_kepek_sorban(int l, F&& f) {
    // For "ab<Px>c<Py>" with both names listed, f gets columns 2 and 3: the commands themselves
    // add nothing to the column.
    if (l < 0 || l >= HelpSorSzam) return;
    int column = 0;
    for (int p = HelpTopicSor[l].SorKezdet; p < HelpOldalHossz && HelpTopicPlace[p] != '\r';) {
        if (HelpTopicPlace[p] == '<' && p + 1 < HelpOldalHossz && HelpTopicPlace[p + 1] == 'P') {
            int e = p + 2;
            while (e < HelpOldalHossz && HelpTopicPlace[e] != '>' && HelpTopicPlace[e] != '\r') ++e;
            const int slot = HelpKepSlot(HelpTopicPlace + p + 2, e - (p + 2));
            if (slot > 0) f(slot, column);
            // A command without its '>' resumes at the carriage return or the page end, which ends
            // the loop.
            p = e < HelpOldalHossz && HelpTopicPlace[e] == '>' ? e + 1 : e;
            continue;
        }
        ++column;
        ++p;
    }
}

// Must restore the same start values as the definitions above, including -1 for the subtopic and
// 10 for the bar height. State added to this screen belongs here too.
void help_reset_help_screen() {
    helpframe = 0;
    hlpKELLKINYITAS = hlpKINYITVA = hlpBECSUKAS = hlpELINDULT = false;
    HelpElottiScreen = 0;
    OldTopicSel = 0;
    SubTopicSel = SubTopicPos = -1;
    TopicActSorPtr = TopicLastSorOnScreen = 0;
    HelpCsuszkaMode = false;
    BarOldY = 0;
    BarOldH = 10;
    FSzor = 0;
    qtv_help_scroll = qtv_help_touch_last = qtv_help_mouse_touch_y = qtv_help_topic_0 = 0;
    helpf = {};
    HelpGfxCallbackHordozo1 = HelpGfxCallbackHordozo2 = HelpGfxCallbackHordozo3 = meshid();
    help_zart_frameek = 0;
}

QTV_AT_START(Legacy_RegisterReset(&help_reset_help_screen));

} // namespace

// --- Choosing ----------------------------------------------------------------------------------------------------

int HelpUtolsoKezdoSor(int n) { return std::max(n - HELP_ABLAK_SOROK, 0); }

// The order matters: TopicBetolto loads whatever TopicSel names, and the line count needs the
// loaded page. t is not checked here; the list passes indexes below MaxTopic.
void HelpValasztTopic(int t) {
    TopicSel = OldTopicSel = t;
    SubTopicSel = SubTopicPos = -1;
    TopicBetolto();
    GetNumberOfLines();
    TopicActSorPtr = 0;
    HelpPregeneralo();
}

void HelpValasztSubTopic(int j) {
    SubTopicSel = j;
    SubTopicPos = FindSubTopic(j);
    if (SubTopicPos < 0 || GetRemainingPixels(SubTopicPos) >= HELP_SUBTOPIC_MARAD) return;
    int l = HelpSorSzam - 1;
    while (l > 0 && GetRemainingPixels(l) < HELP_SUBTOPIC_MARAD) --l;
    SubTopicPos = std::max(l, 0);
}

// --- Screen family -----------------------------------------------------------------------------------------------

void Help_Belep() {
    // 1.
    IdoPauseMertAtlepesAlattVan = true;
    hlpELINDULT = hlpBECSUKAS = false;
    // 2.
    if (OldKep != SCREEN_HELP) {
        // Coming from the messages or options screen, help takes over the screen stored there as
        // its own way back, so leaving does not lead back to them. Re-entering from help itself
        // keeps the earlier target.
        HelpElottiScreen = OldKep == SCREEN_MESSAGES  ? MessagesElottiScreen
                           : OldKep == SCREEN_OPTIONS ? OptionsElottiKep
                                                      : OldKep;
    }
    // 3.
    hlpKELLKINYITAS = OldKep != SCREEN_HELP && KELLKINYITASDEFAULT;
    // With the animation, the flag set in step 1 stays true until FRISSIT_Help2 reaches MAXFRAMES.
    // Without it, the screen starts fully open and the flag is cleared here.
    if (hlpKELLKINYITAS) {
        hlpKINYITVA = false;
        helpframe = 0;
    } else {
        IdoPauseMertAtlepesAlattVan = false;
        hlpKINYITVA = true;
        helpframe = MAXFRAMES;
    }
    help_zart_frameek = 0;
    // 4.
    BarOldH = 10;
    BarOldY = 0;
    FSzor = 0;
    HelpCsuszkaMode = false;
    qtv_help_scroll = 0;
    HelpGfxCallbackHordozo1 = HelpGfxCallbackHordozo2 = HelpGfxCallbackHordozo3 = meshid();
    AktBrushok = HelpBrushok;
    TopicSel = 0;
    // 5.
    HelpReadIndex();
    // 6.
    TopicSel = OldTopicSel;
    SubTopicSel = SubTopicPos = -1;
    TopicBetolto();
    GetNumberOfLines();
    TopicActSorPtr = 0;
    HelpPregeneralo();
    // 7.
    InitFaderDesignStruktura(&helpf);
    Help3DInit();
}

// The directories are filled in before loadtexture, which gets only a bare file name. The null
// boxes made at the end are removed by hlpRemoveNullBoxes in Help_Kilep.
void Help3DInit() {
    FreeMainXVB();
    CreateMainXVB();
    std::snprintf(VectorDir, sizeof VectorDir, "%s", "vector/design/screen/");
    std::snprintf(TextureDir, sizeof TextureDir, "%s", "textures/design/screen/");
    fadertexture = loadtexture("dt.bmp", 0);
    InitHatterFader();
    GFX_ScreenView();
    GFX_ScreenNullBoxes(help_carriers, help_callbacks);
}

void hlpRemoveNullBoxes() { GFX_ScreenRemoveNullBoxes(help_carriers); }

// Does not return until the closing animation is over, or the program is stopping. When the screen
// was entered without the opening animation, the loop is skipped and only the flags and null boxes
// are cleared.
void Help_Kilep() {
    IdoPauseMertAtlepesAlattVan = true;
    if (hlpKELLKINYITAS) {
        const int32_t next = AktKep;
        // FRISSIT_Help2 returns early on any other screen, so without this helpframe would not
        // fall and the loop would not end. The real target is put back after the loop.
        AktKep = SCREEN_HELP;
        hlpBECSUKAS = true;
        help_zart_frameek = 0;
        const bool forced = ForceUpdateFrame;
        ForceUpdateFrame = true;
        while (help_bezaras_megy()) {
            // Sampled before the update, so the pass that brings helpframe to 0 is not counted.
            // Starting at 5 with one update a pass, it goes 2.4, 0, and then two more passes run.
            const bool at_zero = helpframe <= 0;
            UpdateFrame();
            FRISSITES();
            if (at_zero) ++help_zart_frameek;
        }
        ForceUpdateFrame = forced;
        AktKep = next;
    }
    hlpBECSUKAS = false;
    hlpKINYITVA = false;
    IdoPauseMertAtlepesAlattVan = false;
    hlpRemoveNullBoxes();
}

// A zone's number is its place in the table plus one. Help_Main relies on 4 for the slider and 6
// for leaving, so inserting or removing an entry breaks it. Zones 4 and 6 repeat the rectangles of
// panels 1 and 3 in HelpGfx2D_1.
void Help_MouseInit() {
    MouseSzovegSzam = 6;
    MouseHanyasIkonKep = 0;
    struct zone_t {
        int x, y, w, h;
        bool once;
    };
    static constexpr zone_t zones[6] = {{610, 45, 27, 23, false},  {610, 409, 27, 23, false},
                                        {19, 47, 131, 354, false}, {612, 46, 16, 386, false},
                                        {171, 46, 426, 382, true}, {24, 401, 122, 25, true}};
    for (int n = 1; n <= 6; ++n) {
        const zone_t& z = zones[n - 1];
        Mouse_Szoveg_Set(n, 0, z.x, z.y, z.w, z.h, GetString(1, 1, n), z.once, 1);
    }
    // Switched off but still in the table, which keeps the numbers of the other zones in place.
    Mouse_Szoveg_Off(1);
    Mouse_Szoveg_Off(2);
}

void Help_MouseInit2() {}

void Help_Main() {
    const int zone = AktIkon2;
    if (zone == 4) {
        // Marks the mouse as held, which makes the list ignore presses and hovering.
        Mouse_Megfogva = true;
        if (Mouse_Lenyom) HelpCsuszkaMode = true;
        SubTopicSel = -1;
        if (HelpCsuszkaMode) {
            const int n = HelpSorSzam;
            if (n > HELP_ABLAK_SOROK) {
                const int b = 367 - 13212 / n;
                const int first = ((Mouse_y - (13212 / n) / 2 - 66) * (n - HELP_ABLAK_SOROK) + b / 2) / b;
                TopicActSorPtr = std::clamp(first, 0, n - HELP_ABLAK_SOROK);
            } else {
                TopicActSorPtr = 0;
            }
        }
    }
    if (zone == 6) OptionsRequestScreen(HelpElottiScreen);
}

// Tests the real pointer, clamped to 640 by 480, against a rectangle in the shared zone table. The
// left and top edges count as inside, the right and bottom ones do not.
bool qtv_scroll_check() {
    const int x = std::clamp(int(qtv_get_real_mouse_x()), 0, 639);
    const int y = std::clamp(int(qtv_get_real_mouse_y()), 0, 479);
    const MouseSzovegTipus& z = MouseSzoveg[5 + 30];
    return x >= z.x && x < z.x + z.szelesseg && y >= z.y && y < z.y + z.magassag;
}

void FRISSIT_Help2() {
    if (AktKep != SCREEN_HELP) return;
    // 1. The finger drag on the page.
    const bool touch = qtv_get_touch_state();
    // Starts only when the touch is new in this update and lies on the page; a finger sliding in
    // from elsewhere does not take hold.
    if (!qtv_help_scroll && touch && !qtv_help_touch_last && qtv_scroll_check()) {
        qtv_help_scroll = 1;
        qtv_help_mouse_touch_y = qtv_get_real_mouse_y();
        qtv_help_topic_0 = TopicActSorPtr;
        HelpCsuszkaMode = true;
        SubTopicSel = -1;
    }
    if (!touch && qtv_help_scroll) {
        qtv_help_scroll = 0;
        HelpCsuszkaMode = false;
    }
    if (qtv_help_scroll) {
        const int moved = (qtv_help_mouse_touch_y - int(qtv_get_real_mouse_y())) / 10;
        TopicActSorPtr = std::clamp(qtv_help_topic_0 + moved, 0, HelpUtolsoKezdoSor(HelpSorSzam));
    }
    // Stored after the test above, which needs the previous update's value.
    qtv_help_touch_last = touch;
    // 2.
    FaderDesignFrissito(&helpf);
    // 3, 4.
    if (hlpKELLKINYITAS && !hlpBECSUKAS && hlpELINDULT && !hlpKINYITVA) {
        // Waits for hlpELINDULT, so the animation does not advance before the first draw.
        helpframe += 2;
        if (helpframe >= MAXFRAMES) {
            helpframe = MAXFRAMES;
            hlpKINYITVA = true;
            IdoPauseMertAtlepesAlattVan = false;
        }
    }
    if (hlpKELLKINYITAS && hlpBECSUKAS) helpframe = std::max(helpframe - 2.6f, 0.0f);
}

// --- Drawing -----------------------------------------------------------------------------------------------------

void GFX_Help() {
    hlpELINDULT = true;
    if (Mouse_Felenged) HelpCsuszkaMode = false;
    GFX_DateMoneyScrollFade();
    // Darkens the background while opening: halfway a is 64 and each colour component 191; fully
    // open they are 128 and 127.
    const int a = std::clamp(int(128 * helpframe / MAXFRAMES), 0, 128);
    Copy3hatterkep(53, help_argb(255, 255 - a, 255 - a, 255 - a));
    Update3D(nullptr, nullptr, 0);
    if (!GLOBALKELLDESIGN || hlpBECSUKAS) return;
    const float f = help_f();
    const int b1 = int(100 + 155 * (1 - f)), b2 = int(30 + 225 * (1 - f));
    struct keret_t {
        int panel, x, y, w, h;
    };
    const keret_t keretek[2] = {{0, TextBoxX, TextBoxY, TextBoxW, TextBoxH}, {2, TopicBoxX, TopicBoxY, TopicBoxW, TopicBoxH}};
    for (const keret_t& k : keretek) {
        const float c = helpf.fenyesseg[k.panel];
        // Keeps only the fraction, so the band runs from 0 towards 1 and starts again: ido 1.0
        // gives 0.8.
        const float band = helpf.ido * 1.8f - std::floor(helpf.ido * 1.8f);
        FadeKerettelKerekitDesign(k.x, k.y, k.w, k.h, 0, int(54 * c), int(90 * c), b1, 0, int(90 * c), int(130 * c),
                                  b2, band, 1.0f, 0);
        if (helpf.hover[k.panel] != 0)
            FadeKerettelKerekitDesign(k.x, k.y, k.w, k.h, 0, int(54 * c), int(90 * c), b1, 0, int(90 * c),
                                      int(130 * c), b2, 1 - helpf.hover[k.panel], 1.0f, helpf.hovermod[k.panel]);
    }
}

void HelpGfx2D_1() {
    const float f = help_f();
    const float b1 = 100 + 155 * (1 - f), b2 = 30 + 225 * (1 - f);
    FaderHanyadikMenet = 1;
    // s selects the brightness in helpf, so a panel's number must stay matched to its rectangle.
    // The slider bar is drawn last, over panel 1.
    auto panel = [&](int s, int x, int y, int w, int h) {
        const float c = helpf.fenyesseg[s];
        KirakFader(s, &helpf, float(x), float(y), float(w), float(h), 20, 54 * c, 100 * c, b1, 0, 90 * c, 130 * c, b2,
                   false, 0.005f, 0.005f);
    };
    panel(0, TextBoxX, TextBoxY, TextBoxW, TextBoxH);
    if (f > 0.2f) panel(1, 612, 46, 16, 386);
    panel(2, TopicBoxX, TopicBoxY, TopicBoxW, TopicBoxH);
    panel(3, 24, 401, 122, 25);
    HelpPutCsuszkaFader();
}

void HelpPutCsuszkaFader() {
    const int n = HelpSorSzam, s = TopicActSorPtr;
    // 1.
    int h = 387, y = 0;
    if (n > HELP_ABLAK_SOROK) {
        // The bar shrinks as the page grows: 100 lines give 139 pixels and a travel of 248. At the
        // last allowed start y is 248, so the bar ends exactly at 387. A page that fits the window
        // keeps the full height and y 0.
        h = 13932 / n;
        y = s * (387 - h) / (n - HELP_ABLAK_SOROK);
    }
    // 2.
    BarOldH += std::clamp(h - BarOldH, -20, 20);
    // A drag lets the bar move up to 135 pixels a draw so it keeps up with the pointer; otherwise
    // it glides by 15. The height changes by at most 20, so from 10 to 139 takes seven draws.
    const int step = HelpCsuszkaMode ? 135 : 15;
    BarOldY += std::clamp(y - BarOldY, -step, step);
    // 3.
    FSzor = HelpCsuszkaMode ? std::min(FSzor + 0.1f, 1.0f) : std::max(FSzor - 0.1f, 0.0f);
    // 4.
    const int top = BarOldY + Barky;
    // Height and position approach their targets separately, so the bar can briefly reach too low.
    // With top 400 and height 80 it is cut to 57. The cut value is stored, and the next draw
    // continues from it.
    if (top + BarOldH - 4 > 453) BarOldH = 457 - top;
    // 5.
    const float f = help_f();
    // The drag highlight, 0 to 12, builds up or fades over about ten draws.
    const int g = int(12 * FSzor);
    FadeKerettelKerekit(613, top, 14, BarOldH - 3, 20 + g, 54 + g, 100 + g, int(100 + 155 * (1 - f)) - g, 90 + g,
                        130 + g, 200 + g, int(30 + 225 * (1 - f)), false, 0, 0, 0, 0);
}

void HelpGfx2D_2() {
    const float f = help_f();
    // 1.
    if (f > 0 && f < 1) {
        LaserPosX = 639;
        LaserPosY = 479;
        DrawLaser(TextBoxX, TextBoxY, TextBoxW, TextBoxH, 76, 76, 76, f);
        LaserPosX = 0;
        LaserPosY = 0;
        DrawLaser(TopicBoxX, TopicBoxY, TopicBoxW, TopicBoxH, 76, 76, 76, f);
    }
    if (f != 0) DrawSparks();
    // 2.
    if (!hlpKINYITVA || hlpBECSUKAS) return;
    // 3.
    HatarX1 = HelpX1Vagas;
    HatarY1 = HelpY1Vagas;
    HatarX2 = HelpX2Vagas;
    HatarY2 = HelpY2Vagas;
    // Both edges belong to the area, hence the + 1: 10 to 19 is 10 wide.
    HatarXm = HatarX2 - HatarX1 + 1;
    HatarYm = HatarY2 - HatarY1 + 1;
    // 4.
    KiirStr(GetString(1, 2, 1), 82, 410, 10, 2, 3, 2);
    // 5. The list and its clicks.
    int y = TopicKezdY;
    for (int t = 0; t < MaxTopic; ++t) {
        // Handled before the row is drawn, so the comparison with TopicSel below already sees the
        // new choice and opens its subtopics in this same pass.
        if (help_kattint(y)) HelpValasztTopic(t);
        const TopicTipus& topic = AllTopics[t];
        // The length is clamped to the array because the name has no terminator to stop at: a
        // stored 60 would copy 50 bytes.
        const std::string name(topic.TopicNev, size_t(std::clamp(int(topic.TopicNevHossz), 0, int(HELP_TOPICNEV_MERET))));
        if (t == TopicSel) {
            KiirStr(name.c_str(), TopicKezdX, y, 0, 2, 0, 2);
            y += TopicTav;
            for (int j = 0; j < topic.SubTopicSzam && j < HELP_SUBTOPIC_MAX; ++j) {
                if (help_kattint(y)) HelpValasztSubTopic(j);
                const SubTopicTipus& sub = topic.SubTopicok[j];
                const std::string sub_name(sub.SubTopicNev,
                                           size_t(std::clamp(int(sub.SubTopicNevHossz), 0, int(HELP_SUBTOPICNEV_MERET))));
                KiirStr(sub_name.c_str(), SubTopicKezdX, y, 0, 2, 0, j == SubTopicSel || help_folotte(y) ? 37 : 1);
                y += SubTopicTav;
            }
        } else {
            KiirStr(name.c_str(), TopicKezdX, y, 0, 2, 0, help_folotte(y) ? 2 : 34);
            y += TopicTav;
        }
    }
    // 6. The page.
    if (TopicSel >= 0 && TopicSel < MaxTopic) {
        if (SubTopicSel >= 0 && SubTopicPos >= 0) TopicActSorPtr = SubTopicPos;
        TopicActSorPtr = std::clamp(int(TopicActSorPtr), 0, std::max(HelpSorSzam - 1, 0));
        const int first = TopicActSorPtr;
        // Commands above the first visible line are not read in this pass, so the colour and font
        // they set come from the line table.
        HelpAktSzin = HelpTopicSor[first].SorSzin;
        HelpAktFont = HelpTopicSor[first].SorFont;
        int sor_y = TopicTextKezdY, line = first, drawn = 0;
        // TopicMaxLines is compared with a pixel position, not a number of lines. The last counted
        // line is not drawn, so an empty page, which counts as one line, shows nothing.
        while (sor_y < TopicMaxLines && line < HelpSorSzam - 1) {
            int pos = HelpTopicSor[line].SorKezdet, column = 0;
            while (pos < HelpOldalHossz && HelpTopicPlace[pos] != '\r') {
                // FindCommand sets the colour, font and command length; the skip must follow
                // directly because it uses that length. Commands add nothing to column.
                if (FindCommand(pos)) {
                    pos += HelpParancsAtugras(pos);
                    continue;
                }
                // A '<' that starts no command is text.
                const int run = HelpTopicPlace[pos] == '<' ? 1 + FindSorVege(pos + 1) : FindSorVege(pos);
                // Read anew for each run, since a command earlier on the line may have changed it.
                const int font = help_font(HelpAktFont);
                help_szoveg(HelpTopicPlace + pos, run, HelpTextX + column * CharXMeret[font], sor_y, font, HelpAktSzin);
                column += run;
                pos += run;
            }
            ++drawn;
            sor_y += HELP_SOR_KOZ + CharYMeret[help_font(HelpAktFont)];
            ++line;
        }
        // HelpKirakOnScreenPictures uses this count as its range, so it must be set before that
        // call.
        TopicLastSorOnScreen = drawn;
        // 7.
        HelpKirakPrevPictures(first);
        HelpKirakOnScreenPictures(first);
    }
    // 8.
    ModifyViewPort();
}

void HelpGfx2D_3() {}

void HelpKirakPrevPictures(int first) {
    int d = 0;
    for (int i = std::min(first, HelpSorSzam) - 1; i >= 0; --i) {
        d += HelpTopicSor[i].SorMagassag;
        if (!HelpTopicSor[i].SorKep) continue;
        const int cell = CharXMeret[help_font(HelpTopicSor[i].SorFont)];
        help_kepek_sorban(i, [&](int slot, int column) {
            if (d < GetKepYSize(slot)) KepToScreen(slot, HelpTextX + column * cell, TopicTextKezdY - d);
        });
    }
}

void HelpKirakOnScreenPictures(int first) {
    int y = TopicTextKezdY;
    for (int i = first; i < first + TopicLastSorOnScreen && i < HelpSorSzam; ++i) {
        // The first line sits at the top of the text, so heights are added only from the second
        // line on, before that line's pictures are placed.
        if (i > first) y += HelpTopicSor[i].SorMagassag;
        if (!HelpTopicSor[i].SorKep) continue;
        const int cell = CharXMeret[help_font(HelpTopicSor[i].SorFont)];
        help_kepek_sorban(i, [&](int slot, int column) { KepToScreen(slot, HelpTextX + column * cell, y); });
    }
}

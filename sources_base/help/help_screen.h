// The help browser (screen 1): over a darkened capture of the screen before, translucent panels cut in by lasers
// hold the topic list with the selected topic's subtopics, the selected page with its colours, fonts and pictures,
// a slider and a back button. The player chooses a topic or a subtopic, scrolls with the slider or a finger drag
// on the page, and leaves with the back button. The page comes from help_files. Legacy thread.
#pragma once

#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>

// --- Layout (logical 640 x 480) --------------------------------------------------------------------------------

constexpr int TopicKezdX = 30, TopicKezdY = 60;
constexpr int TopicCharH = 7, TopicSorKoz = 8;
constexpr int TopicTav = TopicCharH + TopicSorKoz, SubTopicTav = TopicCharH + TopicSorKoz;
constexpr int SubTopicKezdX = TopicKezdX + 8;
constexpr int TopicTextKezdY = 55;
constexpr int TopicMaxLines = 415;
constexpr int HelpTextX = 178;
constexpr int TextBoxX = 170, TextBoxY = 46, TextBoxW = 426, TextBoxH = 385;
constexpr int TopicBoxX = 19, TopicBoxY = 47, TopicBoxW = 131, TopicBoxH = 383;
constexpr int HelpX1Vagas = 178, HelpY1Vagas = 48, HelpX2Vagas = 596, HelpY2Vagas = 429;
constexpr int Barky = 47;
constexpr int MAXFRAMES = 100;
// Lines a page shows at a time; a page of n lines scrolls from line 0 to n - 36.
constexpr int HELP_ABLAK_SOROK = 36;
// Pixels of text a subtopic keeps below its first line.
constexpr int HELP_SUBTOPIC_MARAD = 383;

// --- Screen state ----------------------------------------------------------------------------------------------

extern float helpframe;
extern bool hlpKELLKINYITAS, hlpKINYITVA, hlpBECSUKAS, hlpELINDULT;
extern int32_t HelpElottiScreen;
extern int32_t OldTopicSel;  // the topic chosen last; kept between visits
extern int32_t SubTopicSel, SubTopicPos;
extern int32_t TopicActSorPtr, TopicLastSorOnScreen;
extern bool HelpCsuszkaMode;
extern int32_t BarOldY, BarOldH;
extern float FSzor;
extern int32_t qtv_help_scroll, qtv_help_touch_last, qtv_help_mouse_touch_y, qtv_help_topic_0;
extern faderstruktura helpf;
extern meshid HelpGfxCallbackHordozo1, HelpGfxCallbackHordozo2, HelpGfxCallbackHordozo3;

// --- Screen family ---------------------------------------------------------------------------------------------

void Help_Belep();
// With the animation, runs frames itself until two are drawn closed (also ends when the game is quitting).
void Help_Kilep();
void Help_Main();
void Help_MouseInit();
void Help_MouseInit2();
void GFX_Help();
void FRISSIT_Help2();
void Help3DInit();
void HelpGfx2D_1();
void HelpGfx2D_2();
void HelpGfx2D_3();
void HelpPutCsuszkaFader();
void HelpKirakPrevPictures(int first);
void HelpKirakOnScreenPictures(int first);
bool qtv_scroll_check();
void hlpRemoveNullBoxes();

// Chooses topic t (its page loaded, counted, laid out, shown from line 0) or subtopic j of the selected topic
// (the page placed at its mark, keeping 383 pixels of text below): what a click on the list does.
void HelpValasztTopic(int t);
void HelpValasztSubTopic(int j);
// The last line a page of n lines may start the window at.
int HelpUtolsoKezdoSor(int n);

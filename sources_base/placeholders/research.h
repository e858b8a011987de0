// Stand-in for the research screen (screen 4) until its issue lands: the calls the legacy runtime makes, recorded in
// the call log.
#pragma once

void Research_Belep();
void Research_Kilep();
void Research_Main();
void Research_MouseInit();
void Research_MouseInit2();
void FRISSIT_Research2();

#include <cstdint>

// Production prices, planet capacity and the equipment-slot rules are the real ones (design_rules).
#include "sources_base/design_rules.h"

// The second race preference of each invention (races 0 to 8), used for automatic tank designs; all 0 in the
// stand-in.
extern uint8_t Talalmanyok2[193][9];

// The research rules, commands and the screen's saved state are the real ones (research).
#include "sources_base/research.h"

// The screen's invention information texts are loaded; recorded.
void LoadTalalmanyInfok();
// The urgent button shows pressed, or released; recorded.
void SetDoubleTexture();
void DoubleGombFelenged();
// Model file name of each invention (entry n - 1 for invention n, null for none); the stand-in names only the four
// space bases (77 to 80), which the space battle shows.
extern const char* const TTeruletek[192];

// --- What the screen chrome uses ---------------------------------------------------------------------------------
// Shows the invention on the research screen; recorded with the invention.
void ResearchAtvaltTalalmanyra(int invention);

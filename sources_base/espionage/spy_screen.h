// The espionage screen (screen 7): the local empire's spies on a ring of up to twelve figures that turns in front
// of an opened dossier, the current spy's face on a page that turns over whenever the current spy changes, the
// dossier of the current spy, the right panel with the spy's state, the set-up of a new mission or a spy report,
// and the pick lists for the mission, the target empire and the targets.
//
// Flow and input (entry, exit, the sub-tick, the zones, keys, pick lists and the orders, which leave as commands
// 71 to 76 of the current turn) live in spy_screen.cpp; the scene (ring, dossier, page, lights, picking) and the
// 2D layers (panels, pick lists and report pages) in spy_view.cpp. The screen changes no spy record itself and
// draws from no rules stream for what it only shows. Legacy thread.
#pragma once

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/espionage/spy_trade_defaults.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/inter_records.h"

#include <cstdint>
#include <string>

struct textureDescriptor_;

// --- Scene and states
// ---------------------------------------------------------------------------------------------


extern int32_t AktKem, AktKemKep, SpyOldKem, SpyOldMe, RaalltKem;
extern bool spyKELLKINYITAS, spyKINYITVA, spyBECSUKAS, spyELINDULT;
extern float spyframe, spyAtfordulas, spyAtvaneFordulva;
extern int32_t spyFrameValtozo;
extern float spykeringeto, spywireframe;
extern double SpyPalastRotation;
extern float ElfordulasiSebesseg, spyKiirSzinSzorzo;
extern int32_t KemNevVillogtato;
extern bool KemNevVillogtatoDir;
extern char SpyAnimNeve[50];
extern bool ElsoCiklus;

// The scene handles, KepernyonKemek, KemFejNevek and the two label tables are the defaults' (spy_trade_defaults.h).

extern Hang Spy_Hangok[3];
// The names the screen gives its sound table when it is entered.
extern const char* const spy_sound_names[3];
extern const char* const KemTexturaNevek[16];
extern textureDescriptor_* KemTexturaDescriptorok[16];
extern const char* const Spy_Status_Texturak[35];
extern textureDescriptor_* Spy_Status_Descriptorok[35];
extern const char* const Spy_Status_Vectorok[12];


void Spy_Belep();
void Spy_Kilep();
void Spying3DInit();
void Spying3DUpdate();
void FRISSIT_Spy2();
// Fills the places with the shown spies in slot order; answers their number.
int KigyujtKemek();
// The place of slot after a fresh KigyujtKemek, -1 when none.
int KikeresKem(int slot);
void KemekFeliratai();
void MakeAnimName();
void SpyInitNewMission();
void SpyDeleteNewMission();
void BeallitKemekAtlatszosaga();
// The place a press picks among those under the pointer: the nearest (greatest depth value); none when that
// lies at -880 or deeper. And what a pick of a place does (current spy, lights, the new-mission panel).
int SpyLegkozelebbiHely(const float (&cz)[12], const bool (&talalt)[12]);
void SpyValasztHelyet(int place);
void KozelitAktKemre();
void SpyRarakFeny();
void spyLeszedFeny(int place);
void LeszedFenyMindegyikrol();
void RarakKemekTexturai();
void FrissitSpyingAnim();
void spyOldalsoFenyekBe();
void spyMozgatMainFenyek();
// Transparency with t below 0.0001 raised to 0.000001 and above 0.9 lowered to 0.9999999.
void spySetObjTransparencyH(meshid* h, float t);

// --- Input
// -------------------------------------------------------------------------------------------------------

extern bool SpyNewMissionMode;
extern int32_t SpyNewMissionKuldetes, SpyNewMissionCelFaj, SpyNewMissionCel, SpyNewMissionCel2;
extern int32_t SpyNewMissionIdo, SpyNewMissionAr, SpyNewMissionEsely1, SpyNewMissionEsely2;
extern bool SpyKellEselySzamolas;
// A mission order of the local player is on its way (the receipt of command 73 clears it).
extern bool SpyEppKuldetesElkuldeseAlattVan;
extern int32_t SpyBeszolasMi, SpyBeszolasKemBackup;

extern bool SpyNewKuldetesMode, SpyNewRaceMode;
extern int32_t SpyNewTargetMode, SpyAreYouSureToKillMode;
extern int32_t spySelectX, spySelectY, spySelectChr, spySelectChrY, spySelectSz, spySelectMa, spySelected;

void Spy_MouseInit();
void Spy_MouseInit2();
void Spy_Main();
void SpyKeyboardHandler(int key, int second, bool down);
// Shows the oldest queued report when the screen can take it.
void SpyEsemenyEllenoriz();

// The list a target kind 1 to 5 offers for the chosen target empire, in order (kinds 1 to 4 start with the
// any-target entry 0); its columns and rows per column as the screen lays them out.
int SpyCelLista(int kind, int32_t* out, int max);
void SpyCelListaMeret(int kind, int entries, int32_t& columns, int32_t& rows);
// The report's repeat condition (the repeat zone and its plate).
bool SpyIsmetelhetoBeszolas();
// Recomputes duration, price and the two chances of the panel's choice; leaves every rules stream as it was.
void SpySzamolEselyek();
// The fate sent for a decision 1 to 4 about the caught spy slot of empire owner, and the report kind it gives;
// the escape try draws on a stream seeded from the local generator, never on the rules' streams.
int SpyDontes(int choice, int owner, int slot, int& kind);

// --- Drawing
// -----------------------------------------------------------------------------------------------------

extern KemTipus* SpyKem;

void GFX_Spy();
void SpyGfx2D_1();
void SpyGfx2D_2();
void SpyGfx2D_3();
// The report page of the shown report and its answer plates.
void SpyBeszolasOldal();
void SpyBeszolasGombok();
// The two lines a kidnap report writes (the second empty when the joined text fits in 27 characters).
void SpyEmberrablasSorok(const std::string& a, const std::string& b, std::string& sor1, std::string& sor2);
// Days left shown for a number of time units (50 a day, rounded up).
int SpyHatraNap(int32_t units);
// The chance shown for the two chances: the product over 100 with "%", else "---".
std::string SpyEselySzoveg(int32_t esely1, int32_t esely2);
// The other empire's name in a report of kinds 18 and 19 (the Hungarian rule) and of the other kinds.
std::string SpyMasikBirodalom(int kind, int empire);

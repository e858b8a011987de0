// The diplomacy screen's menus and texts: the 66 menu records with the lists that depend on the selected
// empire and the world, their layout, drawing and hit test in two passes, the amount pickers, the texts of
// offered and demanded items, and the lookup of paragraphs in the three text files with their placeholders.
// Legacy thread; nothing here changes the world.
#pragma once

#include <cstdint>
#include <vector>

enum : int {
    DIP_MENU_DARAB = 66,    // menu records 0 to 65
    DIP_MENUPONT_MAX = 110, // entries of one menu
    DIP_SZOVEG_SOROK = 5,   // lines of a text block
    DIP_SZOVEG_HOSSZ = 100, // bytes of a line with the terminator
    MenukKezdX = 25,
    MenukKezdY = 371,
    MenuMaxSorokO = 37, // rows of a column
    MenuOszlopKoz = 5,
};

struct MenupontTipus {
    char Szoveg[52];
    int32_t Kod;     // the topic, planet, invention, empire, amount index or descriptor the entry stands for
    int32_t Almenu;  // the menu the entry opens, -1 none
    uint8_t Tiltott; // drawn disabled and never chosen (special offers only)
};

struct MenuTipus {
    MenupontTipus Pontok[DIP_MENUPONT_MAX];
    int32_t Hany; // -1: the list is not available
    int32_t SzinFolotte, SzinAlap, Font, X, Y;
    int32_t Kivalasztott; // the entry highlighted this frame, -1 none
    int32_t Kijelolt;     // the entry that stays chosen, -1 none
    int32_t Sorkoz, Nyitva;
};

struct KirakoTombTipus {
    char Sorok[DIP_SZOVEG_SOROK][DIP_SZOVEG_HOSSZ];
    int32_t Hany;
};

extern MenuTipus Menuk[DIP_MENU_DARAB];
extern int32_t ActFomenu, ActFomenuSzam, ActMenu, Almenuksel, Almenuksel0, Exchangemode;
extern int32_t MenuMelyikMenet; // 1 layout and hit test, 2 text
extern int32_t MenuKirakottak[10], MenuHanyVan;
extern int32_t MoneyToSend;
extern char MoneyString[20];
extern int32_t Predata1, Predata2, Predata3, Predata4;
extern char UjParameterSzoveg1[100], UjParameterSzoveg2[100], ParameterSzoveg2[100];
extern int32_t ViszonyOverrider1, ViszonyOverrider2; // console overrides, -1 off
extern int32_t SzinallitoDesignTablazat[10];         // the fade-in steps of the screen's text lines
extern bool LenyomasraVarni;                         // menus open again only on a new press of the button

extern KirakoTombTipus KeszAjanlat, dipUzenetSzoveg, ValaszSzoveg, ViszontValaszSzoveg,
    ViszontValaszraValaszSzoveg;
extern const char* const DiplomaciaFilenevek[4];
extern std::vector<char>
    DiplomaciaFilePufferek[4]; // the file and 50 zero bytes; empty while the screen is closed
extern int32_t DiplomaciaFilePufferMeretek[4];

void InitFomenuTipus(int menu, int open, int count);
void InitAlmenuTipus(int menu, int open);
void InitAlmenuk(int menu);
void FeltoltMenupontokPre();
void FeltoltMenupontok(bool unused = false);
void FeltoltMenupontokExchangeModePre(bool unused = false);
void FeltoltMenupontokExchangeMode();
void FeltoltMenupontokSpecials();

// The layout of a menu: columns, rows of a full column, line height and column width. Applies the bottom rule
// to Y.
struct MenuElrendezes {
    int oszlopok, sorok, sormagassag, oszlopszel;
};
MenuElrendezes MenuElrendez(int menu);
// Places menu m beside its parent.
void Igazitmenu(int menu, int parent);
int KirakMenu(int menu);
bool Menufolottvan(int menu);
void KirakEsInit(int menu);
// A let-go over a sum of the gift list beyond the treasury (drawn greyed, never chosen) says so on the error line.
void Diplomacy_GiftBeyondTreasuryLetGo();
void KirakFomenuAlpont(int main, int sub);

int GetKnownPlanets(int empire);
void Kiszamolmoney();
void Kiszamolmoney2();
void Kiszamolmoney3();
void GetMoneyString(int amount, char* out, int size);
void GetParameterSzoveg(int empire, int kind, int type1, int value1, int type2, int value2);
void GetDemandMenuSzoveg();
void GetPredata34();

// Fills the block from text file slot 0 to 3. mood and variant are -1 when absent, pick -1 or 0 to 10000.
void GetSzoveg(int file, KirakoTombTipus& block, int kind, int topic, int mood, int variant,
               const char* text1, const char* text2, const char* text3, bool fallback, int pick);
// Reads the four text files into their slots (a missing file gives 50 zero bytes); frees them.
void Diplomacy_LoadTexts();
void Diplomacy_FreeTexts();

// The built-in name tables: their English defaults and their localisation from the text table.
#include "sources_base/world/texts_builtin.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstring>
#include <iterator>

// Holds the shared name strings and keeps them filled through one descriptor list, `tables`, which
// ties each string array to its English defaults and its place in the text table. set_defaults
// writes the defaults at program start, LocaliseBuiltinTexts later overwrites the same rows with
// GetString results, and BuiltinTextDefaults walks the same list to export the defaults with their
// numbers, so the three agree on which entry feeds which row. Localising has to run once the text
// table is ready. It also fills the name fields of Tervek0 and Talalmanyok0, which have no
// defaults here.
CString Faj_Nev[15];
CString Faj_Nev_Tobbes[15];
CString Birodalom_Nev[19];
CString Rang_Nev[21];
CString KemKuldetes_Nev[27];
CString KemStatusz_Nev[5];
CString KemBeszolas_Szoveg[6];
CString KemCsaladtag_Nev[6];
CString KemMitortentAFellazadtBolygoval_Szoveg[5];
CString Pod_Nev[10];
CString DesignTorlesValasztasNev[4];
CString DesignModifyOkValasztasNev[3];
CString Epulet_Terulet_Nev[5];
CString FastResearch_Terulet_Nev[4];
CString Problemak_Nev[20];
CString Moral_Nev[10];
CString Felszin_Nev[9];
CString EcoState_Nev[5];
CString AdoMertek_Nev[8];
CString AutoBuild_Nev[11];
CString BolygoPrioritas_Nev[4];
CString RemoveSpaceBase_Nev[2];
CString StarmapRopIkon_Nev[19];
CString MoneyTerulet_Nev[6];
CString MoneyTerulet_MouseNev[6];
CString SpyAreYouSure_Nev[3];
CString OptionsAreYouSure_Nev[3];
// These four are single strings, not arrays; the list reaches them through their address, as a
// table of one row.
CString Gazdagsag_Nev;
CString FajBolygoViszony_Nev;
CString AlapFlottaNev;
CString MiFoFlottaNev;
CString Taskbar_Names[14];

namespace {

// Position decides meaning: element 0 lands in row 1, because the table starts at first_row 1, and
// element 13 in row 14. The size checks below catch a missing or extra name but not two swapped
// ones.
const char* const Faj_Nev_Default[] = {"-Solarian", "-Antari",   "-Shinari", "-Iberon",    "-Kra'hen",
                                       "-Godan",    "-Cheblon",  "-Toluen",  "-Trader",    "-Pirate",
                                       "-Zaul",     "-Pyridian", "-Cha'karg", "-Shape changer"};
const char* const Faj_Nev_Tobbes_Default[] = {"-Solarians", "-Antarii",   "-Shinaries", "-Iberons",   "-Kra'hens",
                                              "-Godans",    "-Cheblons",  "-Toulens",   "-Traders",   "-Pirates",
                                              "-Zauls",     "-Pyridians", "-Cha'kargs", "-Shape changers"};
const char* const Birodalom_Nev_Default[] = {
    "-Solarian Federation", "-Antarian Empire", "-Shinari Republic", "-Iberon Empire",  "-Kra'hen Empire",
    "-Godan Kingdom",       "-Cheblon Clans",   "-Toluen Empire",    "-Traders",        "-United Pirates",
    "-Kul Hunters",         "-Pyridian Empire", "-Cha'karg Empire",  "-Shape changers", "-Aminit Kingdom",
    "-Allied Zaulians",     "-The Fist Tribe",  "-Independent"};
const char* const Rang_Nev_Default[] = {"-Level 1",  "-Level 2",  "-Level 3",  "-Level 4",  "-Level 5",
                                        "-Level 6",  "-Level 7",  "-Level 8",  "-Level 9",  "-Level 10",
                                        "-Level 11", "-Level 12", "-Level 13", "-Level 14", "-Level 15",
                                        "-Level 16", "-Level 17", "-Level 18", "-Level 19", "-Level 20"};
// Element i names mission i + 1, so "-Training" is mission 1 and "-Roruz 13" is mission 26.
// Missions 20 and 25 share the text "-Snoop around", so a mission cannot be found back from its
// name.
const char* const KemKuldetes_Nev_Default[] = {"-Training",
                                               "-Acquire empire info",
                                               "-Acquire planet info",
                                               "-Acquire invention info",
                                               "-Steal credits",
                                               "-Sabotage: building",
                                               "-Sabotage: ship",
                                               "-Steal invention",
                                               "-Incite revolt",
                                               "-Hunt for enemy spies",
                                               "-Kidnap",
                                               "-Assasinate Leader",
                                               "-Counter intelligence",
                                               "-Roruz 1",
                                               "-Locate Prof. Kovacs",
                                               "-Meet unknown agent",
                                               "-Find Bloody Hand sect",
                                               "-Exterminate terrorists",
                                               "-Search for crystal",
                                               "-Snoop around",
                                               "-Find assassin",
                                               "-Acquire hostages info.",
                                               "-Sabotage: radar",
                                               "-Sabotage: self-destruct",
                                               "-Snoop around",
                                               "-Roruz 13"};
const char* const KemStatusz_Nev_Default[] = {"-Ready", "-Wounded", "-xx on mission", "-MIA"};
// Rows 1 to 3 (died, kidnapped, wounded) follow the order of outcomes 1 to 3 in
// KemBeszolasTipus::MitSzolBe. Rows 4 and 5 tell a successful mission from a failed one.
const char* const KemBeszolas_Szoveg_Default[] = {"-Died !!!", "-Kidnapped !!!", "-Wounded !!!",
                                                  "-Mission successful!", "-The mission was a failure"};
const char* const KemCsaladtag_Nev_Default[] = {"-wife", "-relative", "-mother in law", "-cat", "-parrot"};
const char* const KemMitortentAFellazadtBolygoval_Szoveg_Default[] = {
    "-Planet joined your empire", "-Planet became independent", "-Planet joined someone else",
    "-Morale has got worse!"};
const char* const Pod_Nev_Default[] = {"-Lasers",      "-Guns",          "-Bombs + Missiles",
                                       "-Communication", "-Shields",     "-Hyperdrives",
                                       "-Tank turrets 1", "-Tank turrets 2", "-Tank specials"};
const char* const DesignTorlesValasztasNev_Default[] = {
    "-Sell units. Price: - $", "-Upgrade. Cost: - $",
    "-You haven't got enough money to rebuild your units. Credits needed: - $",
    "-You cannot sell this ship(s) because you haven't got enough room for tanks"};
const char* const DesignModifyOkValasztasNev_Default[] = {
    "-I want to modify the design but rebuild my ships/tanks later",
    "-I want to rebuild all of the ships/tanks. The price:", "-Not enough money for the modification. It would cost:"};
const char* const Epulet_Terulet_Nev_Default[] = {"-CIVILIAN", "-INDUSTRIAL", "-MILITARY", "-COMMERCIAL"};
const char* const FastResearch_Terulet_Nev_Default[] = {"-SPACESHIPS", "-BUILDINGS", "-TANKS"};
// Problem numbers start at 0 here, so element i is row i and there is no blank leading row.
const char* const Problemak_Nev_Default[] = {"-MORALE",
                                             "-Electricity",
                                             "-Food",
                                             "-Living space",
                                             "-Hospital needed",
                                             "--unkanelkuliseg",
                                             "-Family member captured",
                                             "--resh water needed",
                                             "--ekeharcos mozgalom",
                                             "--ul alacsony kereskedelem",
                                             "-Recreational facilities ",
                                             "-Fear of self-destruct bld",
                                             "-Colony hub needed",
                                             "-Stadium needed",
                                             "--ear from enemy",
                                             "--ear from meteors",
                                             "-Criminals",
                                             "--ire protection",
                                             "-Environment contamination",
                                             "-High taxes"};
const char* const Moral_Nev_Default[] = {"-Rebellion", "-Rebelling", "-Very low", "-Low",       "-Neutral",
                                         "-Normal",    "-Good",      "-High",     "-Very high", "-Super!"};
const char* const Felszin_Nev_Default[] = {"-Forests", "-Rocky",     "-Desert", "-Volcanic",
                                           "-Grass",   "-Mars like", "-Icy",    "-Barren"};
const char* const EcoState_Nev_Default[] = {"-Industry", "-Agriculture", "-Financial", "-Science"};
const char* const AdoMertek_Nev_Default[] = {"-None", "-Very low",  "-Low",       "-Moderate",
                                             "-High", "-Very high", "-Demanding", "-Oppressive"};
// Row 0 is a real choice, "-None", which is why this table starts at row 0 and has 11 defaults for
// 11 rows.
const char* const AutoBuild_Nev_Default[] = {"-None",        "-Civilian",        "-Production",     "-Technological",
                                             "-Military",    "-Ship production", "-Tank production", "-Spy centres",
                                             "-Trade",       "-Military 2",      "-Military 3"};
const char* const BolygoPrioritas_Nev_Default[] = {"-Zero", "-Low", "-Normal", "-High"};
// The only default with two placeholders. Its "%s" and then "%d" are what the "sd" in its table
// entry stands for; changing one means changing the other and the code that formats the text.
const char* const RemoveSpaceBase_Nev_Default[] = {"-Sell %s. Credits: $%d"};
const char* const StarmapRopIkon_Nev_Default[] = {"-Transfer tanks",
                                                  "-Production",
                                                  "-Redirect to other planet (or right click on the target planet)",
                                                  "-Planet surface",
                                                  "-Deploy satellite ($3000)",
                                                  "-Deploy spy satellite ($6000)",
                                                  "-Terraform planet",
                                                  "-Colonize planet",
                                                  "-Tank info",
                                                  "--ove",
                                                  "--ttack",
                                                  "--top",
                                                  "-Split fleet",
                                                  "-Join fleets",
                                                  "-See more information",
                                                  "-Alert captain to virus",
                                                  "-Deploy wormhole",
                                                  "-Use novabomb on planet"};
const char* const MoneyTerulet_Nev_Default[] = {"-Lower limit", "-Production", "-Auto build",
                                                "-Research",    "-::Spying",   "-::Upgrade"};
// Runs parallel to MoneyTerulet_Nev_Default: the same index is the same money area in both, for
// example 3 is research. Reorder or extend the two together.
const char* const MoneyTerulet_MouseNev_Default[] = {"-Set lowest limit of automatically spendable money",
                                                     "-Set production money",
                                                     "-Set auto build money",
                                                     "-Set research money",
                                                     "-:: Set spying money",
                                                     "-:: Set upgrade money"};
// Row 0 is the question, row 1 the yes answer and row 2 the no answer; OptionsAreYouSure_Nev has
// the same layout.
const char* const SpyAreYouSure_Nev_Default[] = {"-Are you sure to fire your spy?", "-Yes", "-No"};
const char* const OptionsAreYouSure_Nev_Default[] = {"-Are you sure to quit game?", "-Yes", "-No"};
const char* const Gazdagsag_Nev_Default[] = {"-production"};
const char* const FajBolygoViszony_Nev_Default[] = {"-pop grow"};
const char* const AlapFlottaNev_Default[] = {"-Fleet"};
const char* const MiFoFlottaNev_Default[] = {"-%s fleet"};
const char* const Taskbar_Names_Default[] = {"-HELP",        "-STARMAP",  "-COLONY",       "-RESEARCH", "-DESIGN",
                                             "-DIPLOMACY",   "-SPYING",   "-TRADE",        "-INFORMATION",
                                             "-MESSAGE",     "-SPACE BATTLE", "-GROUND BATTLE", "-OPTIONS"};

// One table: its rows from first_row on take the defaults and then the text-table entries (section, group,
// first_item on). format names the placeholders a format text must keep ("s", "sd"), null for plain texts.
struct builtin_table {
    // Points at the first element of a global array, or at a lone CString; the descriptor does not
    // own it.
    CString* rows;
    // 1 where row 0 is kept blank because numbering starts at 1, otherwise 0. Default i always
    // goes to row first_row + i.
    int first_row;
    const char* const* defaults;
    int count;
    // Default i has the text-table entry (section, group, first_item + i). Groups are shared by
    // several tables, so the item ranges must not overlap: Rang_Nev takes items 1 to 20 of group 2
    // and KemKuldetes_Nev goes on from 21 to 46.
    int section, group, first_item;
    const char* format;
};

// Finds the defaults by pasting _Default to the array's name and takes the count from their
// number, so neither can be mistyped in the list. TABLE(Moral_Nev, 0, 17, 4, 41, nullptr) gives 10
// rows fed from items 41 to 50 of group 4.
#define TABLE(name, first_row, section, group, first_item, format)                                             \
    builtin_table {                                                                                            \
        name, first_row, name##_Default, int(std::size(name##_Default)), section, group, first_item, format    \
    }
// The address of the string serves as a one-row array, with first_row 0 and a count of 1, so the
// loops need no special case for single strings.
#define SINGLE(name, section, group, item, format)                                                             \
    builtin_table { &name, 0, name##_Default, 1, section, group, item, format }

// In the order the start-up loader replaces them.
const builtin_table tables[] = {
    TABLE(Faj_Nev, 1, 17, 1, 6, nullptr),
    TABLE(Faj_Nev_Tobbes, 1, 17, 1, 20, nullptr),
    TABLE(Birodalom_Nev, 1, 17, 1, 34, nullptr),
    TABLE(Rang_Nev, 1, 17, 2, 1, nullptr),
    TABLE(KemKuldetes_Nev, 1, 17, 2, 21, nullptr),
    TABLE(KemStatusz_Nev, 1, 17, 3, 1, nullptr),
    TABLE(KemBeszolas_Szoveg, 1, 17, 3, 5, nullptr),
    TABLE(KemCsaladtag_Nev, 1, 17, 3, 10, nullptr),
    TABLE(KemMitortentAFellazadtBolygoval_Szoveg, 1, 17, 3, 15, nullptr),
    TABLE(Pod_Nev, 1, 17, 3, 19, nullptr),
    TABLE(DesignTorlesValasztasNev, 0, 17, 3, 28, nullptr),
    TABLE(DesignModifyOkValasztasNev, 0, 17, 3, 32, nullptr),
    TABLE(Epulet_Terulet_Nev, 1, 17, 3, 35, nullptr),
    TABLE(FastResearch_Terulet_Nev, 1, 17, 3, 39, nullptr),
    TABLE(Problemak_Nev, 0, 17, 4, 21, nullptr),
    TABLE(Moral_Nev, 0, 17, 4, 41, nullptr),
    TABLE(Felszin_Nev, 1, 17, 5, 1, nullptr),
    TABLE(EcoState_Nev, 1, 17, 5, 9, nullptr),
    TABLE(AdoMertek_Nev, 0, 17, 5, 22, nullptr),
    TABLE(AutoBuild_Nev, 0, 17, 5, 30, nullptr),
    TABLE(BolygoPrioritas_Nev, 0, 17, 5, 41, nullptr),
    TABLE(RemoveSpaceBase_Nev, 1, 17, 5, 45, "sd"),
    TABLE(StarmapRopIkon_Nev, 1, 17, 6, 1, nullptr),
    TABLE(MoneyTerulet_Nev, 0, 17, 6, 31, nullptr),
    TABLE(MoneyTerulet_MouseNev, 0, 17, 6, 37, nullptr),
    TABLE(SpyAreYouSure_Nev, 0, 17, 6, 43, nullptr),
    TABLE(OptionsAreYouSure_Nev, 0, 17, 6, 46, nullptr),
    SINGLE(Gazdagsag_Nev, 17, 5, 20, nullptr),
    SINGLE(FajBolygoViszony_Nev, 17, 5, 21, nullptr),
    SINGLE(AlapFlottaNev, 17, 5, 46, nullptr),
    SINGLE(MiFoFlottaNev, 17, 5, 47, "s"),
    TABLE(Taskbar_Names, 1, 18, 6, 1, nullptr),
};

#undef TABLE
#undef SINGLE

// Each table spans exactly its rows.
static_assert(std::size(Faj_Nev) == 1 + std::size(Faj_Nev_Default));
// A "1 +" in these checks means that row 0 is the blank one, and it has to agree with the
// first_row given in `tables`. The compiler does not compare the two: first_row 1 on an array
// without the spare row would make the loops write one element past its end.
static_assert(std::size(Faj_Nev_Tobbes) == 1 + std::size(Faj_Nev_Tobbes_Default));
static_assert(std::size(Birodalom_Nev) == 1 + std::size(Birodalom_Nev_Default));
static_assert(std::size(Rang_Nev) == 1 + std::size(Rang_Nev_Default));
static_assert(std::size(KemKuldetes_Nev) == 1 + std::size(KemKuldetes_Nev_Default));
static_assert(std::size(KemStatusz_Nev) == 1 + std::size(KemStatusz_Nev_Default));
static_assert(std::size(KemBeszolas_Szoveg) == 1 + std::size(KemBeszolas_Szoveg_Default));
static_assert(std::size(KemCsaladtag_Nev) == 1 + std::size(KemCsaladtag_Nev_Default));
static_assert(std::size(KemMitortentAFellazadtBolygoval_Szoveg) ==
              1 + std::size(KemMitortentAFellazadtBolygoval_Szoveg_Default));
static_assert(std::size(Pod_Nev) == 1 + std::size(Pod_Nev_Default));
// No "1 +" here, since this table starts at row 0: four defaults fill rows 0 to 3.
static_assert(std::size(DesignTorlesValasztasNev) == std::size(DesignTorlesValasztasNev_Default));
static_assert(std::size(DesignModifyOkValasztasNev) == std::size(DesignModifyOkValasztasNev_Default));
static_assert(std::size(Epulet_Terulet_Nev) == 1 + std::size(Epulet_Terulet_Nev_Default));
static_assert(std::size(FastResearch_Terulet_Nev) == 1 + std::size(FastResearch_Terulet_Nev_Default));
static_assert(std::size(Problemak_Nev) == std::size(Problemak_Nev_Default));
static_assert(std::size(Moral_Nev) == std::size(Moral_Nev_Default));
static_assert(std::size(Felszin_Nev) == 1 + std::size(Felszin_Nev_Default));
static_assert(std::size(EcoState_Nev) == 1 + std::size(EcoState_Nev_Default));
static_assert(std::size(AdoMertek_Nev) == std::size(AdoMertek_Nev_Default));
static_assert(std::size(AutoBuild_Nev) == std::size(AutoBuild_Nev_Default));
static_assert(std::size(BolygoPrioritas_Nev) == std::size(BolygoPrioritas_Nev_Default));
static_assert(std::size(RemoveSpaceBase_Nev) == 1 + std::size(RemoveSpaceBase_Nev_Default));
static_assert(std::size(StarmapRopIkon_Nev) == 1 + std::size(StarmapRopIkon_Nev_Default));
static_assert(std::size(MoneyTerulet_Nev) == std::size(MoneyTerulet_Nev_Default));
static_assert(std::size(MoneyTerulet_MouseNev) == std::size(MoneyTerulet_MouseNev_Default));
static_assert(std::size(SpyAreYouSure_Nev) == std::size(SpyAreYouSure_Nev_Default));
static_assert(std::size(OptionsAreYouSure_Nev) == std::size(OptionsAreYouSure_Nev_Default));
static_assert(std::size(Taskbar_Names) == 1 + std::size(Taskbar_Names_Default));

// True when every conversion of the text is a plain one of the expected kinds, in their order; fewer are
// allowed (surplus arguments are ignored), "%%" is a percent sign. Flags, widths, precisions, positions and
// length modifiers are refused.
bool format_fits(const char* text, const char* expected) {
    // With "sd" expected, "%s costs %d" and "%s" fit, while "%d for %s" fails at its first
    // conversion and "%5d" fails because '5' is not an expected letter. An empty text has no
    // conversion and fits.
    for (const char* p = text; *p; ++p) {
        if (*p != '%') continue;
        // Moves on to the character after the percent sign. For "%%" the loop then steps past the
        // second sign, so it is not taken as the start of a new conversion.
        ++p;
        if (*p == '%') continue;
        // Also refuses a conversion beyond the expected ones, and a lone "%" at the end of the
        // text. In that last case p is on the terminator, and returning here keeps the loop from
        // stepping beyond it.
        if (*expected == 0 || *p != *expected) return false;
        ++expected;
    }
    // What is left in expected does not matter: a text that drops its last placeholders still
    // passes.
    return true;
}

// Writes every row of every listed table, so it can run again at any time. After a run the English
// defaults are back, and localised texts return only with another LocaliseBuiltinTexts.
void set_defaults() {
    for (const builtin_table& table : tables) {
        // Clears the unused row 0 of the tables that start at 1. Localising never touches that
        // row, so an index of 0 reads an empty name there.
        for (int row = 0; row < table.first_row; ++row) table.rows[row].Empty();
        for (int i = 0; i < table.count; ++i) table.rows[table.first_row + i] = table.defaults[i];
    }
}

// The tables hold their defaults from program start, before any other start-up code reads them.
QTV_AT_START(set_defaults(), Legacy_RegisterReset(&set_defaults));

// The text cut to max characters into a name field of size bytes (max < size), terminated.
void copy_name_texts_builtin(char* field, size_t size, const CString& text, int max) {
    // The smallest of text length, max and size - 1 wins, so the copy never reads beyond the text
    // and leaves room for the terminator. A 25-character text with max 20 gives n = 20 when the
    // field is large enough.
    const size_t n = std::min<size_t>(size_t(std::min(text.GetLength(), max)), size - 1);
    std::memcpy(field, static_cast<const char*>(text), n);
    // Zeroes the whole rest of the field, at least one byte, and not just the terminator, so no
    // end of a longer earlier name stays behind in the record.
    std::memset(field + n, 0, size - n);
}

} // namespace

// Lists the defaults in the order of `tables`, then by row. The text pointers refer to string
// literals, so they stay valid for the whole run and must not be freed.
std::vector<builtin_text_t> BuiltinTextDefaults() {
    std::vector<builtin_text_t> texts;
    for (const builtin_table& table : tables)
        for (int i = 0; i < table.count; ++i)
            texts.push_back({table.section, table.group, table.first_item + i, table.defaults[i]});
    return texts;
}

// Rows are replaced in place, so a text pointer taken from one of these strings before the call
// should not be kept across it. The names of designs and inventions are written after the tables.
void LocaliseBuiltinTexts() {
    for (const builtin_table& table : tables) {
        for (int i = 0; i < table.count; ++i) {
            CString text = GetString(table.section, table.group, table.first_item + i);
            // The screens hand these texts to printf: a translation with other placeholders would read
            // arguments that are not there.
            if (table.format && !format_fits(text, table.format)) {
                // The default is passed as an argument and not as the format, so its own "%s" and
                // "%d" are printed as they are.
                SDL_Log("LocaliseBuiltinTexts: text %d %d %d does not keep the placeholders of \"%s\"; the default "
                        "is kept",
                        table.section, table.group, table.first_item + i, table.defaults[i]);
                // The default goes in with its leading minus sign, which shows on screen that this
                // text was not localised.
                text = table.defaults[i];
            }
            // The row offset and the item offset differ: for KemKuldetes_Nev, i = 0 reads item 21
            // and fills row 1.
            table.rows[table.first_row + i] = text;
        }
    }

    // The template designs 0 to 46 and the inventions.
    for (int d = 0; d <= 46; ++d)
        copy_name_texts_builtin(Tervek0[d].tNev, sizeof Tervek0[d].tNev, GetString(17, 7, d + 1), 20);
    // Invention 0 takes the same entry as template design 0, but is cut to 16 characters instead
    // of 20.
    copy_name_texts_builtin(Talalmanyok0[0].rNev, sizeof Talalmanyok0[0].rNev, GetString(17, 7, 1), 16);
    // Inventions are spread over four groups of 48 items, both counted from n - 1: n = 48 reads
    // group 8 item 48, n = 49 reads group 9 item 1, and n = 192 reads group 11 item 48.
    for (int n = 1; n <= 192; ++n)
        copy_name_texts_builtin(Talalmanyok0[n].rNev, sizeof Talalmanyok0[n].rNev,
                                GetString(17, 8 + (n - 1) / 48, (n - 1) % 48 + 1), 16);
}

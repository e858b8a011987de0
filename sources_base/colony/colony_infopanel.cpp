// The colony screen's selection box; see the header.
#include "sources_base/colony/colony_infopanel.h"

#include "sources_base/colony/colony_screen.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int COLINFO_RENAME_ENTRY = 31; // the planet's renaming on the colony screen
constexpr int COLINFO_HOSPITAL = 6, COLINFO_POLICE = 7;
// While the planet carries this mark, building types 6 and 7 show a fixed yield in place of the
// computed one.
constexpr int COLINFO_FREE_SERVICE_MARK = -8540;

CString colinfo_text(int item) { return GetString(3, 2, item); }

// Standard and title styles.
void colinfo_text_at(const char* text, int x, int y, int field) { KiirStrAlap(text, x, y, field, 1, 12, 35); }
void colinfo_title_at(const char* text, int x, int y, int colour) { KiirStrAlap(text, x, y, 19, 2, 12, colour); }

// An invention's name (its field need not end in a zero).
std::string colinfo_invention(int n) {
    // n is not checked here and must be a valid index of Talalmanyok.
    const char* name = Talalmanyok[n].rNev;
    return std::string(name, strnlen(name, sizeof Talalmanyok[n].rNev));
}

// Draws one of three states: working, with load and yield; finished but not active; or under
// construction, with a progress stripe. Nothing is drawn for a slot or type out of range. Slots
// count from 1, and Epuletek is indexed by the planet number itself, unlike Warfare.
void colinfo_building(int slot, int x, int y) {
    if (AktPlanet < 1 || AktPlanet > 200 || !Epuletek[AktPlanet] || slot < 1 || slot > HanyEpuletLefoglalva[AktPlanet])
        return;
    const EpuletTipus& b = Epuletek[AktPlanet][slot];
    if (b.eTipus < 1 || b.eTipus > 55) return;
    const EpuletLeiroTipus& t = EpuletekLeiro[b.eTipus];
    const int n = t.Talalmany;
    std::string name = colinfo_invention(n);
    // MaffiaNev is used from entry 1: invention 82 takes entry 1 and 144 takes entry 63.
    if ((b.buildingState & eMaffia) && n >= 82 && n <= 144) name = (const char*)MaffiaNev[n - 81];
    colinfo_title_at(name.c_str(), x, y + 3, 34);
    // eDamage counts the damage taken, so the stripe shows the rest: 100 HP with 30 damage gives
    // 70 of 100.
    DrawHpStripe(t.HP - b.eDamage, t.HP, x + 48, y + 24, 50, 255);
    colinfo_text_at(colinfo_text(11), x, y + 24, 19);
    const int k = t.KimenetTipus;
    if (b.buildingState & eAktiv) {
        const CString label = colinfo_text(12);
        std::string shown(label);
        // The figure brings its own percent sign, so the one ending the label is not drawn; label
        // keeps its full length, which places the figure below.
        if (!shown.empty() && shown.back() == '%') shown.pop_back();
        KiirStrAlap(shown.c_str(), x, y + 15, 0, 1, 12, 35);
        // 256 stands for full work: 128 gives 50, and 255 is rounded down to 99, so it does not
        // get the colour of 100.
        const int e = b.eMennyireMukodik * 100 / 256;
        KiirStr((std::to_string(e) + "%").c_str(), x + 6 * label.GetLength(), y + 15, 4, 1, 14, e == 100 ? 35 : 6);
        if (k > 0) {
            const CString yield = colinfo_text(13);
            colinfo_text_at(yield, x, y + 33, 15);
            // Widened to long long before the first product, and divided last so that no fraction
            // is lost early: 10 * 100 * 128 / 256 = 500.
            long long v = (long long)t.Termeles * b.eModosito * b.eMennyireMukodik / 256;
            // Output kind 3 is scaled by the planet's percentage: 500 at 150 gives 750.
            if (k == 3) v = v * GetBolygoGazdagsag(AktPlanet) / 100;
            // The fixed figures come last, so they replace the result however well the building
            // works.
            if (b.eTipus == COLINFO_HOSPITAL && BolygoInfoIs(AktPlanet, COLINFO_FREE_SERVICE_MARK)) v = 5000;
            if (b.eTipus == COLINFO_POLICE && BolygoInfoIs(AktPlanet, COLINFO_FREE_SERVICE_MARK)) v = 7000;
            char out[32];
            // The output kind itself is written as a character code before the number; the test
            // for k > 0 keeps a zero from ending the string at once.
            std::snprintf(out, sizeof out, "%c%lld", char(k), v);
            KiirStrAlap(out, x + 6 * yield.GetLength(), y + 32, 7, 2, 12, 35);
        }
    } else if (b.eEpIdo == 0) {
        colinfo_text_at(colinfo_text(14), x, y + 15, 19);
        if (k > 0) colinfo_text_at(colinfo_text(15), x, y + 33, 19);
    } else {
        colinfo_text_at(colinfo_text(16), x, y + 15, 19);
        colinfo_text_at(colinfo_text(17), x, y + 33, 19);
        // The remaining time counts in fiftieths of EpitesiIdo's unit: with EpitesiIdo 20 and
        // eEpIdo 500 the stripe shows 20 - 10 = 10 of 20.
        DrawHpStripe(t.EpitesiIdo - b.eEpIdo / 50, t.EpitesiIdo, x + 48, y + 33, 50, 255);
    }
}

// Null when the side, its design table or the design number is not valid; designs count from 1.
// Callers have to cope with a unit without a design.
const TervTipus* colinfo_design(const WF_Tank& u) {
    const int side = u.GetSide();
    if (side < 1 || side > 18 || !Tervek[side] || u.terv < 1 || u.terv > OsszHanyTerv[side]) return nullptr;
    return &Tervek[side][u.terv];
}

const char* colinfo_empire(int side) { return side >= 1 && side <= 18 ? (const char*)Birodalom_Nev[side] : ""; }

void colinfo_weapon(const WF& field, int x, int y) {
    int n = 0;
    field.GiveOneTankWeaponName(&n);
    // 0 means there is no weapon to name, and the line is left out.
    if (n > 0 && n < 193) KiirStrAlap(colinfo_invention(n).c_str(), x, y + 42, 20, 1, 12, 35);
}

// A turret gets a fixed title, a transporter the names of what its design carries, and other units
// their design's name and mode. Health is drawn for each of them, range and equipment only for
// those that are not transporters.
void colinfo_one_unit(const WF& field, const WF_Tank& u, int x, int y) {
    // Each empire has its own text colour, 16 to 33 for sides 1 to 18.
    const int c = 15 + u.GetSide();
    const TervTipus* d = colinfo_design(u);
    // The carrier kinds a transporter's design has: colonisers, terraformers, fighters, space bases.
    const bool carriers[4] = {d && d->tKolonizalo, d && d->tTerraformalo, d && d->tVadasz, d && d->tUrbazis};
    const bool transporter = !(u.tankflags & TF_TURRET) && (carriers[0] || carriers[1] || carriers[2] || carriers[3]);
    if (u.tankflags & TF_TURRET) {
        colinfo_title_at(colinfo_text(18), x, y + 3, c);
    } else if (transporter) {
        for (int k = 0; k < 4; ++k)
            if (carriers[k]) colinfo_title_at(colinfo_text(19 + k), x, y + 3, c);
    } else {
        if (d) colinfo_title_at(std::string(d->tNev, strnlen(d->tNev, sizeof d->tNev)).c_str(), x, y + 3, c);
        // The mode stands at a fixed place on the screen, not relative to x and y.
        if (u.mode >= 0 && u.mode <= 4) KiirStrAlap(colinfo_text(23 + u.mode), 9, 465, 7, 1, 13, 1);
    }
    KiirStrAlap(colinfo_empire(u.GetSide()), x, y + 15, 19, 1, 12, c);
    colinfo_text_at(colinfo_text(28), x, y + 24, 15);
    int hp = 0;
    // Members below 0 count as 0, so they take nothing from the others: 50, -10 and 30 give 80.
    for (int h : u.hp) hp += h > 0 ? h : 0;
    DrawHpStripe(hp, u.fullhp * u.GetGroupSize(), x + 48, y + 24, 50, 255);
    if (!transporter) {
        const int r = int(u.GetFireRange());
        // A range of 1 is shown as 0.
        colinfo_text_at(InfoFormaz(colinfo_text(29), {r == 1 ? 0 : r}).c_str(), x, y + 33, 19);
        // Mines left to lay, air strikes left, repair per step.
        const struct {
            bool carried;
            int figure;
        } equipment[3] = {{(u.weaponkinds & WF_WeaponBit[2]) != 0, u.minesleft},
                          {(u.weaponkinds & (WF_WeaponBit[12] | WF_WeaponBit[13])) != 0, u.minelayers},
                          {u.regen != 0, u.regen}};
        for (int k = 0; k < 3; ++k)
            if (equipment[k].carried)
                colinfo_text_at(InfoFormaz(colinfo_text(30 + k), {equipment[k].figure}).c_str(), x + 64, y + 33, 19);
    }
    colinfo_weapon(field, x, y);
}

} // namespace

// First closes a renaming that the box would cover, then draws by ColonyInfoMod: 2 for the
// selected building, 1 for ground units. Units split again into a single turret, shown as its
// building, a single unit, and a group, for which only the count, the first unit's empire and one
// weapon name appear.
void ColonyKisInfo(int x, int y) {
    if (IOMode && IOAzonosito == COLINFO_RENAME_ENTRY && (ColonyInfoMod == 1 || ColonyInfoMod == 2)) {
        if (IOString && IOMaxLen > 0) {
            // Limited by the entry's length and by the backup buffer, less one byte; IOString
            // needs room for n + 1 characters.
            const size_t n = std::min(size_t(IOMaxLen), sizeof IOStringBackup - 1);
            // The backup goes back before the entry closes, so the half-typed name is dropped.
            std::memcpy(IOString, IOStringBackup, n);
            IOString[n] = 0;
        }
        IOMode = false;
    }
    if (ColonyInfoMod == 2) {
        if (AktEpulet > 0) colinfo_building(AktEpulet, x, y);
        return;
    }
    if (ColonyInfoMod != 1 || AktPlanet < 1 || AktPlanet > 200) return;
    const WF& field = Warfare[AktPlanet - 1];
    const int first = field.GetSelected(0);
    const WF_Tank* u = field.Unit(first);
    if (u && field.OnlyOneFortressSelected()) {
        colinfo_building(u->building, x, y);
        // The turret stays the selection; with AktEpulet at 0, GetAktEpulet finds the building
        // through the selected unit.
        AktEpulet = 0;
        return;
    }
    const int selected = field.GetSelNum();
    if (selected == 1 && u) {
        colinfo_one_unit(field, *u, x, y);
        return;
    }
    colinfo_text_at(InfoFormaz(colinfo_text(33), {selected}).c_str(), x, y + 6, 19);
    // With nothing selected there may be no unit, and the empire line is left out.
    if (u) KiirStrAlap(colinfo_empire(u->GetSide()), x, y + 15, 19, 1, 12, 15 + u->GetSide());
    int n = 0;
    field.GiveOneTankWeaponName(&n);
    // A number out of range falls back to entry 0, whereas colinfo_weapon draws nothing then.
    if (n < 0 || n >= 193) n = 0;
    KiirStrAlap(colinfo_invention(n).c_str(), x, y + 42, 20, 1, 12, 35);
}

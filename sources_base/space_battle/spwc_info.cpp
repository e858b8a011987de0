// The shown battle's information texts: the small box at the lower left (the selected unit or group, or the
// battle's overview with the fighters' slider) and the large panel of the info view with its background. The
// figures come from the information pass; the captions from the text table (section 11, group 1), whose format
// entries are checked before use.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The formats the program falls back on when a text file's entry would not take its arguments.
const char* info_alapformatum(int entry) {
    // These must themselves pass the check in SpwInfoFormaz, which tries them as its second
    // attempt. An entry without a fallback gives an empty text.
    switch (entry) {
    case 5: return "%d units";
    case 11: return "Strength: %d %s";
    case 13: return "%d guns";
    case 14: return "Strength: %d";
    default: return "";
    }
}

// One conversion of a format: flags, width and precision, then its letter; null when it is not one that printf
// takes safely from our arguments.
const char* info_konverzio(const char* p, char* betu) {
    // p stands on the percent sign. Length modifiers and a star width are not skipped: "%ld"
    // reports 'l' and "%*d" reports '*', both of which the caller refuses.
    const char* q = p + 1;
    while (*q && std::strchr("-+ #0", *q)) ++q;
    while (*q >= '0' && *q <= '9') ++q;
    if (*q == '.') {
        ++q;
        while (*q >= '0' && *q <= '9') ++q;
    }
    // The format ended inside the conversion; betu is left untouched.
    if (!*q) return nullptr;
    *betu = *q;
    // Points at the letter itself, so the conversion is the span from p to this pointer inclusive.
    return q;
}

std::string info_szoveg(int entry) { return std::string(static_cast<const char*>(GetString(11, 1, entry))); }

// The rank entry for an average experience.
int info_rangbejegyzes(int atlag) { return atlag <= 3 ? 6 : atlag <= 15 ? 7 : atlag <= 29 ? 8 : atlag <= 49 ? 9 : 10; }

// The rank text of the selection as the information pass left it; empty for a foreign selection.
std::string info_rang(const SpwC& s) {
    // This also protects the divisions below from a zero count.
    if (s.infoSajat <= 0 || s.infoKijeloltHajok <= 0) return "";
    // Tested as a fraction because integer division rounds toward zero: a sum of -1 over 2 ships
    // would become 0 and earn the lowest rank instead of the dash.
    if (float(s.infoTapasztalat) / float(s.infoKijeloltHajok) < 0) return "-";
    return info_szoveg(info_rangbejegyzes(s.infoTapasztalat / s.infoKijeloltHajok));
}

// Out-of-range numbers give an empty text, so callers can pass a record's value unchecked.
const char* info_talalmany(int i) { return i >= 0 && i < 193 ? Talalmanyok[i].rNev : ""; }

const char* info_birodalom(int e) { return e >= 0 && e <= 18 ? static_cast<const char*>(Birodalom_Nev[e]) : ""; }

// The design of a ship record (from its owner at creation), or null.
const TervTipus* info_terv(const urhajotipus& h) {
    // The order of the tests matters: the owner has to be in range before it may index Tervek and
    // OsszHanyTerv. Designs count from 1.
    const int e = h.eredetiTulaj;
    if (e < 1 || e > 18 || !Tervek[e] || h.terv < 1 || h.terv > OsszHanyTerv[e]) return nullptr;
    return &Tervek[e][h.terv];
}

// A first entry of 0 means no fleet ship, even when darab is above zero.
bool info_flottahajo(const urhajotipus& h) { return h.hajok && h.darab > 0 && h.hajok[0] != 0; }

// The fleet of the record's first fleet ship, or null.
const FlottaTipus* info_flotta(const urhajotipus& h) {
    // Goes from the record's first fleet ship to its row in Hajok, and from there to its fleet.
    // Both numbers count from 1 and are checked before they index a table.
    if (!h.hajok || h.darab <= 0 || !Hajok || !Flottak) return nullptr;
    const int hajo = h.hajok[0];
    if (hajo < 1 || hajo > OsszHanyHajo) return nullptr;
    const int f = Hajok[hajo].hFlotta;
    return f >= 1 && f <= OsszHanyFlotta ? &Flottak[f] : nullptr;
}

// The small box's lines below its title (one ship's design, the count or the gun): one ship's hull, the owner, the
// strength, the rank, and the hull caption with its stripe; each holds INFO_FIELD characters. The strength and the
// rank once shared a line, and the rank was cut ("Strength 500  Recru").
constexpr int INFO_FIELD = 19;
// Offsets in pixels below the box's y. The stripe shares its line with the hull caption and starts
// 44 pixels to the right of it.
constexpr int INFO_HULL_LINE = 12, INFO_OWNER_LINE = 21, INFO_STRENGTH_LINE = 29, INFO_RANK_LINE = 37,
              INFO_STRIPE_LINE = 45;

// Draws the hull left out of the full hull, so infoHp 3000 with infoSerules 750 shows 2250 of
// 3000. Both callers make sure that infoHp is above zero.
void info_sav(const SpwC& s, int x, int y) {
    const int alfa = int(255 * spacewarelfade);
    DrawHpStripe(s.infoHp - s.infoSerules, s.infoHp, x + 44, y + INFO_STRIPE_LINE, 66, alfa);
}

} // namespace

// Fills a format that comes from a text file without trusting it to printf as a whole. Each
// conversion is cut out, compared with the argument expected at that place and printed alone. One
// mismatch discards the result and the built-in format is tried; for entry 14, "Power: %s" ends up
// as "Strength: %d". A null or empty format isn't a mismatch and gives an empty text.
std::string SpwInfoFormaz(int entry, const char* format, int number, const char* text) {
    const char* f = format ? format : "";
    // Entries 5 and 13 take the count twice, 11 a number and the rank, 14 a number.
    const char* varhato = entry == 11 ? "ds" : entry == 14 ? "d" : "dd";
    // First the given format, then the fallback, and an empty text if both are refused.
    for (int probak = 0; probak < 2; ++probak) {
        std::string out;
        bool jo = true;
        size_t arg = 0;
        for (const char* p = f; *p && jo; ++p) {
            if (*p != '%') {
                out += *p;
                continue;
            }
            if (p[1] == '%') {
                out += '%';
                ++p;
                continue;
            }
            char betu = 0;
            const char* q = info_konverzio(p, &betu);
            // betu is tested first because strchr also finds the terminating zero, which would
            // make a missing letter count as a number.
            const bool szam = betu && std::strchr("diuxXo", betu);
            // Too many conversions are refused, as there is no argument left for them; too few are
            // accepted, so a format may use the count once where two are offered.
            if (!q || arg >= std::strlen(varhato) || (varhato[arg] == 'd' ? !szam : betu != 's')) {
                jo = false;
                break;
            }
            char spec[24], resz[128];
            const size_t n = std::min(size_t(q - p + 1), sizeof spec - 1);
            std::memcpy(spec, p, n);
            spec[n] = 0;
            if (varhato[arg] == 'd')
                std::snprintf(resz, sizeof resz, spec, number);
            else
                std::snprintf(resz, sizeof resz, spec, text ? text : "");
            out += resz;
            ++arg;
            // Leaves p on the conversion's letter; the loop's own step then moves past it.
            p = q;
        }
        if (jo) return out;
        f = info_alapformatum(entry);
    }
    return "";
}

// The largest of the three picks one divisor and suffix for all, so the figures can be compared at
// a glance. 12500, 3400 and 800 become 12K, 3K and 0K; with a maximum of 9999 or less they are
// printed as they are.
void SpwInfoTuzero(const int32_t ertekek[3], char out[3][16]) {
    const int32_t m = std::max({ertekek[0], ertekek[1], ertekek[2]});
    int32_t oszto = 1;
    const char* jel = "";
    if (m > 9999) {
        oszto = m < 999001 ? 1000 : 1000000;
        jel = m < 999001 ? "K" : "M";
    }
    for (int k = 0; k < 3; ++k) std::snprintf(out[k], 16, "%d%s", ertekek[k] / oszto, jel);
}

// The average falls into bands that end at 3, 15, 29 and 49, giving entries 6 to 9, and 10 above
// that. An average of 15 gives 7 and 16 gives 8.
int SpwInfoRangBejegyzes(int atlag) { return info_rangbejegyzes(atlag); }

// Draws one of three contents: a selection with ships in it, a selection of planet guns alone, or
// the battle overview when nothing is selected. A mixed selection takes the ship branch, its title
// counting both.
void SpwC::kisinfokiir(int x, int y, int f) {
    // The brightness factor is shared by the text drawing, so it is saved here and put back at the
    // end; an early return in between would leave the fade on other texts.
    const int32_t fenyesseg = KiirStrSzinSzorzo;
    KiirStrSzinSzorzo = int32_t(100 * spacewarelfade);
    const bool hajo = infoUtolso >= 0 && infoUtolso < shipSlots();
    // infoUtolso may index ships or guns, so each reading has its own range test; infoFajta tells
    // which one applies.
    const bool agyu = infoUtolso >= 0 && bolygoFegyverek && infoUtolso < std::clamp(bolygoFegyverDarab, 0, 50);
    if (infoUtolso != -1 && infoHajoDarab > 0) {
        const bool egy = infoHajoDarab + infoAgyuDarab <= 1;
        const urhajotipus* h = hajo ? &urhajok[infoUtolso] : nullptr;
        // A single ship's design and hull names are shown just for a record with a valid owner
        // that holds a fleet ship; otherwise the title stays empty.
        const bool nevvel = h && h->eredetiTulaj >= 1 && h->eredetiTulaj <= 18 && info_flottahajo(*h);
        std::string t;
        if (!egy) {
            t = SpwInfoFormaz(5, info_szoveg(5).c_str(), infoDarab, nullptr);
        } else if (nevvel) {
            const TervTipus* terv = info_terv(*h);
            t = terv ? terv->tNev : "";
        }
        KiirStrAlap(t.c_str(), x, y + 3, INFO_FIELD, 2, f + 12, 3);
        if (egy && nevvel)
            KiirStrAlap(info_talalmany(h->tervAzon), x, y + INFO_HULL_LINE, INFO_FIELD, 2, f + 12, 33);
        // Kind 2 takes the planet's owner and kind 1 the ship's owner at creation; anything else
        // falls back to empire 1.
        const int e = infoFajta == 2 ? bolygoTulaj : infoFajta == 1 && h ? h->eredetiTulaj : 1;
        KiirStrAlap(info_birodalom(e), x, y + INFO_OWNER_LINE, INFO_FIELD, 1, f + 12, 33);
        if (infoKijeloltHajok > 0 && infoHp > 0) {
            KiirStrAlap(SpwInfoFormaz(14, info_szoveg(14).c_str(), infoEro, nullptr).c_str(), x,
                        y + INFO_STRENGTH_LINE, INFO_FIELD, 1, f + 12, 33);
            const std::string r = info_rang(*this);
            if (!r.empty())
                KiirStrAlap((info_szoveg(28) + " " + r).c_str(), x, y + INFO_RANK_LINE, INFO_FIELD, 1, f + 12, 33);
            KiirStrAlap(info_szoveg(12).c_str(), x, y + INFO_STRIPE_LINE, INFO_FIELD, 1, f + 12, 33);
            info_sav(*this, x, y);
        }
    } else if (infoUtolso != -1 && infoAgyuDarab > 0 && infoFajta == 2) {
        std::string t;
        if (infoAgyuDarab + infoHajoDarab > 1) {
            t = SpwInfoFormaz(13, info_szoveg(13).c_str(), infoAgyuDarab + infoHajoDarab, nullptr);
        } else if (agyu && bolygo >= 1 && bolygo <= 200 && Epuletek[bolygo]) {
            // The gun's name is reached in steps: gun to building slot, slot to building type,
            // type to its invention. Each number is checked before it indexes the next table, and
            // a failed check leaves the title empty.
            const int slot = bolygoFegyverek[infoUtolso].building;
            if (slot >= 1 && slot <= HanyEpuletLefoglalva[bolygo]) {
                const int tipus = Epuletek[bolygo][slot].eTipus;
                if (tipus >= 1 && tipus <= 55) t = info_talalmany(EpuletekLeiro[tipus].Talalmany);
            }
        }
        KiirStrAlap(t.c_str(), x, y + 3, INFO_FIELD, 2, f + 12, 3);
        KiirStrAlap(info_birodalom(bolygoTulaj), x, y + INFO_OWNER_LINE, INFO_FIELD, 1, f + 12, 33);
        if (infoKijeloltHajok > 0 && infoHp > 0) {
            KiirStrAlap(SpwInfoFormaz(14, info_szoveg(14).c_str(), infoEro, nullptr).c_str(), x,
                        y + INFO_STRENGTH_LINE, INFO_FIELD, 1, f + 12, 33);
            KiirStrAlap(info_szoveg(15).c_str(), x, y + INFO_STRIPE_LINE, INFO_FIELD, 1, f + 12, 33);
            info_sav(*this, x, y);
        }
    } else if (infoDarab == 0) {
        // The third column appears as soon as one of its three figures is nonzero, so a battle
        // between two sides keeps two columns.
        const bool harmadik = spiegyebfirepower != 0 || spihanyegyebhajo != 0 || spihanyegyebvadasz != 0;
        const int oszlopok = harmadik ? 3 : 2;
        const int xs[3] = {x + 42, x + 66, x + 90}, szinek[3] = {41, 42, 33};
        KiirStrAlap(info_szoveg(16).c_str(), x, y + 3, INFO_FIELD, 2, f + 12, 3);
        const int32_t tuzero[3] = {spisajatfirepower, spiellensegesfirepower, spiegyebfirepower};
        char szamok[3][16];
        SpwInfoTuzero(tuzero, szamok);
        KiirStrAlap(info_szoveg(17).c_str(), x, y + 14, INFO_FIELD, 1, f + 12, 33);
        for (int k = 0; k < oszlopok; ++k) KiirStrAlap(szamok[k], xs[k], y + 14, 4, 1, f + 14, szinek[k]);
        const int32_t hajok[3] = {spihanysajathajo, spihanyellensegeshajo, spihanyegyebhajo};
        KiirStrAlap(info_szoveg(18).c_str(), x, y + 23, INFO_FIELD, 1, f + 12, 33);
        for (int k = 0; k < oszlopok; ++k) KiirIntAlap(hajok[k], xs[k], y + 23, 4, 1, f + 14, szinek[k]);
        const int32_t vadaszok[3] = {spihanysajatvadasz, spihanyellensegesvadasz, spihanyegyebvadasz};
        KiirStrAlap(info_szoveg(19).c_str(), x, y + 32, INFO_FIELD, 1, f + 12, 33);
        for (int k = 0; k < oszlopok; ++k) KiirIntAlap(vadaszok[k], xs[k], y + 32, 4, 1, f + 14, szinek[k]);
        // The setting is clamped before it is used, so the marker can't leave the 113-pixel bar
        // and the colour parts stay within 0 to 127.
        const int v = std::clamp(gfxvadaszdefendattack, 0, 100);
        // Clamped to one byte, because it is shifted into the top byte of the colour below.
        const uint32_t a = uint32_t(std::clamp(int(255 * spacewarelfade), 0, 255));
        // The bar goes from green to red as the setting rises: at 25, red is 31 and green 96.
        const uint32_t voros = uint32_t(127 * v / 100), zold = uint32_t(127 - 127 * v / 100);
        // The vertex colour's bytes are red, green, blue, alpha from the lowest.
        DDFillToScreen3dtRGB(x, y + 42, 113, 3, (a << 24) | (zold << 8) | voros, uint8_t(a), false);
        // The marker is drawn over the bar, first a block 3 pixels wide and then a 1-pixel core in
        // its middle. At a setting of 50 the core is at x + 56 and the block starts at x + 55.
        DDFillToScreen3dt(x + 113 * v / 100 - 1, y + 40, 3, 7, 2, uint8_t(a), false);
        DDFillToScreen3dt(x + 113 * v / 100, y + 41, 1, 5, 0, uint8_t(a), false);
        KiirStrAlap(info_szoveg(20).c_str(), x, y + 41, INFO_FIELD, 1, f + 12, 33);
    }
    KiirStrSzinSzorzo = fenyesseg;
}

void SpwC::nagyinfokiir(int x0, int y) {
    if (nagyInfoMod == 0) return;
    // The same shift of up to 350 pixels that nagyinfofader gives the background, so text and
    // frame slide in together.
    const int x = x0 + int((1 - infoFade) * 350);
    if (infoDarab == 0) return;
    const int32_t fenyesseg = KiirStrSzinSzorzo;
    int d = 10;
    bool elso = true;
    // Writes one caption and value pair and moves d down by a line, so rows that are left out
    // leave no gap.
    const auto sor = [&](int entry, const std::string& ertek) {
        KiirStr(info_szoveg(entry).c_str(), x + 10, y + d, elso ? 8 : 11, 3, 12, 1);
        KiirStr(ertek.c_str(), x + 98, y + d, 26, 3, 12, 33);
        elso = false;
        d += 16;
    };
    const urhajotipus* h = infoUtolso >= 0 && infoUtolso < shipSlots() ? &urhajok[infoUtolso] : nullptr;
    const bool hajo = h && infoFajta == 1 && h->hasznalt && h->eredetiTulaj >= 1 && h->eredetiTulaj <= 18;
    // These four rows need a single ship; for a group the panel starts with the hull row.
    if (infoDarab == 1 && hajo) {
        const TervTipus* terv = info_terv(*h);
        sor(21, terv ? terv->tNev : "");
        sor(22, info_talalmany(h->tervAzon));
        const FlottaTipus* flotta = info_flotta(*h);
        // Without a fleet the planet's owner stands in for the fleet's.
        sor(23, info_birodalom(flotta ? int(flotta->fTulaj) : bolygoTulaj));
        // The length is bounded by the array because a name that fills it has no terminating zero.
        sor(24, flotta ? std::string(flotta->fNev, strnlen(flotta->fNev, sizeof flotta->fNev)) : "");
    }
    char szam[48] = "";
    // The percentage is the damage taken, while the second figure is the hull left divided by 15.
    // With infoHp 3000 and infoSerules 750 this prints 25%, 150hp. At zero the row stays blank and
    // the division is avoided.
    if (infoHp != 0)
        std::snprintf(szam, sizeof szam, "%d%%, %dhp", infoSerules * 100 / infoHp, (infoHp - infoSerules) / 15);
    sor(25, szam);
    // szam still holds the hull text, so it has to be emptied when no ship is selected. A
    // selection without shields shows a dash, which also avoids dividing by zero; 100 used up of
    // 400 gives 75%.
    if (infoKijeloltHajok == 0)
        szam[0] = 0;
    else if (infoPajzs == 0)
        std::snprintf(szam, sizeof szam, "-");
    else
        std::snprintf(szam, sizeof szam, "%d%%", 100 - infoPajzsFogyott * 100 / infoPajzs);
    sor(26, szam);
    std::snprintf(szam, sizeof szam, "%d", infoEro);
    sor(27, szam);
    if (infoSajat > 0 && infoKijeloltHajok > 0) sor(28, info_rang(*this));
    if (infoHajoDarab == 1 && hajo && infoSajat > 0) {
        if (const TervTipus* terv = info_terv(*h)) {
            d += 16;
            int sorok = 0;
            // Pod slots count from 1 to at most 12, and the list stops after 10 printed rows.
            // Empty slots use up no row.
            for (int j = 1; j <= std::clamp(terv->tHanyPod, 0, 12) && sorok < 10; ++j) {
                if (terv->tPodDarab[j] == 0) continue;
                KiirStr(info_talalmany(terv->tPodTalalmany[j]), x + 10, y + d, 30, 3, 12, 1);
                KiirInt(terv->tPodDarab[j], x + 260, y + d, 3, 3, 14, 33);
                d += 16;
                ++sorok;
            }
        }
    }
    KiirStrSzinSzorzo = fenyesseg;
}

void SpwC::nagyinfofader(float g) {
    // An infoelmegy between 0 and 1 overrides the flight's progress g. Otherwise the panel opens
    // with g and closes with 1 - g: returning at g = 0.25 gives a fade of 0.75 and a shift of 87
    // pixels.
    infoFade = infoelmegy >= 0 && infoelmegy <= 1 ? infoelmegy : viewReturning ? 1 - g : g;
    FadeKerettelKerekit(319 + int((1 - infoFade) * 350), 33, 302, 326, 0, 15, 20, 60, 0, 10, 15, 30, false, 0, 0, 0,
                        0);
}

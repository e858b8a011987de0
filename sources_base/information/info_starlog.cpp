// The star log; see the header.
#include "sources_base/information/info_starlog.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

StarLogSor StarLog[STARLOG_SOROK];
int32_t StarlogHanysorfeltoltve, StarlogHanyszoveg, StarLogPointer;

namespace {

QTV_AT_START(Legacy_RegisterReset([] {
    InitializeStarLog();
    StarLogPointer = 0;
}));

void szamol() {
    if (StarlogHanysorfeltoltve < STARLOG_SOROK) ++StarlogHanysorfeltoltve;
}

// Every line moves up by one; the newest keeps its colour and loses its text.
void gorget() {
    std::memmove(&StarLog[0], &StarLog[1], (STARLOG_SOROK - 1) * sizeof StarLog[0]);
    StarLog[STARLOG_SOROK - 1].szoveg[0] = 0;
}

void beir(StarLogSor& sor, const std::string& szoveg, int szin) {
    const size_t n = szoveg.size() < sizeof sor.szoveg - 1 ? szoveg.size() : sizeof sor.szoveg - 1;
    std::memcpy(sor.szoveg, szoveg.data(), n);
    sor.szoveg[n] = 0;
    sor.szin = szin;
}

// The heading's text is localised: it may carry a number conversion for the 0 it is given, but nothing else of it
// is read as a format.
std::string fejlec() {
    const char* t = GetString(9, 3, 13);
    std::string s;
    for (; t && *t; ++t) {
        if (t[0] == '%' && t[1] == 'd') {
            s += '0';
            ++t;
        } else {
            s += *t;
        }
    }
    return s + ":";
}

std::string kifejt(const char* text, const char* p1, const char* p2) {
    std::string s;
    for (const char* t = text ? text : ""; *t; ++t) {
        if (t[0] == '#' && (t[1] == '1' || t[1] == '2')) {
            const char* p = t[1] == '1' ? p1 : p2;
            s += p ? p : "";
            ++t;
        } else {
            s += *t;
        }
    }
    return s;
}

std::vector<std::string> tordel(const std::string& s) {
    std::vector<std::string> sorok;
    const size_t L = s.size();
    for (size_t k = 0; k < L;) {
        size_t p = 0;
        for (size_t q = k + 1; q <= k + STARLOG_SZELESSEG && q <= L; ++q)
            if (q == L || s[q] == ' ') p = q;
        if (p == 0) {
            // No blank within reach: the word is cut.
            sorok.push_back(s.substr(k, STARLOG_SZELESSEG));
            k += STARLOG_SZELESSEG;
        } else if (p == L) {
            sorok.push_back(s.substr(k));
            k = L;
        } else {
            sorok.push_back(s.substr(k, p - k + 1));
            k = p + 1;
        }
    }
    return sorok;
}

} // namespace

void InitializeStarLog() {
    for (StarLogSor& sor : StarLog) sor = {};
    StarlogHanysorfeltoltve = 0;
    StarlogHanyszoveg = 0;
}

void Info_AddStarLog(const char* text, int colour, const char* param1, const char* param2) {
    const std::string fej = fejlec();
    gorget();
    szamol();
    gorget();
    szamol();
    beir(StarLog[STARLOG_SOROK - 1], fej, 1);

    std::vector<std::string> sorok = tordel(kifejt(text, param1, param2));
    // The blank line and the heading stay: of a longer entry the last lines are kept.
    constexpr size_t MAX_SOR = STARLOG_SOROK - 2;
    if (sorok.size() > MAX_SOR) sorok.erase(sorok.begin(), sorok.end() - MAX_SOR);
    const int n = int(sorok.size());
    for (int i = 0; i < n; ++i) gorget();
    for (int i = 0; i < n; ++i) {
        beir(StarLog[STARLOG_SOROK - n + i], sorok[size_t(i)], colour);
        szamol();
    }
    ++StarlogHanyszoveg;
    StarLogPointer = 0;
}

void Info_PutStarLog() {
    constexpr int LATHATO = 16, ELSO = STARLOG_SOROK - LATHATO;
    KiirStrSzinSzorzo = int32_t(infoFelfadeles);
    int hossz = STARLOG_SZELESSEG + 1; // every character of a line
    if (infoKINYITVA && infoframe >= 60) {
        KiirStrSzinSzorzo = int32_t(float(int(100 * (infoframe - 60) / 15)) * infoFelfadeles / 100);
        hossz = int(STARLOG_SZELESSEG * (infoframe - 60) / 15);
    } else if ((infoKINYITVA && Info_StarLogMode) || !Info_StarLogMode) {
        hossz = 0;
    }
    for (int l = 0; l < LATHATO && hossz > 0; ++l) {
        // The view position comes with a saved game: lines outside the log are left blank.
        const int n = ELSO - StarLogPointer + l;
        if (n < 0 || n >= STARLOG_SOROK) continue;
        const StarLogSor& sor = StarLog[n];
        if (sor.szin < 1 || sor.szin > 42) continue;
        char szoveg[sizeof sor.szoveg];
        const size_t k = std::min<size_t>(size_t(hossz), strnlen(sor.szoveg, sizeof sor.szoveg - 1));
        std::memcpy(szoveg, sor.szoveg, k);
        szoveg[k] = 0;
        if (k) KiirStr(szoveg, 410, 275 + 11 * l, 0, 2, 0, sor.szin);
    }
    KiirStrSzinSzorzo = int32_t(infoFelfadeles);
}

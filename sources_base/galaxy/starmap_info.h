// The selected planet's and fleet's text panels of the galaxy map (also drawn by the colony screen): the ranking of
// the planet's worst problems, the long planet panel of the close-up and the short five-line panel in the bottom
// left corner. What a foreign planet or fleet shows depends on the local empire's satellites and radar. Legacy
// thread, inside frame drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BolygoTipus;

// The ranking of AktPlanet's problems of this frame: entry 0 is 0, entries 1..ProblemaHanyKiirt (at most 4) the
// problem numbers, heaviest first; equal weights keep the lower number first.
extern int32_t ProblemaRendezo[20];
extern int32_t ProblemaHanyKiirt;

// Ranks the problems of AktPlanet of at least 10 % (every problem in debug mode).
void StarmapProblemaRendez();
// The long planet panel with its top left at (x, y); outside the colony screen only once the close-up's zoom
// has passed max(540, the zoom it started from).
void StarmapHosszuInfoKiir(int x, int y);
// The short panel's box on the logical screen, drawn under its text by the galaxy map's first layer.
constexpr int STARMAP_SHORT_PANEL_X = 5, STARMAP_SHORT_PANEL_Y = 423, STARMAP_SHORT_PANEL_W = 162,
              STARMAP_SHORT_PANEL_H = 52;
// The short panel of the selection at (x, y); a = 1 centres the main lines in their fields. A line longer than its
// field of 19 characters is cut into rows, and the rows stand closer so that all stay inside the box.
void StarmapRovidInfoKiir(int x, int y, int a);
// A line of a short panel (the galaxy map's, the information screen's rows): its text, font and colour, its row's
// offset from the panel's y, and where it is best cut when too long for its field (0: by the row cutter below; an
// order after its word, keeping the target's name whole).
struct StarmapPanelLine {
    std::string text;
    int font, colour, dy;
    size_t cut = 0;
};
// The characters of a short panel's field.
constexpr int STARMAP_PANEL_FIELD = 19;
// Draws the lines at (x, y + their offsets) in fields of STARMAP_PANEL_FIELD. When one is longer, every line is cut
// into rows that fit and the rows are stacked from the first line's place, closer together as needed, so that they
// end above `bottom` and every text stays whole (the field alone cut a long order or name).
void StarmapPanelLines(const std::vector<StarmapPanelLine>& lines, int x, int y, int flags, int bottom);
// A text cut into rows of at most n characters (n at least 1): after the last blank, colon or hyphen that leaves a
// row within n, else at n; the blanks at a cut are dropped. A text that fits is its one row.
std::vector<std::string> StarmapTextRows(std::string s, size_t n);
// A planet's production line of 19 characters when the design's name allows: the ship row, or the ground-unit row
// when only it builds or every other 30 ticks when both do; empty when nothing is built.
std::string StarmapGyartasSor(const BolygoTipus& b);

// The planet marks' texts ("text/infostr.txt"): one line per mark, "id code text" ended CR LF, the code "II" for a
// mark whose planet blinks on the maps and "NN" for one that does not. A story reveals a planet with its mark -id
// only when this file holds that mark, and the rules that test a story mark (a ground strike that cannot be
// avoided, a frozen population, a planet no coloniser may take) act only on a planet carrying it: so every mark
// the rules test or the stories place has its line. Our own wording.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"

#include <string>
#include <vector>

namespace datagen {

namespace {

struct mark_t {
    int id;
    bool blinks;
    const char* text;
};

constexpr mark_t planet_marks[] = {
    // The reader answers the file's first entry for no mark at all, so the first line is a filler.
    {0, false, "-"},
    // Epidemics.
    {100, true, "Epidemic: the colony is infected"},
    {101, false, "Quarantine in force"},
    // Production troubles, the larger the number the worse.
    {200, false, "Supply troubles: production down 10%"},
    {201, false, "Supply troubles: production down 15%"},
    {202, false, "Supply troubles: production down 25%"},
    {203, false, "Supply troubles: production down 35%"},
    {204, false, "Supply troubles: production down 50%"},
    // Marks the side stories leave on a planet.
    {1491, false, "Relief workers: troubles halved"},
    {1531, false, "Plants sabotaged: output cut"},
    {1551, false, "Factories retooled"},
    {1561, false, "Plants shut down"},
    {1611, false, "Improved plants: output up a third"},
    {1641, false, "Rich seams"},
    {1910, false, "Rain makers"},
    {2331, true, "Unrest: agitators at work"},
    {3120, false, "Trade boom"},
    {3130, false, "Grateful settlers"},
    {8001, false, "Settlers from the doomed world"},
    {8002, false, "Refugee camps"},
    // Story planets: revealed with these marks, which the rules test.
    {-1291, true, "Derelict research station"},
    {-1331, true, "Distress call"},
    {-1361, true, "Stranded convoy"},
    {-1381, true, "Uncharted world"},
    {-1651, true, "Strike: the factories stand still"},
    {-3081, true, "Rival outpost"},
    {-3140, true, "Embargo: no taxes reach the treasury"},
    {-8010, true, "Doomed world"},
    {-8060, true, "Infiltrated colony"},
    {-8080, true, "Fortified ground base"},
    {-8200, true, "Hidden base"},
    {-8241, true, "Guarded laboratory planet"},
    {-8340, true, "Forbidden world: no colonists"},
    {-8540, true, "Free clinics and patrols"},
    // Chapter 858: empire 5's planet to take.
    {-8580, true, "Empire 5's weak point"},
    {-8620, true, "Impregnable world"},
};

std::vector<file_t> planet_mark_files() {
    std::string file = "; Planet marks: id, II (blinks) or NN, text\r\n";
    for (const mark_t& m : planet_marks)
        file += std::to_string(m.id) + (m.blinks ? " II " : " NN ") + m.text + "\r\n";
    return {{"dataraw/text/infostr.txt", file}};
}

} // namespace

bool write_planet_marks(output_t& out) { return write_files(out, planet_mark_files()); }

} // namespace datagen

// The message line's templates ("text/uzenet.txt"): one line per template, its number in four digits, a blank, then
// the text with "%1" (and "%2") where the game puts its parameters, ended CR LF. A template the file lacks shows
// nothing, so every number the game posts has its line: a completed invention, a captured planet, a battle's
// outcome, the spies' news. Our own wording.
#include "tools/datagen/datagen.h"

#include <cstdio>
#include <string>
#include <vector>

namespace datagen {

namespace {

struct ticker_t {
    int number;
    const char* text;
};

constexpr ticker_t ticker_templates[] = {
    {2, "Research complete: %1"},
    {3, "The empire of %1 has fallen"},
    {4, "A fleet lost sight of its target"},
    {5, "%1 has been abandoned"},
    {6, "%1 attacks %2"},
    {7, "Captured technology: %1"},
    {8, "Revolt on %1!"},
    {9, "Unrest on %1"},
    {10, "A message from %1"},
    {11, "%1 has been lost"},
    {12, "%1 has been conquered"},
    {13, "A satellite over %1 was shot down"},
    {14, "Enemy fleet approaching"},
    // A space battle settled at once, one side far stronger (the options' Skip lopsided space battles).
    {15, "Lopsided battle settled at once: we won"},
    {16, "Lopsided battle settled at once: we lost"},
    {17, "Space battle won"},
    {18, "Space battle lost"},
    {19, "%1 has joined the empire"},
    {20, "Tax income last year: %1"},
    {21, "Trade income last year: %1"},
    // The landings settled at once, one side five times the other's strength: ours taken (22) or beaten (25), and
    // one on a planet of ours that took it (23) or was beaten (24).
    {22, "%1 was overrun by our troops"},
    {23, "%1 was overrun by the enemy"},
    {24, "The attack on %1 was crushed"},
    {25, "Our landing on %1 was crushed"},
    {26, "First contact: %1"},
    {100, "A spy mission has failed"},
    {101, "A spy mission has ended"},
    {102, "A new spy offers his service"},
    {103, "An enemy spy has been caught"},
    {104, "An enemy spy has been killed"},
    {105, "Spy report"},
    {106, "One of our spies has been killed"},
    {113, "A captured spy joined the enemy"},
    {130, "A spy is fit for duty again"},
    {135, "Credits stolen from our treasury"},
    {136, "Sabotage: %1 on %2 destroyed"},
    {137, "Sabotage: a ship of %1 destroyed"},
    {139, "Agitators stir up %1"},
    {140, "One of our spies was hunted down"},
    {141, "Kidnapped: %1"},
    {142, "An assassination attempt"},
};

} // namespace

std::string ticker_templates_file() {
    std::string text;
    for (const ticker_t& t : ticker_templates) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d ", t.number);
        text += number;
        text += t.text;
        text += "\r\n";
    }
    return text;
}

std::vector<int> ticker_template_numbers() {
    std::vector<int> numbers;
    for (const ticker_t& t : ticker_templates) numbers.push_back(t.number);
    return numbers;
}

bool write_ticker_texts(output_t& out) { return out.write("dataraw/text/uzenet.txt", ticker_templates_file()); }

} // namespace datagen

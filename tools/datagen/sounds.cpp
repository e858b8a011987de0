// The data generator's sounds; see the header. Every sound is drawn from a few oscillators, a seeded noise and
// envelopes, so the samples (and the encoded files) are the same every run.
#include "tools/datagen/sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace datagen {
namespace {

constexpr double two_pi = 6.283185307179586;

enum class sound_kind { click, sweep, buzz, blip, ticks, blast, whoosh, beep, music, voice };

struct recipe_t {
    sound_recipe_t file;
    sound_kind kind;
    double f0, f1; // start and end pitch (Hz); the music's root note
};

// A battle piece (minor, with a pulse), a calm one (major, slower) or a tense one (minor, no pulse).
enum music_mood { battle = 1, calm = 2, tense = 3 };

recipe_t interface_sound(const char* name, sound_kind kind, int ms, double f0, double f1) {
    return {{std::string("dataraw/sounds/") + name + ".ogg", 1, ms}, kind, f0, f1};
}

// The music track is opened by its name as it stands, not under "dataraw/" like the effects.
recipe_t music(const char* name, int mood, double root) {
    return {{std::string("mfx/") + name + ".ogg", 2, 8000}, sound_kind::music, root, double(mood)};
}

// The colony screen's sounds: building, fire, cracks, birds by day and night, crickets, frogs, the winds of each
// surface, the rain and the thunder (names as the tables ask for them, lower case).
std::vector<recipe_t> with_colony_sounds(std::vector<recipe_t> table) {
    const auto add = [&](const std::string& name, sound_kind kind, int ms, double f0, double f1) {
        table.push_back(interface_sound(name.c_str(), kind, ms, f0, f1));
    };
    const auto run = [&](const char* pattern, int first, int last, sound_kind kind, int ms, double f0, double f1) {
        for (int i = first; i <= last; ++i) {
            char name[96];
            std::snprintf(name, sizeof name, pattern, i);
            add(name, kind, ms, f0 + 40 * (i - first), f1 + 40 * (i - first));
        }
    };
    add("colony/build-building1", sound_kind::ticks, 900, 700, 500);
    add("colony/st/firebuild01", sound_kind::whoosh, 1500, 200, 260);
    run("colony/cracking%d", 1, 5, sound_kind::blast, 600, 220, 80);
    add("colony/d-crickets1", sound_kind::ticks, 1200, 3200, 3000);
    run("colony/desertbird-%02d", 1, 3, sound_kind::beep, 400, 1900, 2400);
    run("colony/st/desert-windatmos%d", 1, 2, sound_kind::whoosh, 1500, 180, 120);
    run("colony/st/f-crickets-atmos-%d", 1, 3, sound_kind::ticks, 1500, 3600, 3400);
    add("colony/forestbird-01", sound_kind::beep, 400, 2100, 2600);
    run("colony/forestbird-%d", 2, 10, sound_kind::beep, 400, 1700, 2300);
    run("colony/forestbird-night%02d", 1, 10, sound_kind::beep, 500, 700, 600);
    run("groundwar/rain%d", 1, 3, sound_kind::whoosh, 1500, 900, 1000);
    run("colony/st/frogs-atmos%d", 1, 3, sound_kind::buzz, 1500, 160, 140);
    add("colony/st/icy-atmos-1", sound_kind::whoosh, 1500, 500, 400);
    run("colony/icy-bird%d", 1, 3, sound_kind::beep, 400, 2500, 2200);
    run("colony/st/icy-windatmos%d", 1, 2, sound_kind::whoosh, 1500, 300, 220);
    run("colony/rockbird-%02d", 1, 4, sound_kind::beep, 400, 1300, 1000);
    run("colony/st/rock-windatmos%d", 1, 3, sound_kind::whoosh, 1500, 150, 110);
    run("colony/st/volcanic-atmos%d", 1, 2, sound_kind::buzz, 1500, 60, 50);
    run("groundwar/thunder%02d", 1, 6, sound_kind::blast, 1500, 70, 25);
    run("groundwar/thunder-bgr-%d", 1, 3, sound_kind::blast, 1500, 50, 20);
    return table;
}

// The sound of a weapon, blast or screen by the word its name starts with; the pitch moves with the name's number so
// that the sounds of one family differ.
recipe_t by_name(const std::string& name) {
    struct family_t {
        const char* word;
        sound_kind kind;
        int ms;
        double f0, f1;
    };
    static const family_t families[] = {
        {"blast", sound_kind::blast, 900, 120, 40},     {"bigblast", sound_kind::blast, 1500, 90, 30},
        {"chainblast", sound_kind::blast, 1200, 140, 50}, {"buildingblast", sound_kind::blast, 1300, 100, 35},
        {"laser", sound_kind::sweep, 300, 1800, 600},   {"g-laser", sound_kind::sweep, 300, 1500, 500},
        {"gun", sound_kind::click, 160, 900, 300},      {"rocket", sound_kind::whoosh, 700, 300, 900},
        {"tankloves", sound_kind::click, 220, 600, 200}, {"slam", sound_kind::blast, 500, 200, 80},
        {"elhuzas", sound_kind::whoosh, 900, 500, 200}, {"paralyzator", sound_kind::buzz, 600, 300, 500},
        {"spec", sound_kind::sweep, 800, 400, 1600},    {"antianyag", sound_kind::buzz, 900, 80, 160},
        {"bomba", sound_kind::blast, 900, 150, 50},     {"foton", sound_kind::sweep, 400, 2000, 900},
        {"halalsugar", sound_kind::buzz, 1000, 110, 90}, {"mezongun", sound_kind::sweep, 350, 1300, 700},
        {"neutron", sound_kind::buzz, 450, 200, 700},   {"torpedo", sound_kind::whoosh, 800, 250, 700},
        {"screen", sound_kind::sweep, 600, 250, 1100},  {"scrn", sound_kind::sweep, 600, 1100, 250},
    };
    const std::string file = name.substr(name.rfind('/') + 1);
    const family_t* best = nullptr;
    for (const family_t& f : families)
        if (file.compare(0, std::strlen(f.word), f.word) == 0 && (!best || std::strlen(f.word) > std::strlen(best->word)))
            best = &f;
    int number = 0;
    for (char c : file) number = std::isdigit(static_cast<unsigned char>(c)) ? number * 10 % 1000 + (c - '0') : number;
    const double shift = 1 + 0.06 * (number % 7);
    const family_t fallback{"", sound_kind::blip, 200, 800, 1200};
    const family_t& f = best ? *best : fallback;
    return interface_sound(name.c_str(), f.kind, f.ms, f.f0 * shift, f.f1 * shift);
}

// The space and ground battles' weapons, blasts and specials, and the screens' opening and closing sounds (names
// as the tables ask for them, lower case).
std::vector<recipe_t> with_battle_and_screen_sounds(std::vector<recipe_t> table) {
    static const char* const names[] = {
        // The ground battle.
        "groundwar/blast01", "groundwar/blast02", "groundwar/blast03", "groundwar/blast04", "groundwar/blast05",
        "groundwar/blast06", "groundwar/blast07", "groundwar/blast08", "groundwar/blast09", "groundwar/blast10",
        "groundwar/blast11", "groundwar/buildingblast1", "groundwar/buildingblast2", "groundwar/buildingblast3",
        "groundwar/buildingblast4", "groundwar/elhuzas04", "groundwar/g-laser1", "groundwar/gun1", "groundwar/gun2",
        "groundwar/gun3", "groundwar/gun4", "groundwar/rocketv1-1", "groundwar/rocketv1-2", "groundwar/rocketv1-3",
        "groundwar/rocketv2-1", "groundwar/rocketv2-2", "groundwar/rocketv2-3", "groundwar/tankloves1",
        "groundwar/tankloves2", "groundwar/tankloves3", "groundwar/tankloves4", "groundwar/tankloves5",
        "groundwar/slam1-1", "groundwar/slam1-2", "groundwar/slam1-3", "groundwar/slam2-1", "groundwar/slam2-2",
        "groundwar/slam2-3", "groundwar/slam3", "groundwar/slam4", "groundwar/slam5", "groundwar/laser05",
        // The space battle.
        "spacewar/destructions/bigblast2", "spacewar/destructions/bigblast3", "spacewar/destructions/blast1",
        "spacewar/destructions/blast2", "spacewar/destructions/blast3", "spacewar/destructions/blast4",
        "spacewar/destructions/blast5", "spacewar/destructions/chainblast1", "spacewar/destructions/chainblast2",
        "spacewar/destructions/chainblast3", "spacewar/destructions/chainblast4", "spacewar/destructions/chainblast5",
        "spacewar/destructions/chainblast6", "spacewar/specialis/spec1", "spacewar/specialis/spec2",
        "spacewar/specialis/spec3", "spacewar/specialis/spec4", "spacewar/specialis/spec5", "spacewar/specialis/spec6",
        "spacewar/weapons/antianyag0", "spacewar/weapons/antianyag1", "spacewar/weapons/antianyag2",
        "spacewar/weapons/bomba1", "spacewar/weapons/bomba2", "spacewar/weapons/foton_gun",
        "spacewar/weapons/halalsugar-kiloves", "spacewar/weapons/halalsugar-loop", "spacewar/weapons/laser01",
        "spacewar/weapons/laser02", "spacewar/weapons/laser03", "spacewar/weapons/laser04", "spacewar/weapons/laser05",
        "spacewar/weapons/mezongun", "spacewar/weapons/neutron_gun", "spacewar/weapons/paralyzator0",
        "spacewar/weapons/paralyzator1", "spacewar/weapons/paralyzator2", "spacewar/weapons/torpedo1",
        "spacewar/weapons/torpedo2", "spacewar/weapons/torpedo3",
        // The research, diplomacy, espionage and trade screens.
        "screens/research/screen01", "screens/research/screen17", "screens/research/scrn17h",
        "screens/research/scrn01ki", "screens/diplomac/screen13", "screens/diplomac/screen20",
        "screens/diplomac/screen21", "screens/spy/screen08", "screens/spy/screen21", "screens/spy/scrn08ki",
        "screens/trade/screen19", "screens/trade/scrn19ki",
    };
    for (const char* name : names) table.push_back(by_name(name));
    return table;
}

// The voices' utterances: a pitch for each voice (the soldiers of group H, B and P, then the two announcers), the
// utterance's number as its second value.
std::vector<recipe_t> with_voices(std::vector<recipe_t> table) {
    static const double pitch[voice_count] = {118, 104, 132, 86, 78, 94, 196, 176, 214, 150, 92};
    for (int v = 0; v < voice_count; ++v)
        for (int u = 0; u < voice_utterances; ++u)
            table.push_back({{voice_utterance_path(v, u), 1, 520 + 90 * ((u + v) % 4)}, sound_kind::voice, pitch[v],
                             double(u)});
    return table;
}

const std::vector<recipe_t>& recipes() {
    static const std::vector<recipe_t> table = with_voices(with_battle_and_screen_sounds(with_colony_sounds({
        // The interface sounds every screen shares.
        interface_sound("ingame/click1", sound_kind::click, 70, 1800, 900),
        interface_sound("ingame/click2", sound_kind::click, 70, 1400, 700),
        interface_sound("ingame/click3", sound_kind::click, 80, 1100, 600),
        interface_sound("ingame/click4", sound_kind::click, 90, 900, 450),
        interface_sound("ingame/cancel", sound_kind::sweep, 220, 700, 300),
        interface_sound("ingame/benyilas1", sound_kind::sweep, 300, 250, 900),
        interface_sound("ingame/error1", sound_kind::buzz, 260, 140, 120),
        interface_sound("ingame/kiirashang", sound_kind::ticks, 1000, 2400, 2000),
        interface_sound("ingame/kiirashang-elotti", sound_kind::blip, 120, 1500, 2500),
        interface_sound("ingame/kijeloles1", sound_kind::blip, 150, 900, 1800),
        interface_sound("ingame/click5", sound_kind::click, 60, 2200, 1200),
        // The space battle's destruction and the ground battle's mines.
        interface_sound("spacewar/destructions/bigblast1", sound_kind::blast, 1500, 90, 30),
        interface_sound("groundwar/aknalerakas", sound_kind::beep, 200, 500, 500),
        interface_sound("groundwar/aknacsipogas", sound_kind::beep, 120, 1600, 1600),
        // The main menu's meteors and passing ships.
        interface_sound("screens/start/asteroid1", sound_kind::whoosh, 1800, 200, 60),
        interface_sound("screens/start/asteroid2", sound_kind::whoosh, 1400, 260, 80),
        interface_sound("screens/start/asteroid3", sound_kind::whoosh, 1000, 320, 100),
        interface_sound("screens/start/shipout1", sound_kind::whoosh, 1600, 600, 1500),
        interface_sound("screens/start/shipout2", sound_kind::whoosh, 1300, 500, 1200),
        interface_sound("screens/start/shipout3", sound_kind::whoosh, 1000, 400, 900),
        // The messages screen: the console opening and closing, the end of a message, and the speakers' ambient
        // loops.
        interface_sound("screens/messages/screen23", sound_kind::sweep, 600, 300, 1200),
        interface_sound("screens/messages/scrn23ki", sound_kind::sweep, 600, 1200, 300),
        interface_sound("screens/messages/messages-end", sound_kind::blip, 300, 1200, 600),
        interface_sound("alienhangok/alien-b5", sound_kind::buzz, 1500, 180, 240),
        interface_sound("alienhangok/alien-dyno", sound_kind::buzz, 1500, 120, 90),
        interface_sound("alienhangok/alien-lamer", sound_kind::ticks, 1500, 900, 700),
        interface_sound("alienhangok/alien-nuclear", sound_kind::buzz, 1500, 90, 140),
        interface_sound("alienhangok/alien-pirate-1", sound_kind::whoosh, 1500, 300, 500),
        interface_sound("alienhangok/alien-pirate-2", sound_kind::whoosh, 1500, 500, 300),
        interface_sound("alienhangok/alien-scorpus", sound_kind::ticks, 1500, 1400, 1100),
        interface_sound("alienhangok/alien-trader1", sound_kind::beep, 1500, 660, 550),
        interface_sound("alienhangok/alien-tremor", sound_kind::buzz, 1500, 60, 80),
        interface_sound("alienhangok/alien-ufo", sound_kind::sweep, 1500, 400, 1600),
        interface_sound("alienhangok/alien-worm", sound_kind::whoosh, 1500, 150, 250),
        interface_sound("alienhangok/alien-human-male", sound_kind::buzz, 1500, 130, 110),
        interface_sound("alienhangok/alien-human-fema", sound_kind::buzz, 1500, 220, 200),
        interface_sound("alienhangok/alien-brutal", sound_kind::buzz, 1500, 70, 60),
        interface_sound("alienhangok/alien-shinari", sound_kind::beep, 1500, 880, 990),
        interface_sound("alienhangok/alien-zaul", sound_kind::ticks, 1500, 500, 450),
        // The design screen's opening and closing, its hull change and its list click.
        interface_sound("screens/design/screen21", sound_kind::sweep, 600, 200, 900),
        interface_sound("screens/design/be1", sound_kind::blip, 200, 600, 1200),
        interface_sound("screens/design/ki1", sound_kind::click, 90, 1200, 800),
        interface_sound("screens/design/screen23", sound_kind::sweep, 450, 900, 200),
        // The music slots (several slots share a track).
        music("menu", calm, 220.00),
        music("gwar1", battle, 146.83), music("gwar2", battle, 164.81), music("gwar3", battle, 130.81),
        music("spwar1", battle, 174.61), music("spwar2", battle, 196.00), music("spwar3", battle, 155.56),
        music("brutal1", tense, 110.00), music("brutal2", tense, 123.47), music("brutal3", tense, 103.83),
        music("human1", calm, 261.63), music("human2", calm, 293.66), music("human3", calm, 246.94),
        music("pol1", tense, 185.00), music("pol2", calm, 207.65), music("pol3", tense, 138.59),
    })));
    return table;
}

// A small generator of our own for the noises, seeded per sound.
struct noise_t {
    uint32_t state;
    explicit noise_t(uint32_t seed) : state(seed * 2654435761u + 1) {}
    double next() { // -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483647.5 - 1.0;
    }
};

// A one-pole low-pass whose cut-off may change every sample.
struct lowpass_t {
    double y = 0;
    double step(double x, double hz) {
        const double a = 1.0 - std::exp(-two_pi * hz / sound_rate);
        y += a * (x - y);
        return y;
    }
};

// Short fade-in and fade-out so that no sound starts or ends with a click.
double edges(size_t i, size_t n) {
    const double fade = 0.004 * sound_rate;
    return std::min({1.0, double(i) / fade, double(n - i) / fade});
}

void effect(const recipe_t& r, std::vector<float>& out, uint32_t seed) {
    const size_t n = out.size();
    noise_t noise(seed);
    lowpass_t filter;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / sound_rate, u = double(i) / double(n); // seconds, and 0..1 through the sound
        const double hz = r.f0 * std::pow(r.f1 / r.f0, u);                 // an exponential glide from f0 to f1
        phase += two_pi * hz / sound_rate;
        double v = 0;
        switch (r.kind) {
        case sound_kind::click:
            v = (0.7 * std::sin(phase) + 0.3 * noise.next()) * std::exp(-t * 60);
            break;
        case sound_kind::sweep:
            v = 0.6 * std::sin(phase) * (1 - u) + 0.15 * std::sin(2 * phase) * (1 - u);
            break;
        case sound_kind::buzz: // a square wave with a tremolo, the error's growl
            v = 0.35 * (std::sin(phase) > 0 ? 1 : -1) * (0.6 + 0.4 * std::sin(two_pi * 18 * t)) * (1 - 0.5 * u);
            break;
        case sound_kind::blip:
            v = 0.6 * std::sin(phase) * std::exp(-t * 18);
            break;
        case sound_kind::ticks: { // a typewriter loop: a tick every 62.5 ms, each a little different
            const double since = std::fmod(t, 0.0625);
            v = since < 0.012 ? (0.5 * std::sin(phase) + 0.4 * noise.next()) * std::exp(-since * 300) : 0;
            break;
        }
        case sound_kind::blast: // low rumble and crackle dying away, the filter closing as it goes
            v = 1.6 * filter.step(noise.next(), 2200 * std::exp(-t * 3) + 120) * std::exp(-t * 2.2) +
                0.35 * std::sin(phase) * std::exp(-t * 3);
            break;
        case sound_kind::whoosh: // filtered noise swelling and fading, its band following the glide
            v = 2.0 * filter.step(noise.next(), hz * 2) * std::sin(M_PI * u);
            break;
        case sound_kind::beep:
            v = 0.45 * std::sin(phase) * (std::fmod(t, 0.06) < 0.04 ? 1 : 0);
            break;
        case sound_kind::music:
        case sound_kind::voice:
            break;
        }
        out[i] = float(std::clamp(v * edges(i, n), -1.0, 1.0));
    }
}

// A two-pole resonator: one formant of a voice.
struct resonator_t {
    double y1 = 0, y2 = 0;
    double step(double x, double hz, double width) {
        const double r = std::exp(-M_PI * width / sound_rate);
        const double y = (1 - r) * x + 2 * r * std::cos(two_pi * hz / sound_rate) * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A few syllables of a voice over a radio: a pulse train at the voice's pitch (rising and falling a little with
// each syllable) through two formants that move from vowel to vowel, with a breath of noise, cut off below 300 Hz.
void voice(const recipe_t& r, std::vector<float>& out, uint32_t seed) {
    static const double vowels[5][2] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {300, 870}};
    const size_t n = out.size();
    noise_t noise(seed);
    const int syllables = 3 + int(r.f1) % 3;
    int order[6];
    for (int k = 0; k < syllables; ++k) order[k] = int((noise.next() + 1) * 2.5) % 5;
    resonator_t first, second;
    lowpass_t rumble;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double u = double(i) / double(n);
        const double at = u * syllables;
        const int k = std::min(syllables - 1, int(at));
        const double in = at - k; // 0..1 through the syllable
        const double hz = r.f0 * (1 + 0.08 * std::sin(M_PI * in) - 0.06 * u);
        phase += hz / sound_rate;
        const double pulse = phase - std::floor(phase) < 0.12 ? 1.0 : 0.0;
        const int next = std::min(syllables - 1, k + 1);
        const double blend = std::clamp((in - 0.7) / 0.3, 0.0, 1.0);
        const double f1 = vowels[order[k]][0] * (1 - blend) + vowels[order[next]][0] * blend;
        const double f2 = vowels[order[k]][1] * (1 - blend) + vowels[order[next]][1] * blend;
        const double source = pulse + 0.08 * noise.next();
        const double v = 9 * first.step(source, f1, 90) + 6 * second.step(source, f2, 120);
        const double radio = v - rumble.step(v, 300); // the low end taken away
        const double envelope = std::sin(M_PI * std::min(1.0, in / 0.85)) * (in < 0.85 ? 1 : 0.2);
        out[i] = float(std::clamp(radio * envelope * edges(i, n), -1.0, 1.0));
    }
}

// Four chords of two seconds each on a pad of detuned sines, an arpeggio of plucked notes over them and, in a
// battle piece, a soft drum pulse; the piece ends where it began, so it loops.
void piece(const recipe_t& r, std::vector<float>& out) {
    const int mood = int(r.f1);
    const bool minor = mood != calm;
    // Chord roots in semitones above the piece's root, and the chord's third.
    static const int minor_roots[4] = {0, 8, 3, 10}, major_roots[4] = {0, 5, 9, 7};
    const int* roots = minor ? minor_roots : major_roots;
    const double beat = mood == calm ? 0.5 : 0.25; // the arpeggio's note length (s)
    const size_t frames = out.size() / 2;
    const double chord_length = double(frames) / sound_rate / 4;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / sound_rate;
        const int chord = std::min(3, int(t / chord_length));
        const double in_chord = t - chord * chord_length;
        const bool third_minor = minor ? chord != 3 : chord == 2;
        const int steps[3] = {roots[chord], roots[chord] + (third_minor ? 3 : 4), roots[chord] + 7};
        // The pad swells in and out with each chord, so chord changes and the loop point are soft.
        const double swell = std::sin(M_PI * in_chord / chord_length);
        double left = 0, right = 0;
        for (int k = 0; k < 3; ++k) {
            const double hz = r.f0 * std::pow(2.0, steps[k] / 12.0);
            const double a = std::sin(two_pi * hz * t), b = std::sin(two_pi * hz * 1.003 * t);
            left += 0.09 * swell * (a + 0.6 * b);
            right += 0.09 * swell * (0.6 * a + b);
        }
        // Arpeggio: up the chord an octave higher, one note per beat, each plucked and dying away.
        const int note = int(t / beat);
        const double in_note = t - note * beat;
        const double hz = 2 * r.f0 * std::pow(2.0, steps[note % 3] / 12.0) * (note % 6 >= 3 ? 2 : 1);
        const double pluck = std::exp(-in_note * (mood == calm ? 5 : 9)) * std::min(1.0, in_note * 400) *
                             (std::sin(two_pi * hz * in_note) + 0.3 * std::sin(2 * two_pi * hz * in_note));
        const double pan = note % 2 ? 0.7 : 0.3;
        left += 0.16 * pluck * (1 - pan);
        right += 0.16 * pluck * pan;
        if (mood == battle) {
            const double in_beat = std::fmod(t, 0.5);
            const double drum = 0.35 * std::sin(two_pi * (55 + 60 * std::exp(-in_beat * 40)) * in_beat) *
                                std::exp(-in_beat * 12);
            left += drum;
            right += drum;
        }
        const double e = edges(i, frames);
        out[2 * i] = float(std::clamp(left * e, -1.0, 1.0));
        out[2 * i + 1] = float(std::clamp(right * e, -1.0, 1.0));
    }
}

} // namespace

std::string voice_utterance_path(int voice, int utterance) {
    return "voices/" + std::to_string(voice) + "_" + std::to_string(utterance) + ".ogg";
}

const std::vector<sound_recipe_t>& sound_recipes() {
    static const std::vector<sound_recipe_t> files = [] {
        std::vector<sound_recipe_t> out;
        for (const recipe_t& r : recipes()) out.push_back(r.file);
        return out;
    }();
    return files;
}

std::vector<float> sound_samples(const sound_recipe_t& recipe) {
    const auto& table = recipes();
    const auto found = std::find_if(table.begin(), table.end(), [&](const recipe_t& r) { return r.file.path == recipe.path; });
    if (found == table.end()) return {};
    const size_t frames = size_t(found->file.milliseconds) * sound_rate / 1000;
    std::vector<float> out(frames * size_t(found->file.channels));
    if (found->kind == sound_kind::music)
        piece(*found, out);
    else if (found->kind == sound_kind::voice)
        voice(*found, out, uint32_t(found - table.begin()) + 1);
    else
        effect(*found, out, uint32_t(found - table.begin()) + 1);
    return out;
}

} // namespace datagen

// The videos of the set: short animated cards of our own, encoded to MP4 under "anim/mpeg4/" where the cut-scene
// bridge looks for a legacy ".bik" name. The full-window cards (title, intros, credits, defeat, victory, game over,
// the story videos) are a star field drifting behind a title and a line of text that fade in and out; the credits
// roll the project's own credits. The message screen's clips, at the size of its clip window, are a speaker's head
// that talks (loop) or waits, and the end of a transmission. The story videos' names are keyed texts of group 6
// ("text/s_anims.txt"), written here beside the videos they name, as is the logo over the title video. Every frame is drawn from fixed seeds, and the
// encoder is bit-exact: the same bytes on every run. The videos are encoded on two threads.
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/mp4_encoder.h"

#include <SDL_log.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace datagen {

namespace {

// Full-window cards: 16:9 like the window, small; the bridge scales them up.
constexpr int card_w = 320, card_h = 180, card_fps = 8;
// The words of a card keep this far from its left and right edges.
constexpr int card_margin = 16;
// The messages screen shows a clip at its own pixel size in a window of 334 x 188 logical pixels.
constexpr int clip_w = 334, clip_h = 188;

struct card_t {
    std::string name; // the legacy name without ".bik", e.g. "misc/credits"
    std::string title, line;
    uint32_t top, bottom, ink; // sky gradient and text colour, 0xRRGGBBAA
    int seconds;
};

constexpr uint32_t blue_top = 0x0c1a3cffu, blue_bottom = 0x000006ffu, white = 0xf0f4ffffu;
constexpr uint32_t red_top = 0x3a0a0affu, red_bottom = 0x060000ffu, pale_red = 0xffd0c0ffu;
constexpr uint32_t gold_top = 0x3a2a08ffu, gold_bottom = 0x060400ffu, gold = 0xffe6a0ffu;
constexpr uint32_t teal_top = 0x08303affu, teal_bottom = 0x000608ffu, pale_teal = 0xd0f8ffffu;

// The cut-scenes the game opens by name: the title, the campaign intros, the ends of a game.
std::vector<card_t> general_cards() {
    return {
        {"title", "QUORVANE TESSARAL II", "", blue_top, blue_bottom, white, 6},
        {"intro_human", "THE SOLARIAN FEDERATION", "Our fleets stand ready. The galaxy awaits.", blue_top, blue_bottom,
         white, 4},
        {"intro_politikus", "THE SHINARI REPUBLIC", "Every treaty is a weapon. Let the talks begin.", blue_top,
         blue_bottom, white, 4},
        {"intro_brutal", "THE KRA'HEN EMPIRE", "Strength is the only law. Go and take what is ours.", blue_top,
         blue_bottom, white, 4},
        {"temetes", "A FALLEN EMPIRE", "Our empire is no more.", red_top, red_bottom, pale_red, 4},
        {"politikus_levaltas", "THE REPUBLIC HAS FALLEN", "The senate is dissolved.", red_top, red_bottom, pale_red, 4},
        {"brutal_levaltas", "THE WARLORD IS DEAD", "The empire breaks apart.", red_top, red_bottom, pale_red, 4},
        // Outside a campaign every defeat ends with it, a scenario lost by its goal while the empire stands too.
        {"misc/altalanos_elvesztes", "DEFEAT", "This game is lost.", red_top, red_bottom, pale_red, 4},
        {"misc/end_gameover", "GAME OVER", "", red_top, red_bottom, pale_red, 3},
        {"human_win", "VICTORY FOR THE FEDERATION", "The galaxy is at peace under our flag.", gold_top, gold_bottom,
         gold, 4},
        {"politikus_win", "THE REPUBLIC TRIUMPHS", "The whole galaxy signs our treaty.", gold_top, gold_bottom, gold,
         4},
        {"brutal_win", "THE KRA'HEN RULE THE STARS", "No one is left to stand against us.", gold_top, gold_bottom,
         gold, 4},
        {"misc/altalanos_megnyeres", "VICTORY", "Every rival has been overcome.", gold_top, gold_bottom, gold, 4},
        {"misc/end_victory", "YOU HAVE WON", "The game is yours.", gold_top, gold_bottom, gold, 3},
        {"misc/end_campaign_win", "THE CAMPAIGN IS WON", "Thank you for playing.", gold_top, gold_bottom, gold, 4},
    };
}

// The story videos: the key of their name in "s_anims.txt", their title and line.
struct story_video_t {
    int key;
    const char* title;
    const char* line;
};
constexpr story_video_t story_videos[] = {
    {191, "SABOTAGE", "A saboteur strikes at our worlds."},
    {1241, "HIRED RAIDERS", "A merchant convoy leads them to us."},
    {1282, "THE STATION'S RECORDS", "Our scientists study what was found."},
    {1292, "THE LOST LABORATORY", "Its work is ours now."},
    {1312, "THE RESEARCH IS SAFE", "The convoy has arrived."},
    {1374, "A DISCOVERY", "Our scientists have learnt something new."},
    {1511, "A METEOR", "A rock from deep space is on its way."},
    {1514, "THE METEOR IS DESTROYED", "Our fleet has broken it apart."},
    {1518, "THE METEOR STRIKES", "The defences could not stop it."},
    {1519, "THE METEOR PASSES", "The planet is spared."},
    {1651, "POWER FOR SALE", "The council buys the planet's power."},
    {1661, "A FESTIVAL", "A people celebrates."},
    {1901, "THE CONVOY", "A convoy crosses our space."},
    {1902, "THE CONVOY ATTACKED", "Its owners want an explanation."},
    {1991, "TERRAFORMING", "A world takes on a new face."},
    {2312, "THE PROTOTYPE", "It has reached its target."},
    {3094, "PIRATES", "A call for help near our world."},
    {4021, "THE NOVA BOMB", "A planet is no more."},
    {5328, "MADNESS", "Our own soldiers turn on each other."},
    {5691, "A SIGNAL", "Something calls from deep space."},
    {8011, "THE DOOMED PLANET", "The refugee ships were never heard of again."},
    {8012, "THE DOOMED PLANET", "Its last hour has come."},
    {8061, "THE SYNDICATE IS BROKEN", "Its hidden laboratory is ours."},
    {8227, "THE ERUPTION", "It is over now."},
    {8228, "THE ERUPTION", "The enemy's machines still run."},
    {8245, "A WAY IN", "The defences have a weak point."},
    {8301, "THE DOOMED WORLD", "Its records lead us on."},
    {8370, "A FLEET OF HONOUR", "We hold most of the known galaxy."},
    {8541, "THE MUTINY IS CRUSHED", "The planet is calm again, for now."},
    {8561, "THE STRANGE PLANET", "Its surface hides something old."},
    {8566, "THE BUILDERS' PLANS", "Our fighters found them."},
    {8571, "WITHOUT ALLIES", "No one else will sell us an alliance."},
    {8572, "THE ALLIANCE ENDS", "It is no longer needed."},
    {8574, "A NEW ALLIANCE", "Our enemy stands alone."},
    {8581, "THE PLANET IS OURS", "The other empires are asked to join us."},
    {8582, "THE LAST ENEMY", "Destroy it and the war is won."},
    {8583, "THE ENEMY IS BROKEN", "Its last stronghold has fallen."},
};

std::string story_video_name(int key) {
    char name[32];
    std::snprintf(name, sizeof name, "story/st%04d", key);
    return name;
}

// The project's own credits, rolled up the screen.
constexpr const char* credits_lines[] = {
    "QUORVANE TESSARAL II",
    "",
    "Design, programming and data",
    "the Quorvane Tessaral II project",
    "",
    "The game library",
    "kxlib, built with the game",
    "",
    "Pictures, models, sounds, music and videos",
    "drawn by the project's data generator",
    "",
    "Letters drawn from",
    "DejaVu Sans",
    "",
    "Built on",
    "SDL2, SDL2_mixer, SDL2_net, SDL2_image, SDL2_ttf",
    "FreeType, FFmpeg, x264, zlib, LZ4",
    "libtomcrypt, libtommath, libsquish, GLEW",
    "Tremor, libogg, libvorbis",
    "",
    "Thank you for playing",
};

// --- Drawing -----------------------------------------------------------------------------------------------------

// A frame: RGBA rows from the top.
struct frame_t {
    int w, h;
    std::vector<uint8_t> rgba;
    frame_t(int width, int height) : w(width), h(height), rgba(size_t(width) * size_t(height) * 4, 0) {}
    uint8_t* at(int x, int y) { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

// The canvas's pixels copied over the frame (the canvas as large as the frame).
void copy_canvas(frame_t& f, const canvas_t& c) {
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const uint32_t p = c.at(x, y);
            uint8_t* o = f.at(x, y);
            o[0] = uint8_t(p >> 24), o[1] = uint8_t(p >> 16), o[2] = uint8_t(p >> 8), o[3] = 255;
        }
}

// A layer with its own alpha blended over the frame with its top left at (dx, dy), its alpha scaled by a (0..1).
void blend_layer(frame_t& f, const canvas_t& layer, int dx, int dy, float a) {
    if (a <= 0) return;
    const int scale = int(a * 256);
    for (int y = std::max(0, dy); y < std::min(f.h, dy + layer.height()); ++y)
        for (int x = std::max(0, dx); x < std::min(f.w, dx + layer.width()); ++x) {
            const uint32_t p = layer.at(x - dx, y - dy);
            const int alpha = int(p & 0xff) * scale / 256;
            if (alpha == 0) continue;
            uint8_t* o = f.at(x, y);
            for (int k = 0; k < 3; ++k) {
                const int c = int(p >> (24 - 8 * k) & 0xff);
                o[k] = uint8_t((c * alpha + o[k] * (255 - alpha)) / 255);
            }
        }
}

// The whole frame darkened toward black by the factor (1 = unchanged).
void fade(frame_t& f, float k) {
    if (k >= 1) return;
    const int scale = std::max(0, int(k * 256));
    for (size_t i = 0; i < f.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) f.rgba[i + size_t(c)] = uint8_t(f.rgba[i + size_t(c)] * scale / 256);
}

struct star_t {
    float x, y, speed;
    uint8_t light;
};

std::vector<star_t> stars(int w, int h, int count, uint64_t seed) {
    random_t random(seed);
    std::vector<star_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back({float(random.below(uint32_t(w))), float(random.below(uint32_t(h))),
                       0.5f + float(random.unit()) * 2.5f, uint8_t(90 + random.below(166))});
    return out;
}

// The stars moved left by their speed times the seconds, wrapping round.
void draw_stars(frame_t& f, const std::vector<star_t>& list, float seconds) {
    for (const star_t& s : list) {
        const float x = std::fmod(s.x - s.speed * seconds * 4 + float(f.w) * 8, float(f.w));
        uint8_t* o = f.at(std::clamp(int(x), 0, f.w - 1), std::clamp(int(s.y), 0, f.h - 1));
        for (int k = 0; k < 3; ++k) o[k] = std::max(o[k], s.light);
    }
}

// 0 before and after, 1 between, with ramps of the given seconds at both ends.
float ramp(float t, float length, float edge) {
    return std::clamp(std::min(t / edge, (length - t) / edge), 0.0f, 1.0f);
}

// --- Encoding ----------------------------------------------------------------------------------------------------

// One video: its file, size and rate, and its frames drawn on demand (from the layers made beforehand, so that
// drawing needs no font and may run on any thread).
struct video_t {
    std::string path;
    int w, h, fps, frames;
    std::function<void(frame_t&, int)> draw;
};

std::string encode(const video_t& v) {
    mp4_encoder_t encoder(v.w, v.h, v.fps);
    frame_t f(v.w, v.h);
    for (int i = 0; i < v.frames; ++i) {
        v.draw(f, i);
        if (!encoder.add(f.rgba)) break;
    }
    std::string bytes = encoder.finish();
    if (bytes.empty()) SDL_Log("datagen: video %s: %s", v.path.c_str(), encoder.error().c_str());
    return bytes;
}

std::string video_path(const std::string& legacy_name) { return "anim/mpeg4/" + legacy_name + ".mp4"; }

// A full-window card: sky, drifting stars, a planet's limb low on the right, the title and its line.
video_t card_video(const card_t& card, uint64_t seed) {
    auto sky = std::make_shared<canvas_t>(card_w, card_h);
    sky->gradient(0, 0, card_w, card_h, card.top, card.bottom);
    sky->disc(card_w * 0.86f, card_h * 1.25f, card_h * 0.62f, (card.top & 0xffffff00u) | 0xa0u);
    auto text = std::make_shared<canvas_t>(card_w, card_h);
    // Smaller letters for a long title or line, a margin to the frame's edges kept: they were cut at both.
    text->fitted_label(card_margin, card_h / 2 - 34, card_w - 2 * card_margin, 34, card.title, 22, card.ink);
    text->fitted_label(card_margin, card_h / 2 + 6, card_w - 2 * card_margin, 20, card.line, 12, card.ink);
    auto field = std::make_shared<std::vector<star_t>>(stars(card_w, card_h, 90, seed));
    const int frames = card.seconds * card_fps;
    return {video_path(card.name), card_w, card_h, card_fps, frames, [=](frame_t& f, int i) {
                const float t = float(i) / card_fps, length = float(frames) / card_fps;
                copy_canvas(f, *sky);
                draw_stars(f, *field, t);
                blend_layer(f, *text, 0, 0, ramp(t - 0.4f, length - 0.8f, 0.8f));
                fade(f, ramp(t, length, 0.4f));
            }};
}

// The credits: the lines rise from below the frame to above it.
video_t credits_video() {
    constexpr int line_h = 18;
    const int lines = int(std::size(credits_lines));
    auto sky = std::make_shared<canvas_t>(card_w, card_h);
    sky->gradient(0, 0, card_w, card_h, blue_top, blue_bottom);
    auto roll = std::make_shared<canvas_t>(card_w, lines * line_h);
    for (int k = 0; k < lines; ++k)
        roll->fitted_label(card_margin, k * line_h, card_w - 2 * card_margin, line_h, credits_lines[k],
                           k == 0 ? 16 : 11, k == 0 ? gold : white);
    auto field = std::make_shared<std::vector<star_t>>(stars(card_w, card_h, 90, 0xc4ed175));
    const int frames = 12 * card_fps, travel = card_h + lines * line_h;
    return {video_path("misc/credits"), card_w, card_h, card_fps, frames, [=](frame_t& f, int i) {
                const float t = float(i) / card_fps, length = float(frames) / card_fps;
                copy_canvas(f, *sky);
                draw_stars(f, *field, t);
                blend_layer(f, *roll, 0, card_h - int(float(travel) * float(i) / float(frames - 1)), 1.0f);
                fade(f, ramp(t, length, 0.5f));
            }};
}

// A speaker on the messages screen: the race's head on a screen with scan lines, talking (its mouth moving) or
// waiting (still, its eyes on us).
video_t speaker_clip(const std::string& name, int race, bool talking, const char* caption) {
    auto text = std::make_shared<canvas_t>(clip_w, 24);
    text->label(0, 0, clip_w, 24, caption, 13, 0xb0e0ffffu);
    const int frames = talking ? 2 * card_fps : card_fps;
    return {video_path(name), clip_w, clip_h, card_fps, frames, [=](frame_t& f, int i) {
                canvas_t c(clip_w, clip_h);
                c.gradient(0, 0, clip_w, clip_h, 0x10202cffu, 0x02060affu);
                const float mouth = talking ? 0.5f + 0.5f * std::sin(float(i) * 1.9f) : 0.0f;
                paint_race_head(c, race, clip_w / 2.0f - 64, 22, 128, false, mouth);
                for (int y = 0; y < clip_h; y += 3) c.fill(0, y, clip_w, 1, 0x00000040u);
                copy_canvas(f, c);
                blend_layer(f, *text, 0, clip_h - 26, 1.0f);
            }};
}

// The end of a transmission: the picture collapses to a line and fades.
video_t end_clip(const std::string& name, uint32_t tint) {
    auto text = std::make_shared<canvas_t>(clip_w, clip_h);
    text->label(0, clip_h / 2 - 12, clip_w, 24, "END OF TRANSMISSION", 16, 0xe0f0ffffu);
    const int frames = card_fps * 3 / 2;
    return {video_path(name), clip_w, clip_h, card_fps, frames, [=](frame_t& f, int i) {
                canvas_t c(clip_w, clip_h);
                const float k = 1.0f - float(i) / float(frames - 1);
                const int band = std::max(2, int(clip_h * k));
                c.fill(0, 0, clip_w, clip_h, 0x000000ffu);
                c.fill(0, (clip_h - band) / 2, clip_w, band, tint);
                copy_canvas(f, c);
                blend_layer(f, *text, 0, 0, k);
            }};
}

std::vector<video_t> all_videos() {
    std::vector<video_t> out;
    uint64_t seed = 0x51de0;
    for (const card_t& card : general_cards()) out.push_back(card_video(card, ++seed));
    out.push_back(credits_video());
    for (const story_video_t& v : story_videos)
        out.push_back(card_video({story_video_name(v.key), v.title, v.line, teal_top, teal_bottom, pale_teal, 3},
                                 uint64_t(v.key)));
    // The speakers of the messages screen: the eight races, then two further voices.
    for (int race = 1; race <= 8; ++race) {
        char name[40];
        std::snprintf(name, sizeof name, "misc/race_%02d_loop", race);
        out.push_back(speaker_clip(name, race, true, "INCOMING TRANSMISSION"));
        std::snprintf(name, sizeof name, "misc/race_%02d_wait", race);
        out.push_back(speaker_clip(name, race, false, "AWAITING YOUR ANSWER"));
    }
    for (const auto& [voice, race] : {std::pair<const char*, int>{"scorpus", 6}, {"b5", 2}}) {
        out.push_back(speaker_clip(std::string("misc/") + voice + "_loop", race, true, "INCOMING TRANSMISSION"));
        out.push_back(speaker_clip(std::string("misc/") + voice + "_wait", race, false, "AWAITING YOUR ANSWER"));
    }
    for (const auto& [name, tint] : {std::pair<const char*, uint32_t>{"misc/end_1", 0x3060a0ffu},
                                     {"misc/end_3", 0x30a080ffu}, {"misc/end_5", 0xa04030ffu},
                                     {"misc/end_x", 0x606060ffu}})
        out.push_back(end_clip(name, tint));
    return out;
}

// "text/s_anims.txt": the story videos' names by key, in key order.
std::string story_video_names() {
    std::string text = "; Keyed video names of the stories: number, then the video.\r\n";
    for (const story_video_t& v : story_videos) text += std::to_string(v.key) + " " + story_video_name(v.key) + ".bik\r\n";
    return text;
}

// The publisher's logo the title video shows over its first seconds ("gfx/palevane.pvr"); it stands low in the
// window, so its lower part may fall outside: the name keeps to the upper part.
std::string logo_picture() {
    canvas_t c(512, 128);
    c.label(0, 8, 512, 64, "PALEVANE GAMES", 52, 0xf0f4ffffu);
    c.fill(96, 78, 320, 2, 0x8090c0ffu);
    return c.pvr();
}

} // namespace

std::vector<card_words_t> video_card_words() {
    std::vector<card_words_t> out;
    for (const card_t& card : general_cards()) out.push_back({card.name, card.title, card.line});
    return out;
}

bool write_videos(output_t& out) {
    const std::vector<video_t> videos = all_videos();
    std::vector<std::string> bytes(videos.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i; (i = next++) < videos.size();) bytes[i] = encode(videos[i]);
    };
    std::thread helper(work);
    work();
    helper.join();
    bool ok = true;
    for (size_t i = 0; i < videos.size(); ++i) ok = !bytes[i].empty() && out.write(videos[i].path, bytes[i]) && ok;
    return out.write("dataraw/text/s_anims.txt", story_video_names()) && out.write("gfx/palevane.pvr", logo_picture()) &&
           ok;
}

} // namespace datagen

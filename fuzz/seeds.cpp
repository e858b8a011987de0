// The seed corpus of every harness: small valid inputs made by the tests' fixture writers (and, where none
// exists, by the library's own writer).
#include "fuzz/seeds.h"

#include "fuzz/fuzz_support.h"
#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Tools/StringEncoder.h"
#include "kxlib/kxnet/kxnet.h"
#include "kxlib/kxres/kxres.h"
#include "sources_base/colony/colony_multi.h"
#include "sources_base/design/design.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/draw3d/xvwrite.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/research/research.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/options.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_end.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/asset_packer.h"
#include "tests/support/asset_repo_server.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/image_writer.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"
#include "tests/support/message_files.h"
#include "tests/support/model_builder.h"
#include "tests/support/png_writer.h"
#include "tests/support/pvr_writer.h"
#include "tests/support/raw_writer.h"
#include "tests/support/save_stream.h"
#include "tests/support/scenario_files.h"
#include "tests/support/space_battle.h"
#include "tests/support/turn_data.h"
#include "tests/support/xv_entries.h"
#include "tests/support/zelvoani_writer.h"
#include "tools/writers/scenario_menu_writer.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using fuzz::seeds_t;

std::string text(const testsupport::bytes_t& bytes) { return std::string(bytes.begin(), bytes.end()); }

seeds_t json_text() {
    return {{"object.json", R"({"a": [1, -2.5e3, 0x1F, "x\u00e9\n"], "b": {"c": null, "d": true}, "e": ""})"},
            {"array.json", "[[], {}, [1, [2, [3]]], false]"}};
}

// The first five bytes: names (8,192 + 32 x the first), the numbers' base (2 + the second % 15), width, repeat, step.
seeds_t json_large_objects() {
    const auto head = [](int names, int base, int width, int repeat, int step) {
        return std::string{char(names), char(base - 2), char(width), char(repeat), char(step - 1)};
    };
    return {{"numbered", head(0, 10, 6, 0, 1) + "item_"},
            {"one stem", head(40, 10, 0, 0, 1) + "settings.display.window."},
            {"repeated", head(2, 10, 5, 50, 1) + "n"},
            {"stems and digits", head(1, 16, 4, 0, 3) + fuzz::join({"a/", "b/", "ab", "0123456789abcdef"})},
            {"zero and high bytes",
             head(3, 4, 3, 0, 1) + fuzz::join({std::string("\xF0\x00", 2), std::string("\x00\x01\x80\xFF", 4)})}};
}

seeds_t json_document() {
    return {{"includes", fuzz::join({"//-- a comment\n#define size 5\n#ifdef size\n{\"v\": %size%, \"i\": "
                                     "#include a.inc\n, \"w\": [#include \"b.inc\"\n]}\n#else\n{}\n#endif",
                                     "{\"from\": \"a\", \"n\": %size%}", "1, 2, $include c.json\n", "3"})},
            {"references", "#define point(x,y=2) {\"x\": x, \"y\": y}\n[%point(1)%, %point(3,4)%, \\\n 5]"},
            {"inheritance", fuzz::join({"//-- #inherit a.inc\n{\"b\": 2}", "{\"a\": 1, \"b\": 1}"})},
            {"web", "[1, #include http://example.org/x\n2]"},
            {"packed", std::string("\xA7\x43\x4F\x4D", 4) + testsupport::le32(9) + testsupport::lz4_block("[1, 2, 3]")}};
}

seeds_t png() {
    using testsupport::make_png;
    return {{"grey.png", make_png({0, 128, 255, 7}, 2, 2, 0, {0, 1})},
            {"rgb.png", make_png({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2, 2, 2, {2, 3})},
            {"palette.png", make_png({0, 1, 1, 0}, 2, 2, 3, {4}, std::string("\xFF\0\0\0\xFF\0", 6), "\x80")},
            {"rgba.png", make_png({1, 2, 3, 4}, 1, 1, 6)}};
}

seeds_t jpeg() {
    std::vector<uint8_t> rgb(8 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7);
    return {{"grey.jpg", testsupport::make_jpeg(std::vector<uint8_t>(16 * 8, 100), 16, 8, 1)},
            {"rgb.jpg", testsupport::make_jpeg(rgb, 8, 8, 3)}};
}

seeds_t image() {
    // The first byte picks the type hint: 0 TGA, 1 BMP, 2 ICO, 3 CUR, 4 PNG, 5 JPG, 6 none.
    return {{"tga", '\0' + testsupport::tga8(3, 2)},
            {"bmp", '\1' + testsupport::bmp8(3, -2)},
            {"bmp-old", '\6' + testsupport::bmp_core(1, 1) + std::string(4, '\x7F')},
            {"ico", '\2' + testsupport::icon(1, 2, 2)},
            {"cur", '\3' + testsupport::icon(2, 1, 1)},
            {"png", '\4' + testsupport::make_png({9}, 1, 1, 0)},
            {"jpg", '\5' + testsupport::make_jpeg(std::vector<uint8_t>(8 * 8, 50), 8, 8, 1)}};
}

seeds_t pvr() {
    using namespace testsupport;
    auto file = [](uint64_t format, uint32_t side, size_t bytes, std::vector<pvr_meta_t> meta = {}) {
        pvr_file_t f;
        f.pixel_format = format;
        f.width = f.height = side;
        f.meta = std::move(meta);
        for (size_t i = 0; i < bytes; ++i) f.data += char(i * 13);
        return write_pvr(f);
    };
    const std::vector<pvr_meta_t> meta{{"BLXK", "VNXT", pvr_txnv_data(3)},
                                       {"BLXK", "TSNC", pvr_cnst_data({{"TINT", {1, 0.5f, 0.25f, 1}}})}};
    // The first byte is the set of compressed formats the device offers: none, so everything is transcoded,
    // or all of them.
    return {{"rgba8888", '\x0F' + file(pvr_format_rgba8888, 2, 16, meta)},
            {"rgb565", '\x00' + file(pvr_format_rgb565, 2, 8)},
            {"l8", '\x00' + file(pvr_format_l8, 4, 16)},
            {"pvrtc4", '\x00' + file(pvr_format_pvrtc_4bpp_rgba, 8, 32)},
            {"pvrtc2", '\x00' + file(pvr_format_pvrtc_2bpp_rgb, 16, 64)},
            {"etc1", '\x00' + file(pvr_format_etc1, 4, 8)},
            {"etc2", '\x00' + file(pvr_format_etc2_rgba, 4, 16)},
            {"dxt5", '\x00' + file(pvr_format_dxt5, 4, 16)},
            {"dxt1-offered", '\x01' + file(pvr_format_dxt1, 4, 8)}};
}

seeds_t asset_file() {
    AssetHelper::Reset();
    AssetHelper::RWBuffer_Getkey("file.bin"); // the default key the harness reads with
    const uint64_t key = AssetHelper::filekey;
    AssetHelper::Reset();
    const std::string content = testsupport::sample_bytes(9000, 1);
    return {{"plain", content.substr(0, 100)},
            {"enciphered", testsupport::enciphered_file(content, key, "gfx/file.bin")},
            {"packed", testsupport::packed_file(content)},
            {"packed-enciphered", testsupport::packed_enciphered_file(content.substr(0, 300), key, "gfx/file.bin")}};
}

seeds_t package() {
    using testsupport::package_file;
    return {{"members", package_file({{"a.txt", "hello"},
                                      {"gfx/b.bin", testsupport::packed_file(testsupport::sample_bytes(200, 2))},
                                      {"c", ""}})}};
}

// The renderer's resources as their own writers save them, built with the tests' model builders.
seeds_t renderer(const std::string& which) {
    testsupport::recorded_device_t device;
    kxres::initialise();
    using namespace testsupport;
    seeds_t seeds;
    resptr<kx3d::mesh_t> mesh = make_mesh(aabb_t(float3(-1, -1, -1), float3(1, 1, 1)),
                                          {make_submesh(GL_TRIANGLES, 3, nullptr, {0, 1, 2}),
                                           make_submesh(GL_TRIANGLE_STRIP, 4, nullptr)});
    resptr<kx3d::animation_t> animation;
    animation.create();
    animation->clips[string_hash_t(std::string("spin"))] =
        make_clip(30, 2, {still_track(1, float3(0, 1, 0)),
                          make_track(0, {float3(0, 0, 0), float3(1, 2, 3)}, {quat(), quat()}, {float3(1, 1, 1)})});
    resptr<kx3d::camera_t> camera;
    camera.create();
    camera->param0 = float2(1, 2);
    resptr<kx3d::light_t> light;
    light.create();
    light->type = 1;
    if (which == "model") {
        resptr<kx3d::model_t> model;
        model.create();
        add_named_node(*model, "root", 4, translation(1, 2, 3));
        add_named_node(*model, "hull", 1).object = mesh;
        add_named_node(*model, "eye", 1).object = camera;
        add_named_node(*model, "lamp", 1).object = light;
        model->animation = animation;
        seeds["ship.kxmodel"] = text(saved_bytes(*model));
    } else if (which == "render_object") {
        seeds["mesh"] = '\0' + text(saved_bytes(*mesh));
        seeds["camera"] = '\1' + text(saved_bytes(*camera));
        seeds["light"] = '\2' + text(saved_bytes(*light));
    } else if (which == "animation") {
        seeds["clips"] = text(saved_bytes(*animation));
    } else {
        seeds["vertices"] = '\1' + text(saved_bytes(*make_vertices(4)));
        seeds["indices"] = '\0' + text(saved_bytes(*make_indices({0, 1, 2, 2, 1, 3})));
    }
    mesh = nullptr;
    animation = nullptr;
    camera = nullptr;
    light = nullptr;
    kxres::terminate();
    return seeds;
}

seeds_t settings() {
    return {{"qtv.settings", "// start-up\r\nlanguage=de\r\nwindow=1\r\nwidth=800\r\nheight=600\r\nlog=1\r\n"
                             "server_address=relay.example.org\r\nserver_port=4242\r\nfilekey=" +
                                 AssetHelper::filekey_base64 + "\r\n"}};
}

seeds_t texts() {
    return {{"texts.json", R"({"_SETTINGS": {"debugmode": 1, "forcelanguage": "de_de", "ignorelanguages": "fr"},
 "LOCTEXT_HELLO": {"en": "Hello %DEVICETYPE%", "de": "Hallo", "fr": "Salut", "de_at": "Servus"},
 "LOCTEXT_ONLY": {"hu": "Csak"}})"}};
}

// The social client's configuration and the answers of a friends leaderboard: friend list, scores, names.
seeds_t social_answers() {
    const std::string social = R"({"FBAppID": "A", "ScoreAPIUrl": "http://127.0.0.1/score", "enable": "1"})";
    const std::string friends =
        "{ \"data\": [\n  {\"name\": \"User 1002\", \"id\": \"1002\", \"installed\": true}]\n}\n";
    const std::string scores =
        R"([[{"user":"1001","pos":1,"score":900,"extra":0,"total":3},{"user":"77","pos":2,"score":5,"extra":1}]])";
    const std::string names = "{\n  \"77\": {\"name\": \"User 77\", \"id\": \"77\"}\n}\n";
    return {{"leaderboard", fuzz::join({social, friends, scores, names})},
            {"no_names", fuzz::join({social, friends, R"([[{"user":"1002","pos":1,"score":1}]])"})},
            {"ok", fuzz::join({social, "ok", "ok", "ok"})}};
}

// The settings store as the game writes it.
seeds_t options() {
    Legacy_ResetAll();
    InitGlobalRegistrySettings();
    setRegKey("Save slot", "3");
    SaveGlobalRegistrySettings();
    save_options_new();
    const std::string stored = testsupport::read_file(fuzz::home_folder() + "/.palevanegames/qtv/options.dat");
    Legacy_ResetAll();
    return {{"options.dat", stored}};
}

seeds_t text_files() {
    using testsupport::crlf_lines;
    // The first byte picks the reader: 0 text table, 1 keyed strings, 2 planet marks, 3 game information,
    // 4 lines, 5 data file.
    return {{"table", '\0' + testsupport::text_table_file({{1, 1, 1, "First"}, {1, 1, 2, "Second"}, {19, 11, 52, "Last"}})},
            {"keyed", '\1' + crlf_lines({"; keys ascend", "1 One", "2|Two", "!*3 Three"})},
            {"marks", '\2' + crlf_lines({"; planet marks", "1 II Blinking", "-2 NN Still"})},
            {"gameinfo", '\3' + crlf_lines({"1 A template %s", "2 Another"})},
            {"lines", '\4' + crlf_lines({"short", std::string(60, 'x'), "", "end"})},
            {"data", '\5' + testsupport::sample_bytes(100, 3)},
            {"autobuild", '\6' + crlf_lines({":Title", ":10", ":25", ":POWER_PLANTS", ":SPY_CENTRE", ":END"})},
            {"scroll", '\7' + crlf_lines({"0001 %1 has died", "0002 %1 revolted to %2 and %1"})},
            {"specials", '\x08' + crlf_lines({"; offers", "#12/2", "- Moons", "- We offer", "- the moons", "- Yes",
                                                "- Thanks", "- No", "- Pity", "#7/1", "- Peace", "- a", "- b", "- c",
                                                "- d"})}};
}

// The fixture kinds, script, texts and clip list of the message tests.
seeds_t messages() {
    using namespace testsupport;
    return {{"dialogue", fuzz::join({crlf_lines(fixture_kind_lines()) + "\r\n", crlf_lines(fixture_script_lines()) + "\r\n",
                                     crlf_lines(fixture_text_lines()), crlf_lines(fixture_clip_lines())})},
            {"plain", fuzz::join({crlf_lines({kind_line(42, false, false, false, "Report #1#")}), "",
                                  crlf_lines({"01 0000 20 TE", "- Report #1#"}), ""})}};
}

// A help index with topics and subtopics, and a page with every marker and command.
seeds_t help_files() {
    using testsupport::crlf_lines;
    const std::string index = crlf_lines({"Help", "<TOPIC Basics,basics.txt>", "<SUBTOPIC Second>", "<SUBTOPIC Third>",
                                          "<TOPICLong,long.txt>"});
    const std::string page = crlf_lines({"* <F2><C6>Title", "+ First paragraph with <C12>colour and a long enough text to wrap "
                                         "at sixty-nine columns.", "- continued", "*", "* <SUBTOPIC>Second",
                                         "* <Pship.bmp> beside <Pship.bmp>", "* <SUBTOPIC><F3>Third", "+ end"});
    return {{"index-and-page", fuzz::join({index, page})}, {"page-only", fuzz::join({"", page})}};
}

// The records written into the memory stream since it was opened.
std::string save_stream_text() {
    const std::vector<uint8_t> b = testsupport::save_stream_bytes();
    return {b.begin(), b.end()};
}

// The message state and the message log as a save writes them; the first byte picks version 106.
seeds_t save_records() {
    Legacy_ResetAll();
    NewMessage(42, 3);
    SetParamStr(1, "Vega");
    SetMessageFajOverride(13);
    NewMessage(7, 0);
    SetParamInt(3, 12);
    AppendPlaybackChoice(0, 2);
    Uzenetek[0].Megnezve = 1;
    UAktUzenetFajta = 42;
    UAktUzenet = 0;
    LetiltReszlet(5);
    AddSzoveg(CString("Empire 2 sent a fleet"), 3);
    AddSzoveg(CString(""), 1);
    testsupport::save_stream_write();
    LoadSaveMessages(2, 106);
    Szovegek_LoadSave(2);
    const std::string stream = save_stream_text();
    EN = 1;
    for (int e : {3, 2}) FelfedezBirodalom(e, false);
    AktPlayerek[1].AjanlatVan = 1;
    PlayerSelected = 0;
    SpecialListaMut = 2;
    SpecialLista[1] = {12, 4, 0};
    testsupport::save_stream_write();
    Diplomacy_Save(2, 106);
    const std::string diplomacy = save_stream_text();
    Legacy_ResetAll();
    return {{"messages-and-log", char(106 - 88) + stream}, {"with-diplomacy", char(106 - 88) + stream + diplomacy}};
}

// A small saved game (two empires, a fleet of ships, a building, a story) as its record stream for a slot file
// (first byte 0), as the record stream of a join state (1), and as a whole slot file (2); the harness packs the
// streams itself.
seeds_t save_game() {
    Legacy_ResetAll();
    testsupport::build_world_fixture(2);
    testsupport::fleet_with_ships(1, 120.0f, 130.0f, {1, 1});
    EpuletNew(1, 2, true, 10.0f, 10.0f, 100);
    StoryVodor[44].Add(300, 1);
    LoadSave(1, "Seed", 2);
    std::string folder = GetSavePath();
    folder.erase(0, std::string(":direct:").size());
    std::ifstream in(folder + "save1.sav", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    testsupport::save_stream_write();
    LoadSaveVariables(SAVE_SAVE);
    const std::string stream = save_stream_text();
    Multiplayer_save = true;
    Multiplayer_save_player = 2;
    testsupport::save_stream_write();
    LoadSaveVariables(SAVE_SAVE);
    const std::string join = save_stream_text();
    testsupport::save_stream_close();
    Multiplayer_save = false;
    Legacy_ResetAll();
    seeds_t seeds = {{"slot-stream", char(0) + stream}, {"join-stream", char(1) + join}, {"slot-file", char(2) + file}};
    // Slot files that older versions of the game wrote, as the save tests keep them.
    for (const char* older : {"v106", "v107-offers", "v107"}) {
        std::ifstream kept(std::string(QTV_OLDER_SAVES_DIR "/") + older + ".sav",
                           std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()};
        if (!bytes.empty()) seeds[std::string("slot-file-") + older] = char(2) + bytes;
    }
    return seeds;
}

// A battlefield with units of two sides, a turret, a mine, projectiles of each table and fighters in the air, as a
// save writes it in versions 106 and 84; the first byte picks the version.
seeds_t battlefield() {
    Legacy_ResetAll();
    WF& field = Warfare[0];
    field.planet = 1;
    for (int side : {1, 2})
        for (int i = 0; i < 2; ++i) {
            const int s = field.NewUnitSlot();
            WF_Tank& t = *field.Tanks[size_t(s)];
            t.side = t.origside = side;
            t.IncGroupSize();
            t.SetHP(10000, 0);
            t.SetPosG(60 + 10 * side, 60 + 3 * i);
            t.weaponkinds = side == 1 ? 0x1u : 0x102u;
            t.target = i ? WF_NONE : 2 * (2 - side);
        }
    field.AddTurret(166, 5000, 1, 0, 100, 100, 0);
    field.AddMine(90, 90, 2, 3000, 0x4000);
    const PONTTYPE p{-10, 100, 200, 0};
    field.AddRocket(&p, 80, 2, 2.0f, 1500, 0, true);
    field.AddLaser(&p, 300, 0, 1000, 2);
    field.AddParalyzer(&p, 300, 0, 201);
    field.AddFighters(-500, 100, 100, -500);
    field.aistate[2].plan = 1;
    seeds_t seeds;
    for (const int version : {106, 84}) {
        testsupport::save_stream_write();
        field.LoadSave(2, version);
        seeds["field-v" + std::to_string(version)] =
            char(version - 76) + save_stream_text();
    }
    // A unit saved on a cell far off the grid: the battle step's distances from it overflowed.
    field.Tanks[0]->gridx = 1 << 30;
    field.Tanks[0]->worldx = 1e30f;
    testsupport::save_stream_write();
    field.LoadSave(2, 106);
    seeds["unit-off-grid"] = char(106 - 76) + save_stream_text();
    Legacy_ResetAll();
    return seeds;
}

seeds_t legacy_pictures() {
    std::string bmp = "BM" + std::string(12, '\0') + testsupport::le32(40) + testsupport::le32(3) +
                      testsupport::le32(2) + std::string("\1\0\x18\0", 4) + std::string(24, '\0');
    for (int i = 0; i < 2 * 12; ++i) bmp += char(i * 9);
    std::string tga = std::string(12, '\0') + std::string("\2\0\2\0\x20\0", 6);
    for (int i = 0; i < 2 * 2 * 4; ++i) tga += char(i * 5);
    const std::string filled = "DU" + std::string(2, '\0') + testsupport::le32(4) + testsupport::le32(4) +
                               testsupport::le32(32) + testsupport::le32(0x11223344);
    return {{"hit-map", '\0' + testsupport::raw_hit_map_file(640, 480, 1, testsupport::raw_test_pattern())},
            {"bmp", '\1' + bmp},
            {"tga", '\1' + tga},
            {"filled", '\1' + filled}};
}

// Galaxy commands of every kind the replay takes, from the fixture world's players.
seeds_t turn_records() {
    using namespace testsupport;
    Bytes turn;
    for (const Bytes& r : {record(21, 1, {i32(1), i32(1), i32(0), f32(200), f32(200)}),
                           record(29, 1, {i32(1), i32(1), i32(0), i32(0), i32(0), i32(1)}),
                           record(22, 1, {i32(3), i32(1)}), record(20, 2, {i32(2)}),
                           record(28, 1, {i32(1), i32(2), i32(1), i32(0), i32(1)}),
                           record(1020, 2, {testsupport::text("hello")}), record(1026, 1), record(1030, 1, {i32(2)}),
                           record(1031, 2, {Bytes{1}}), record(300, 1, {i32(5), testsupport::text("later")})})
        append(turn, r);
    Bytes colony;
    for (const Bytes& r : {record(MULTI_COLONY_EPIT, 1, {i32(1), i32(2), i32(20), i32(20)}),
                           record(MULTI_COLONY_MOZOG, 1, {i32(1), i32(0), i32(30), i32(12)}),
                           record(MULTI_COLONY_TAMAD, 2, {i32(1), i32(1), i32(0)}),
                           record(MULTI_COLONY_LEBONT, 1, {i32(1), i32(0)}), record(MULTI_COLONY_NEZI, 2, {i32(1)}),
                           record(MULTI_COLONY_ROBBANT, 1, {i32(1), i32(0), i32(1)}),
                           record(MULTI_COLONY_AKNA, 1, {i32(1), i32(0), Bytes{1}})})
        append(colony, r);
    Bytes research;
    for (const Bytes& r : {record(MULTI_RESEARCH_START, 1, {i32(40)}), record(MULTI_RESEARCH_SURGOS, 1),
                           record(MULTI_RESEARCH_STOP, 2, {i32(3)}), record(MULTI_RESEARCH_START, 2, {i32(149)}),
                           record(MULTI_RESEARCH_MIND, 3)})
        append(research, r);
    TervTipus terv{};
    std::snprintf(terv.tNev, sizeof terv.tNev, "Seed");
    terv.tTipus = 1;
    terv.tLathato = 1;
    terv.tAlap = 5;
    terv.tAlapTalalmany = 5;
    terv.tAr = 500;
    terv.tGyartasIdo = 100;
    Bytes rekord(sizeof terv);
    std::memcpy(rekord.data(), &terv, sizeof terv);
    Bytes design;
    for (const Bytes& r : {record(MULTI_DESIGN_TERV, 1, {i32(1), i32(0), rekord, Bytes{0}}),
                           record(MULTI_DESIGN_TERV, 1, {i32(3), i32(1), rekord, Bytes{0}}),
                           record(MULTI_DESIGN_TERV, 2, {i32(3), i32(1), rekord, Bytes{1}}),
                           record(MULTI_DESIGN_ELADAS, 1, {i32(2), i32(2), i32(0)}),
                           record(MULTI_DESIGN_ELADAS, 2, {i32(1), i32(2), i32(2)}),
                           record(MULTI_DESIGN_ATALAKITAS, 1, {i32(1), i32(-1)})})
        append(design, r);
    DiplomaciaiUzenetTipus uzenet{};
    uzenet.Kitol = 1;
    uzenet.Kinek = 2;
    uzenet.Tipus = DIP_CSERE;
    uzenet.Data2 = 500;   // money
    uzenet.Data3 = DIP_BOLYGO;
    uzenet.Data4 = 2;
    DiplomaciaiValaszTipus valasz{};
    valasz.Kitol = 2;
    valasz.Kinek = 1;
    valasz.Tipus = DIP_AJANDEK;
    valasz.IgenVagyNem = 1;
    valasz.Data1 = DIP_TALALMANY;
    valasz.Data2 = 20;
    const HivasEngTilt tiltas{0, 1};
    const auto mezo = [](const auto& r) {
        const auto* p = reinterpret_cast<const uint8_t*>(&r);
        return Bytes(p, p + sizeof r);
    };
    Bytes diplomacy;
    for (const Bytes& r :
         {record(MULTI_DIPLOMACY_TILTAS, 2, {mezo(tiltas)}), record(MULTI_DIPLOMACY_UZENET, 1, {mezo(uzenet)}),
          record(MULTI_DIPLOMACY_VALASZ, 2, {mezo(valasz)}), record(MULTI_DIPLOMACY_VISSZAVON, 2, {i32(1)}),
          record(MULTI_DIPLOMACY_LEJART, 3, {i32(1)})})
        append(diplomacy, r);
    Bytes espionage;
    for (const Bytes& r : {record(73, 1, {i32(1), i32(4), i32(2), i32(0), i32(0), i32(10)}), record(72, 1, {i32(1)}),
                           record(76, 1, {i32(2), i32(3)}), record(75, 1, {i32(1), i32(2)}),
                           record(74, 1, {i32(4), i32(2), i32(1)}), record(71, 1, {i32(2)}),
                           record(73, 2, {i32(9), i32(40), i32(-1), i32(0), i32(0), i32(99999)})})
        append(espionage, r);
    Bytes story;
    for (const Bytes& r : {record(101, 1, {i32(1003)}), record(101, 2, {i32(906)}), record(102, 3, {i32(10031)}),
                           record(105, 1, {i32(1)})})
        append(story, r);
    return {{"commands", ::text(turn)},
            {"story", ::text(story)},
            {"espionage", ::text(espionage)},
            {"design", ::text(design)},
            {"diplomacy", ::text(diplomacy)},
            {"colony", ::text(colony)},
            {"research", ::text(research)},
            {"one", ::text(record(25, 1, {i32(1), i32(3), i32(2)}))}};
}

// The four story data files, each with valid lines and one faulty line of each rule, joined by the separator.
seeds_t story_data() {
    using testsupport::crlf_lines;
    const std::string& sep = fuzz::file_separator;
    const std::string fleet = crlf_lines({"level 1", "8021 DESTROYER 1 2 3 4", "801/-8040 HOSHAJO(110) 2 2 3 3",
                                          "level 5", "8021 DESTROYER 5 6", "level 12", "8021 3 1 1 1 1",
                                          "D 102 \"Crawler\" NN 0 Tank2 145/1", "C102 10,20,300"});
    const std::string designs = crlf_lines({"101 \"Lancer\" II 0 HDestroyer 17/2 18/1", "\"Skiff\" II 0 5 17/1",
                                            "\"Way too long a design name\" XX 0 Submarine 17", "C101 1,2,3"});
    const std::string buildings = crlf_lines({"8010 52 0", "830/8040 34 10", "8010 0 5"});
    const std::string values = crlf_lines({"8021 5", "0 3", "8022"});
    return {{"all", fleet + sep + designs + sep + buildings + sep + values},
            {"fleet", fleet},
            {"empty", ""}};
}

// Keyed story texts: ones that fit two texts, a number and a text, and ones that fit nothing.
seeds_t story_format() {
    return {{"two_texts", "%s sabotaged on %s"}, {"number", "%d credits for %s"}, {"percent", "100%% sure"},
            {"hostile", "%n%x%10s%"}};
}

// Story states as a saved game carries them: an empty one and one with every list and table in use.
seeds_t story_state() {
    Legacy_ResetAll();
    const std::vector<uint8_t> empty = Story_SaveBytes();
    StartStory(11, true);
    StartStory(400, false);
    HistoryVodor.Add(5, 1234);
    OlvasasVodor.Add(1201, 0);
    st_Ozonviz(13, 2, 11);
    st_vSet(1011, -7);
    st_lSetToTrue(1012);
    st_szStart(4001, 3);
    st_bAddNewAzonosito(2, 8080);
    const std::vector<uint8_t> full = Story_SaveBytes();
    Legacy_ResetAll();
    return {{"empty", std::string(empty.begin(), empty.end())}, {"full", std::string(full.begin(), full.end())}};
}

// An archive of a mesh and a child, as the data generator writes them.
seeds_t xv_archive() {
    const auto archive = ::xv_archive({{"FUZZ.xvb", {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {"fuzz-a.xvo", {'A', 'B'}}, {"empty", {}}});
    return {{"entries", std::string(archive.begin(), archive.end())}};
}

// A model archive: a root hierarchy of two frames over a mesh of two frames with its material and an inner
// hierarchy over a version 0 mesh.
seeds_t mesh_objects() {
    using namespace testsupport;
    xvb_desc root;
    root.frameword = 2;
    root.children = {{"a"}, {"b"}};
    xvb_desc inner;
    inner.children = {{"c"}};
    xvo_desc mesh;
    mesh.materials = {"skin"};
    mesh.vertices = {{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0.5f, 0.5f}, {0, 1, 0}, {1, 1, 0}};
    mesh.faces = {{0, 1, 2}, {2, 1, 3}};
    mesh.frameword = 2;
    xvo_desc plain = mesh;
    plain.version = 0;
    plain.frameword = 0;
    plain.edges = false;
    const auto archive = ::xv_archive({{"FUZZ.xvb", xvb_entry(root)},
                                       {"fuzz-a.xvo", xvo_entry(mesh)},
                                       {"fuzz-b.xvb", xvb_entry(inner)},
                                       {"fuzz-c.xvo", xvo_entry(plain)},
                                       {"fuzz-skin.xvm", xvm_entry("skin", "hull.bmp", "", 0.5f)}});
    return {{"model", std::string(archive.begin(), archive.end())}};
}

// Two skies and three descriptors, the first two with their generated maps.
seeds_t colony_terrain() {
    using namespace testsupport;
    std::vector<background_paragraph> skies(2);
    skies[0].match = {1, 2};
    skies[1].match = {3};
    skies[1].extra = {7, 8};
    std::vector<descriptor_paragraph> terrains(3);
    terrains[0].codes = {1};
    terrains[1].surface = 3;
    terrains[1].codes = {2, 3};
    terrains[2].surface = 7;
    terrain_map flat, hill;
    flat.palette = {0.5f};
    hill.block(3, 4);
    hill.heightMap[10 * 50 + 10] = 11200;
    hill.heightIndexMap[10] = 1;
    hill.palette = {0.0f, 0.7f};
    return {{"terrain", fuzz::join({terrain_text(skies, terrains), flat.bytes(), hill.bytes()})}};
}

// Frames of a plain and a packed animation; the first byte picks looping (1), pre-buffering (2), vector palette (4).
seeds_t frame_animation() {
    using testsupport::zelvo_frame;
    const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    const zelvo_frame fill{{0xC0 | 8, 1}, false, {}}, skip{{0x80 | 3, 0x80, 5, 0}, false, {}};
    const zelvo_frame packed{{0xC0 | 8, 2, 3, 0x81}, true, {}}, recoloured{{0xC0 | 8, 3}, false, {0x102030, 0x405060}};
    return {{"plain", '\x05' + testsupport::zelvoani_file(4, 2, palette, {fill, skip, recoloured}, false)},
            {"packed", '\x03' + testsupport::zelvoani_file(4, 2, palette, {packed, fill}, true)}};
}

// Formations of a few slots of every kind, one with way points; the first byte picks the editor (1) or a battle.
seeds_t formation() {
    using testsupport::formation_slot;
    const std::string file = testsupport::formation_file(
        {formation_slot(60, 60, 5, 0), formation_slot(66, 60, 5, 3, {{66, 60, 5, 0}, {70, 64, 5, 0}}),
         formation_slot(60, 70, 4, 7), formation_slot(64, 64, 6, 11)});
    return {{"battle", '\x16' + file}, {"editor", '\x01' + file}, {"empty", '\x00' + testsupport::formation_file({})}};
}

// Tutorial scripts of every kind of command; the first byte picks chapter 1 and one game tick a sub-tick.
seeds_t tutorial_script() {
    return {{"chapters", "\x11<SEEKCHAPTER> /* <END> */ <Chapter 1> <AT 100 -20> <TYPE \"#C5#Hi#V# there\"> "
                         "<WAITFORTEXT> <GIVE MONEY 50> <DISABLE ALL SCREENS> <ENABLE SCREEN 2> <GOTO SCREEN 2> "
                         "<WAITFORSCREEN 2> <WAITFOREVENT \"build a small house\"> <COUNT 40> <RESTART>"},
            {"world", std::string("\x01<GIVE KOLONIZALO FLEET> <GIVE KILLER FLEET 1> <GIVE KILLER FLEET 4> "
                                  "<CENTERFLEET> <FIND PLANET \"Planet 1\"> <SHOW PLANET \"Planet 3\"> "
                                  "<ENABLE INVENTION 18> <DISABLE TRADERS> <EXPLORE EMPIRE 2> <DISABLE OVERRUN> "
                                  "<WAITFORBATTLE> <END>")}};
}

// A whole scenario in mode 0, the same with LF-only line ends, and a campaign map in mode 1.
seeds_t scenario_file() {
    const std::string whole = testsupport::round_trip_scenario();
    std::string lf = whole;
    for (size_t at = lf.find('\r'); at != std::string::npos; at = lf.find('\r', at)) lf.erase(at, 1);
    const std::string map = testsupport::scenario_text(
        {"BirodalomEl 1 1", "vSet 7 1", "szStart 8 2", "story 300", "planet", "pnev Rim", "pTulaj 1", "pazon 31",
         "BUILDING", "eTipus 30", "ex 12", "ey 14", "EN 4", "Fleet 1 2 3"});
    return {{"whole.scn", '\x00' + whole}, {"lf.scn", '\x00' + lf}, {"map.scn", '\x01' + map}};
}

// Recordings of a record without keys and one with two keys.
seeds_t tutorial_recording() {
    std::string s = std::string("\x02\0\0\0", 4);
    s += std::string("\x40\x01\0\0\xf0\0\0\0\x01\x01\0\0\0", 13);
    s += std::string("\x41\x01\0\0\xf0\0\0\0\0\0\0\x02\x01", 13);
    s += std::string("\x01\x01\0\0\x41\0\0\0\x42\0\0\0\0\0\0\0\0\0\0\0", 20);
    return {{"two.mou", s}};
}

seeds_t resource_text() {
    return {{"ship.res", "; a ship\r\n[ship]\r\nspeed 10 20.5 -3 7\r\nname \"Tessaral\" 4\r\n[engine]\r\n 1 2 3;x\r\n"}};
}

seeds_t config_file() {
    return {{"qtv_common.cfg", "# touch tuning\n[hack]\nuse_system_mouse = 1\ndisable_sound=0\n"
                               "[camera]\nmove_x.max_speed = 2.5\nzoom.exp_min=-3\n"}};
}

seeds_t init_config() { return {{"config", "language=en\r\nserver=relay.example.org\r\nnoequals\r\n"}}; }

seeds_t network() {
    kxnet::buffered_data_t buffer;
    buffer.send_string("hello");
    buffer.send_binary({1, 2, 3});
    buffer.send_pod<uint32_t>(7);
    const std::vector<uint8_t>& body = buffer.get_data();
    // The plan 0b11100100 reads a framed buffer, a string, a byte vector and a word, and within the buffer a
    // string, a byte vector and a word.
    std::string wire = "\xE4" + testsupport::le32(uint32_t(body.size() + 1)) + std::string(body.begin(), body.end());
    wire += testsupport::le32(2) + "ok" + testsupport::le32(3) + "abc" + testsupport::le32(9);
    return {{"framed", wire}};
}

seeds_t asset_repository() {
    using testsupport::AssetRepoServer;
    auto bytes = [](std::vector<uint8_t> v, const std::string& tail) { return std::string(v.begin(), v.end()) + tail; };
    const std::string file = bytes(AssetRepoServer::header(6001, 0, 3, 5, 0, 2, 1, 2, 3), "{}abc") +
                             bytes(AssetRepoServer::header(6000, 3, 2, 5, 0, 2, 1, 2, 2), "{}de");
    const std::string size = bytes(AssetRepoServer::header(6002, 0, 0, 5, 0, 2, 1, 0, 0), "");
    const std::string lock = bytes(AssetRepoServer::header(6004, 100, 30, 0, 0, 0, 1, 2, 0), "{}");
    return {{"replies", file + fuzz::file_separator + size + fuzz::file_separator + lock},
            {"status", bytes(AssetRepoServer::header(0, 0, 0, 0, 3001, 0, 0, 0, 0), "")}};
}

seeds_t lz4_block() {
    const std::string content = testsupport::sample_bytes(500, 4);
    return {{"block", testsupport::le32(uint32_t(content.size())) + testsupport::lz4_block(content)}};
}

seeds_t text_codecs() {
    const std::string bytes = testsupport::sample_bytes(40, 5);
    return {{"base64", StringEncoder::base64_encode(bytes, false)},
            {"base64-url", StringEncoder::base64_encode(bytes, true)},
            {"url", StringEncoder::url_encode("a b/c?d=é&e", "/")},
            {"key", AssetHelper::filekey_base64}};
}

} // namespace

// A description of every keyword with the default tables of two scenarios; a stored name; a file of LF line ends.
seeds_t scenario_list() {
    writers::scenario_description_t d{"Assault", 2, 3, "pic\\attack.bmp", {"Hold the line.", "", "Then win."}};
    const std::string defaults = writers::default_highscores_file({{"attack", "Ann", 12}, {"ring", "Bob", 3}});
    return {{"description", writers::scenario_description_file(d) + '\0' + defaults + '\0' + "Ann"},
            {"lf_lines", "title A\ndesc b\n" + std::string(1, '\0') + "attack/x:1\n"}};
}

seeds_t game_links() {
    const auto text = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
    const std::string hello = text(Multi_Greeting(false, true, 1));
    const std::string item = std::string("\x01\0\x03\0\0\0\x01\0hi\0", 11);
    const std::string start = std::string("\x1f\0\x01\0\0\0\x01\0\x01", 9);
    const std::string turn = std::string("\x0a\0\x04\0\x02\0\x0e\0\0\0", 10);
    const std::string ping = std::string("\x28\0\x11\0\x02\0", 6);
    // The join record (packet 32) of empire 3 with its name and address, one of a cancelled join, and a pong.
    std::string record(72, '\0');
    record.replace(0, 4, testsupport::le32(3));
    record.replace(4, 8, "Newcomer");
    record.replace(16, 4, std::string("\x04\0\x06\0", 4));
    record.replace(20, 8, "10.0.0.7");
    const std::string join = std::string("\x20\0\x48\0\x11\x33", 6) + record;
    const std::string join_cancel = std::string("\x20\0\x48\0\x11\x33", 6) + std::string(72, '\0');
    const std::string pong = std::string("\x29\0\x01\0\x02\0", 6);
    const std::string greeting = text(Multi_Greeting(false, false, 0));
    const auto name = [](int id) {
        return std::string("\x09\0\x0b\0\0\0", 6) + char(id) + '\0' + std::string("Zed\0\0\0\0\0\0\0\0", 11);
    };
    const std::string item4 = std::string("\x01\0\x03\0\0\0\x04\0hi\0", 11);
    // A pre-game item of the type, from the host.
    const auto item_of = [](int type, const std::string& body) {
        return std::string{char(type), '\0'} + testsupport::le32(uint32_t(body.size())) + std::string("\0\0", 2) + body;
    };
    // A claim (item 36) of the client id 3 for the empire, its signature's bytes all `fill` (none for empire 0).
    const auto claim = [](int id, int empire, char fill) {
        return std::string("\x24\0\x44\0\0\0", 6) + char(id) + '\0' + testsupport::le32(uint32_t(empire)) +
               std::string(64, empire ? fill : '\0');
    };
    // The keys record of seat 2: the game's id, a "private key" of 20 bytes, seats 1 and 2 held with their points
    // and names.
    const auto keys_record = [] {
        std::string r(844, '\0');
        r.replace(0, 16, std::string(16, '\x42'));
        r.replace(16, 4, testsupport::le32(2));
        r.replace(20, 2, std::string("\x14\0", 2));
        r.replace(22, 20, std::string(20, 'k'));
        r[151] = r[152] = 1;
        r.replace(160 + 65, 65, std::string(1, '\x04') + std::string(64, '\x01'));
        r.replace(160 + 130, 65, std::string(1, '\x04') + std::string(64, '\x02'));
        r.replace(745 + 11, 3, "Bo\0");
        r.replace(745 + 22, 11, std::string(11, 'n'));
        return r;
    };
    const auto name_as = [](int id, const std::string& text) {
        std::string payload(11, '\0');
        payload.replace(0, text.size(), text);
        return std::string("\x09\0\x0b\0\0\0", 6) + char(id) + '\0' + payload;
    };
    std::string chat_flood;
    for (int i = 0; i < 8; ++i) chat_flood += item;
    // A running game's newcomer asks for other empires: the computer's offered already, a player's, none.
    const auto seat_request = [](int id, int empire) {
        return std::string("\x08\0\x04\0\0\0", 6) + char(id) + '\0' + testsupport::le32(uint32_t(empire));
    };
    // Turn data of empire 2 (link 1) for turn 14 with records: its own fleet order; one of another empire; another
    // empire's leaving (1028); a pause (1031); and a whole turn (packet 21) outside a host change.
    const auto u16 = [](int v) { return std::string{char(v & 0xff), char((v >> 8) & 0xff)}; };
    const auto rec = [&u16](int type, int empire, const std::string& field) {
        return u16(type) + u16(empire) + u16(int(field.size())) + field + u16(0);
    };
    const auto turn_packet = [&u16](int type, const std::string& records) {
        return u16(type) + u16(int(4 + records.size())) + u16(2) + testsupport::le32(14) + records;
    };
    const std::string own = rec(21, 2, testsupport::le32(1) + testsupport::le32(1));
    const std::string shares = turn_packet(10, own + rec(31, 2, testsupport::le32(3))) +
                               turn_packet(10, own + rec(21, 3, testsupport::le32(1))) +
                               turn_packet(10, rec(1028, 2, testsupport::le32(1))) +
                               turn_packet(10, rec(1031, 2, std::string(1, '\1'))) +
                               turn_packet(21, own + rec(21, 1, testsupport::le32(2)));
    return {{"hello_items", std::string("\x03\x00") + hello + item + start + turn + ping},
            {"turn_shares", std::string("\x0b\x02") + shares},
            {"items", std::string("\x07\x01") + item + item},
            {"game", std::string("\x05\x02") + turn + ping + std::string("\x1e\0\x02\0\0\0ab", 8)},
            {"join_pong", std::string("\x09\x02") + join + join_cancel + pong},
            // Connections just accepted: a first connection's greeting and a chat line, and a returning player's
            // greeting with its client id followed by turn data.
            {"accepted_greeting", std::string("\x04\x03") + text(Multi_Greeting(false, false, 0)) + item},
            {"accepted_reconnection", std::string("\x05\x03") + text(Multi_Greeting(true, true, 2)) + turn},
            // A greeting of another build: this wire's identity with another digest, and the wire before it
            // (whose greeting has no digest) followed by a chat line.
            {"other_build", std::string("\x06\x03") + text(Multi_Greeting(false, false, 0)).substr(0, 8) +
                                std::string(MULTI_BUILD_DIGEST_SIZE, '\x5a') + item},
            {"older_wire", std::string("\x08\x00") + std::string("QTVp230\0\x01\0", 10) + item},
            // A greeted connection names its player under the id the host's hello gives it (4 in the lobby, whose
            // seats hold 0 to 3; 3 in the running game, whose empire 4 is a computer's), in the lobby and, asking to
            // join, in a running game; a chat line before the name, and a name too long for a seat.
            {"accepted_name", std::string("\x04\x03") + greeting + name(4) + item4},
            {"accepted_chat_first", std::string("\x03\x03") + greeting + item4 + name(4)},
            {"running_game_join", std::string("\x06\x04") + greeting + name(3) +
                                      std::string("\x20\0\x04\0\0\0\x03\0\0\0\0\0", 12)},
            {"oversized_name", std::string("\x05\x03") + greeting + std::string("\x09\0\x1e\0\0\0\x04\0", 8) +
                                   std::string(30, 'n')},
            // In the running game: a claim of no key and Ready (a question), a claim of empire 3 with a made-up
            // signature, a name of the player of empire 3, a second claim, a claim of another size.
            {"running_game_claim", std::string("\x07\x04") + greeting + name(3) + claim(3, 0, '\0') +
                                       std::string("\x20\0\x04\0\0\0\x03\0\0\0\0\0", 12)},
            {"running_game_forged_claim", std::string("\x0d\x04") + greeting + name(3) + claim(3, 3, '\x11')},
            {"running_game_claims_twice",
             std::string("\x0b\x04") + greeting + name(3) + claim(3, 0, '\0') + claim(3, 3, '\x22')},
            {"running_game_short_claim", std::string("\x09\x04") + greeting + name(3) +
                                             std::string("\x24\0\x05\0\0\0\x03\0", 8) + std::string(5, '\x01')},
            // A client's link: the host's challenge and its keys record (seat 2 with a private key that is none,
            // every seat's point), and in the game a seat's new public key (packet 33) and one of another size.
            {"client_challenge_keys", std::string("\x0f\x01") + item_of(35, std::string(48, '\x07')) +
                                          item_of(34, keys_record())},
            {"client_seat_key", std::string("\x0a\x02") + std::string("\x21\0\x50\0\0\0", 6) +
                                    testsupport::le32(3) + std::string(65, '\x04') + std::string("Zed\0\0\0\0\0\0\0\0", 11) +
                                    std::string("\x21\0\x10\0\0\0", 6) + std::string(16, '\0')},
            // A client's link in the game: the host's rule (a pause, a machine held off for long, one for a time
            // gone by), its removals (two addresses) and a removals packet that counts past its room.
            {"client_host_rule",
             std::string("\x0d\x02") + u16(42) + u16(140) + u16(0) + testsupport::le32(5000) + testsupport::le32(1) +
                 std::string("\x02\0\0\0", 4) + testsupport::le32(7) + testsupport::le32(600000) +
                 testsupport::le32(9) + testsupport::le32(uint32_t(-1)) + std::string(112, '\0') + u16(43) + u16(772) +
                 u16(0) + std::string("\x02\0\0\0", 4) + "10.0.0.7" + std::string(40, '\0') + "fd00::9" +
                 std::string(41 + 14 * 48, '\0') + u16(43) + u16(772) + u16(0) + std::string("\x11\0\0\0", 4) +
                 std::string(768, 'a')},
            // The lobby's rule of names and chat: the host's own name again (letter case aside), a name of control
            // bytes, a seated client's flood of chat lines, and a running game's newcomer asking for other empires
            // while his question is open.
            {"name_taken", std::string("\x06\x03") + greeting + name_as(4, " kATE")},
            {"name_unshown", std::string("\x06\x03") + greeting + name_as(4, "\x01\x1b[2J")},
            {"chat_flood", std::string("\x0c\x01") + chat_flood},
            {"join_seat_moves", std::string("\x07\x04") + greeting + name(3) + seat_request(3, 4) +
                                    seat_request(3, 2) + seat_request(3, 9)}};
}

// The packets a client takes from its host, each framed with the byte whose bits 7 and 6 have the harness seal it
// as the current host or as empire 1, and its length; the first byte's bit 0 a host change before them.
seeds_t host_turns() {
    const auto u16 = [](int v) { return std::string{char(v & 0xff), char((v >> 8) & 0xff)}; };
    const auto mark = [&u16](int empire, int value) {
        return u16(1500) + u16(empire) + u16(4) + testsupport::le32(uint32_t(value)) + u16(0);
    };
    const auto framed = [&u16](int type, int turn, const std::string& records, int marks) {
        const std::string p = u16(type) + u16(int(4 + records.size())) + u16(1) + testsupport::le32(uint32_t(turn)) +
                              records;
        return std::string(1, char(marks)) + u16(int(p.size())) + p;
    };
    const auto turn = [&mark](int t, int old_host_mark) {
        return mark(1, old_host_mark) + mark(2, t) + mark(3, t) + mark(4, t);
    };
    std::string play, change, unsealed, versions, waits;
    for (int t = 29; t <= 31; ++t) {
        play += framed(12, t, turn(t, t), 0x80);
        unsealed += framed(10, t, turn(t, t), 0);
    }
    // After the change: the held turns sent on whole as held, then another version of one, and the new host's turns.
    for (int t = 26; t <= 28; ++t) change += framed(22, t, turn(t, t), 0x40);
    versions = change + framed(22, 28, turn(28, 900028), 0x40) + framed(22, 27, turn(27, 27), 0x80);
    for (int t = 29; t <= 31; ++t) change += framed(12, t, turn(t, t), 0x80);
    const std::string names = "Ana";
    waits = std::string(1, '\0') + u16(int(6 + names.size() + 1)) + u16(30) + u16(int(names.size() + 1)) + u16(13330) +
            names + std::string(1, '\0');
    waits += std::string(1, '\0') + u16(6 + 9) + u16(31) + u16(9) + u16(13330) + std::string("\0\1\0\0\0\0\0\0\0", 9);
    return {{"play", std::string(1, '\0') + play},
            {"unsealed", std::string(1, '\0') + unsealed},
            {"change", std::string(1, '\1') + change},
            {"versions", std::string(1, '\1') + versions},
            {"waits", std::string(1, '\0') + waits + play}};
}

seeds_t host_change_turns() {
    const auto u16 = [](int v) { return std::string{char(v & 0xff), char((v >> 8) & 0xff)}; };
    const auto mark = [&u16](int empire, int value) {
        return u16(1500) + u16(empire) + u16(4) + testsupport::le32(uint32_t(value)) + u16(0);
    };
    // A turn packet of empire 3 or 4 as it comes, framed with the byte that names the empire and its length.
    const auto raw_packet = [&u16](int empire, int type, int turn, const std::string& records, int marks = 0) {
        const std::string p = u16(type) + u16(int(4 + records.size())) + u16(empire) +
                              testsupport::le32(uint32_t(turn)) + records;
        return std::string(1, char((empire - 3) | marks)) + u16(int(p.size())) + p;
    };
    // The same as an honest program sends it: a whole turn under the old host's seal, a share signed by its seat
    // (the harness makes both, the framing byte's bits 7 and 6).
    const auto packet = [&raw_packet](int empire, int type, int turn, const std::string& records) {
        if (type == 21) return raw_packet(empire, 22, turn, records, 0x80);
        if (type == 10) return raw_packet(empire, 11, turn, records, 0x40);
        return raw_packet(empire, type, turn, records);
    };
    // Turn t as the old host merged it: his record, the new host's own share as it sent it, the two others'.
    const auto held = [&mark](int t, int old_host_mark) {
        return mark(1, old_host_mark) + mark(2, t) + mark(3, t) + mark(4, t);
    };
    std::string agree, disagree, unfinished;
    for (int t = 29; t <= 31; ++t) {
        agree += packet(3, 21, t, held(t, t)) + packet(4, 21, t, held(t, t));
        disagree += packet(3, 21, t, held(t, t)) + packet(4, 21, t, held(t, 900000 + t));
        unfinished += packet(3, 10, t, mark(3, t)) + packet(4, 21, t, held(t, t));
    }
    // A typed command record: its type, its empire, its fields each with its length, the end mark.
    const auto record = [&u16](int type, int empire, const std::vector<std::string>& fields) {
        std::string r = u16(type) + u16(empire);
        for (const std::string& f : fields) r += u16(int(f.size())) + f;
        return r + u16(0);
    };
    const auto i32 = [](int v) { return testsupport::le32(uint32_t(v)); };
    // Empire 4 stays away, and empire 3's whole turns hold a share in 4's name of its own making: what acts on every
    // peer (the pause, the network and the game speed, the synchronisation request), the leaving of a player who is
    // in the game (3 himself, or the new host), what acts on another empire (a gift or message, an answer, a ban);
    // and last 4's own command alone, which the stand-in may take.
    const std::string own_command = record(25, 4, {i32(1), i32(8), i32(2)});
    const std::vector<std::string> absent_forgeries[] = {
        {record(1031, 4, {std::string(1, '\1')}), record(1028, 4, {i32(3)})},
        {record(1027, 4, {i32(6)}), record(1030, 4, {i32(3)}), record(1026, 4, {})},
        {record(62, 4, {std::string(52, '\0')}), record(63, 4, {std::string(48, '\0')}),
         record(61, 4, {std::string(8, '\0')})},
        {record(1028, 4, {i32(2)}), own_command},
        {own_command},
    };
    std::string absent_share;
    for (int t = 29; t <= 33; ++t) {
        std::string version = mark(1, t) + mark(2, t) + mark(3, t);
        for (const std::string& r : absent_forgeries[t - 29]) version += r;
        absent_share += packet(3, 21, t, version);
    }
    // The same forgeries as empire 3's whole turns while empire 4 came back with its own share: a version that does
    // not hold 4's share as 4 sent it is none the old host can have sent.
    std::string made_up_beside_its_player;
    for (int t = 29; t <= 31; ++t) {
        std::string version = mark(1, t) + mark(2, t) + mark(3, t);
        for (const std::string& r : absent_forgeries[t - 29]) version += r;
        made_up_beside_its_player += packet(4, 10, t, mark(4, t)) + packet(3, 21, t, version);
    }
    // Five or six players (the first byte's bits 4 and 5), three or four of whom hold turns 29 to 31 whole: one
    // holder's version changes the old host's records, his own share or another holder's; every one holds the old
    // host's pause, his gift and his answer, which a host sends and every holder replayed.
    const auto held_by = [&mark, &record, &i32](int humans, int t, int changed) {
        std::string version = record(1031, 1, {std::string(1, '\1')}) + record(62, 1, {std::string(52, '\0')}) +
                              record(63, 1, {std::string(48, '\0')});
        for (int e = 1; e <= humans; ++e) version += mark(e, e == changed ? 900000 + t : t);
        return version + record(1028, 1, {i32(7)});
    };
    const auto liar_among = [&](int humans, int liar, int changed) {
        std::string packets;
        for (int t = 29; t <= 31; ++t)
            for (int e = 3; e <= humans; ++e) packets += packet(e, 21, t, held_by(humans, t, e == liar ? changed : 0));
        return std::string(1, char((humans - 4) << 4)) + packets;
    };
    // A lone holder's version with the old host's pause and the new host's leaving in his name; and one with the
    // pause alone.
    std::string lone_pause, lone_leaving;
    for (int t = 29; t <= 31; ++t) {
        const std::string pause = record(1031, 1, {std::string(1, '\1')});
        lone_pause += packet(3, 21, t, pause + mark(1, t) + mark(2, t) + mark(3, t));
        lone_leaving += packet(3, 21, t, record(1028, 1, {i32(2)}) + mark(1, t) + mark(2, t) + mark(3, t));
    }
    return {{"three_holders_one_about_the_old_host", liar_among(5, 5, 1)},
            {"three_holders_one_about_his_own_share", liar_among(5, 4, 4)},
            {"four_holders_one_about_another", liar_among(6, 6, 3)},
            {"four_holders_one_about_the_new_host", liar_among(6, 3, 2)},
            {"two_holders_one_about_his_own_share", liar_among(4, 3, 3)},
            {"lone_holder_old_host_pause", std::string(1, '\1') + lone_pause},
            {"lone_holder_new_hosts_leaving", std::string(1, '\1') + lone_leaving},
            {"agreeing_holders", std::string(1, '\0') + agree},
            {"disagreeing_holders", std::string(1, '\0') + disagree},
            {"held_unfinished_and_away", std::string(1, '\1') + unfinished},
            {"forged_absent_share", std::string(1, '\1') + absent_share},
            {"made_up_beside_its_player", std::string(1, '\0') + made_up_beside_its_player},
            {"after_the_last_turn",
             std::string(1, '\0') + packet(4, 21, 35, held(35, 35)) + packet(3, 10, 35, mark(3, 35))},
            {"damaged", std::string(1, '\0') + packet(3, 21, 29, mark(1, 1).substr(0, 7))},
            {"unsealed", std::string(1, '\0') + raw_packet(3, 21, 29, held(29, 29)) + raw_packet(4, 10, 29, mark(4, 29))},
            {"seal_that_fails",
             std::string(1, '\0') + raw_packet(3, 22, 29, held(29, 29) + std::string("\0\0\0\0\1\0\0\0", 8) + std::string(64, '\x55')) +
                 packet(4, 21, 29, held(29, 29))},
            {"share_signed_twice", std::string(1, '\0') + packet(4, 10, 29, mark(4, 900029)) + packet(3, 21, 29, held(29, 29))}};
}

seeds_t lobby_items() {
    // A status record of a host with the client of id 1 on seat 2.
    std::string status(668, '\0');
    const int32_t values[11] = {1, 1, 4, 8, 1, 1, 2, 40, 0, 0, 0};
    for (int i = 0; i < 11; ++i) status.replace(size_t(4 * i), 4, testsupport::le32(uint32_t(values[i])));
    status[44 + 1] = status[44 + 2] = 1;
    for (int s = 1; s <= 8; ++s) status[size_t(72 + s)] = char(s);
    status.replace(180 + 4, 2, std::string("\x02\0", 2)); // seat 2 is the client of id 2
    const std::string picture = std::string("\x02\0", 2) + testsupport::bmp8(4, 4);
    return {{"chat", std::string("\x00\x01") + "hello"},
            {"status", std::string("\x03\x00") + status},
            {"seat", std::string("\x0a\x01") + testsupport::le32(3)},
            {"name", std::string("\x0c\x01") + std::string("Alice\0\0\0\0\0\0", 11)},
            {"picture", std::string("\x0e\x01") + picture},
            {"start", std::string("\x07\x00") + std::string("\x09\0", 2)},
            {"where", std::string("\x1b\x05") + std::string("where\0", 6)},
            {"inforpl", std::string("\x1b\x05") + std::string("inforpl\0\x03\0\0\0\x02\0\0\0", 16)},
            // The seats' items: a client takes a challenge (35) and answers it, a keys record (34); the host in the
            // lobby drops a claim (36).
            {"challenge", std::string("\x1f\x00") + std::string(48, '\x33')},
            {"seat_keys", std::string("\x1d\x00") + testsupport::le32(2) + std::string(840, '\0')},
            {"claim", std::string("\x20\x01") + testsupport::le32(2) + std::string(64, '\x05')}};
}

seeds_t relay_messages() {
    auto framed = [](const std::string& m) { return testsupport::le32(uint32_t(m.size())) + m; };
    const std::string to_relay = framed("cmd:connect,fp:105200,tc:2,tp:5200") + framed("cmd:send,fp:5,tc:0,tp:5202|aGk=") +
                                 framed("cmd:info,nfr:3,nam:QW5uYQ==") + framed("cmd:query,plf:12,str:a");
    const std::string from_relay = "gamelist:nfr:3,nam:QW5uYQ==|nfr:1" + fuzz::file_separator + "ping:3" +
                                   fuzz::file_separator + "fc:4,fp:5200,tp:105200|aGk=" + fuzz::file_separator +
                                   "fc:7,fp:105200,tp:5200|!connect!" + fuzz::file_separator + "fc:8,fp:105200,tp:5200,fa:0123456789abcdef|!connect!" +
                                   fuzz::file_separator + "fc:9,fp:5202,tp:5202|eA==" +
                                   fuzz::file_separator + "ack:ok" + fuzz::file_separator + "lost:4,5200,105200" +
                                   fuzz::file_separator + "fc:4,fp:0,tp:105200|" + fuzz::file_separator + "disconnected:4";
    return {{"both", "\x01" + to_relay + fuzz::file_separator + from_relay}};
}

seeds_t relay_server() {
    auto framed = [](const std::string& m) { return testsupport::le32(uint32_t(m.size())) + m; };
    // A step: what happens, which client or address, and the bytes a client sends.
    auto step = [](int what, int arg, const std::string& bytes = "") { return std::string{char(what), char(arg)} + bytes; };
    const std::vector<std::string> game = {
        step(0, 0), step(0, 1), step(0, 1), step(0, 2),
        step(5, 0, framed("cmd:info,nfr:3,nam:QW5uYQ==,lng:1,plf:12")),
        step(5, 1, framed("cmd:connect,fp:105200,tc:1,tp:5200")),
        step(5, 0, framed("cmd:send,fp:5200,tc:2,tp:105200|aGk=")),
        step(5, 1, framed("cmd:send,fp:5202,tc:0,tp:5202|eA==") + framed("pong:1")),
        step(5, 2, framed("cmd:query,plf:12,str:ann")),
        step(3, 1), step(4, 0), step(2, 20),
        step(5, 1, framed("cmd:disconnect,fc:1,fp:5200")),
        step(1, 0),
    };
    // Six clients (a fourth from the first address is refused), each with its id read; three leave messages
    // unfinished past the input's budget; one fills another's output past its budget.
    std::vector<std::string> hostile = {step(0, 0), step(0, 0), step(0, 0), step(0, 0), step(0, 1), step(0, 2), step(0, 3)};
    for (int c = 0; c < 6; ++c) hostile.push_back(step(3, c));
    for (int c = 0; c < 3; ++c) hostile.push_back(step(5, c, testsupport::le32(3u << 20) + std::string(7000, 'A')));
    for (int m = 0; m < 4; ++m)
        hostile.push_back(step(5, 2, framed("cmd:send,fp:1,tc:6,tp:1|" + std::string(8000, 'F'))));
    hostile.push_back(step(2, 90));
    hostile.push_back(step(2, 90));
    // A crowd over both limits: clients of one address that answer the pings or ask for the list keep their places,
    // those that send empty messages, junk or answers to no ping give theirs up to newcomers.
    std::vector<std::string> crowd = {step(0, 0), step(0, 0), step(0, 1), step(4, 0),
                                      step(5, 0, framed("pong:1")), step(5, 1, framed("cmd:query,plf:12,str:"))};
    for (int c = 2; c < 6; ++c) crowd.push_back(step(0, uint8_t(c)));
    for (int c = 2; c < 6; ++c) crowd.push_back(step(5, uint8_t(c), framed("") + framed("pong:99") + framed("hello")));
    crowd.push_back(step(4, 0));
    crowd.push_back(step(5, 0, framed("pong:2") + framed("pong:2")));
    crowd.push_back(step(2, 2));
    crowd.push_back(step(4, 0));
    for (int c = 0; c < 4; ++c) crowd.push_back(step(0, uint8_t(c)));
    crowd.push_back(step(0, 0));
    crowd.push_back(step(2, 200));
    return {{"game", fuzz::join(game)}, {"hostile", fuzz::join(hostile)}, {"crowd", fuzz::join(crowd)}};
}

std::map<std::string, fuzz::seeds_t> fuzz::make_corpus() {
    fuzz::start_process();
    return {
        {"json_text", json_text()},         {"json_document", json_document()},
        {"json_large_objects", json_large_objects()},
        {"png", png()},                     {"jpeg", jpeg()},
        {"image", image()},                 {"pvr", pvr()},
        {"asset_file", asset_file()},       {"package", package()},
        {"battlefield", battlefield()},
        {"model", renderer("model")},       {"render_object", renderer("render_object")},
        {"animation", renderer("animation")}, {"buffer", renderer("buffer")},
        {"settings", settings()},           {"texts", texts()},
        {"social_answers", social_answers()},
        {"options", options()},             {"text_files", text_files()},
        {"resource_text", resource_text()}, {"config_file", config_file()},
        {"init_config", init_config()},     {"network", network()},
        {"lz4_block", lz4_block()},         {"asset_repository", asset_repository()},         {"text_codecs", text_codecs()},
        {"messages", messages()},           {"save_records", save_records()},
        {"save_game", save_game()},
        {"help_files", help_files()},
        {"legacy_pictures", legacy_pictures()}, {"turn_records", turn_records()},
        {"story_state", story_state()},     {"story_data", story_data()},
        {"story_format", story_format()},
        {"xv_archive", xv_archive()},       {"colony_terrain", colony_terrain()},
        {"mesh_objects", mesh_objects()},
        {"frame_animation", frame_animation()}, {"formation", formation()},
        {"tutorial_script", tutorial_script()}, {"tutorial_recording", tutorial_recording()},
        {"scenario_file", scenario_file()},
        {"scenario_list", scenario_list()},
        {"game_links", game_links()},       {"relay_messages", relay_messages()},
        {"host_change_turns", host_change_turns()},
        {"host_turns", host_turns()},
        {"relay_server", relay_server()},
        {"lobby_items", lobby_items()},
    };
}

// The sound step: the sounds are encoded by a program of their own (libvorbis must not share a process with the
// library's decoder), run with two jobs into a folder of its own; the step then writes each file whole through
// the generator's output, as every other step does. The voices' lines (the soldiers' speech, the ticker's spoken
// lines, the campaign's welcome) are copies of a few encoded utterances per voice, under every name the game asks
// for.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/sounds.h"

#include "sources_base/colony/colony_speech.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/sound/speech.h"
#include "sources_base/space_battle/spwc_gfx.h"

#include <SDL_log.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace datagen {

bool run_sound_program(const std::string& folder) {
    const char* program = QTV_DATAGEN_SOUNDS;
    std::string root = folder, jobs = "2";
    char* argv[] = {const_cast<char*>(program), root.data(), jobs.data(), nullptr};
    pid_t pid;
    // Spawned rather than run through a shell, so that no character of the folder's name is interpreted.
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        SDL_Log("datagen: the sound program %s could not be started", program);
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        SDL_Log("datagen: the sound program failed (status %d)", status);
        return false;
    }
    return true;
}

namespace {

// The voice of a soldier's line by the name the speech tables give it ("…/H_soldier2_12.wav": group H, soldier 2).
int soldier_voice(const std::string& name) {
    const size_t at = name.rfind("_soldier");
    if (at == std::string::npos || at == 0 || at + 8 >= name.size()) return 0;
    const char group = char(std::tolower(static_cast<unsigned char>(name[at - 1])));
    const int soldier = std::clamp(name[at + 8] - '0', 1, 3);
    return 3 * (group == 'b' ? 1 : group == 'p' ? 2 : 0) + soldier - 1;
}

// A small hash of a name, so that each line picks its utterance the same way on every run.
int utterance_of(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
    return int(h % voice_utterances);
}

} // namespace

std::vector<voice_line_t> voice_lines() {
    std::vector<voice_line_t> lines;
    const auto add = [&](const char* legacy_name, int voice) {
        const std::string path = sound_file_name(legacy_name, 0);
        if (!path.empty()) lines.push_back({path, voice, utterance_of(path)});
    };
    // The soldiers' lines exactly as the three speech tables register them.
    InitColonySpeech();
    StarmapInitSpeech();
    InitSpaceWarSpeech();
    for (const SpeakingDirector* director : {&ColonySpeaker, &StarmapSpeaker, &SpaceWarSpeaker})
        for (const Speaker* s = director->Speakers; s; s = s->Next)
            for (const Speeches* set = s->EventSets; set; set = set->Next)
                for (const Speech* line = set->SpeechList; line; line = line->Next)
                    add(line->FileName, soldier_voice(line->FileName));
    ColonySpeaker.Clear();
    StarmapSpeaker.Clear();
    SpaceWarSpeaker.Clear();
    // The ticker's spoken lines (not for the templates 1, 20, 21 and 26), human and brutal.
    for (int number : ticker_template_numbers()) {
        if (number == 1 || number == 20 || number == 21 || number == 26) continue;
        char name[64];
        std::snprintf(name, sizeof name, "SOUNDS/SCROLL/HUMAN/%04d.WAV", number);
        add(name, 9);
        std::snprintf(name, sizeof name, "SOUNDS/SCROLL/BRUTAL/%04d.WAV", number);
        add(name, 10);
    }
    // The welcome of a campaign's first galaxy map, by campaign type.
    for (int type = 1; type <= 3; ++type) {
        char name[64];
        std::snprintf(name, sizeof name, "SOUNDS/START/faj%dstart.WAV", type);
        add(name, type == 3 ? 10 : 9);
    }
    std::sort(lines.begin(), lines.end(), [](const voice_line_t& a, const voice_line_t& b) { return a.path < b.path; });
    lines.erase(std::unique(lines.begin(), lines.end(),
                            [](const voice_line_t& a, const voice_line_t& b) { return a.path == b.path; }),
                lines.end());
    return lines;
}

bool write_sounds(output_t& out) {
    std::string staging = (std::filesystem::temp_directory_path() / "qtv-datagen-sounds-XXXXXX").string();
    if (!mkdtemp(staging.data())) {
        SDL_Log("datagen: no folder for the sounds in %s", staging.c_str());
        return false;
    }
    bool ok = run_sound_program(staging);
    const auto staged = [&](const std::string& path) {
        std::ifstream in(std::filesystem::path(staging) / path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const sound_recipe_t& r : sound_recipes()) {
        // The voices' utterances are not files of the set: the lines below are copies of them.
        if (!ok || r.path.rfind("voices/", 0) == 0) continue;
        const std::string bytes = staged(r.path);
        ok = !bytes.empty() && out.write(r.path, bytes);
    }
    for (const voice_line_t& line : ok ? voice_lines() : std::vector<voice_line_t>()) {
        const std::string bytes = staged(voice_utterance_path(line.voice, line.utterance));
        ok = !bytes.empty() && out.write(line.path, bytes);
        if (!ok) break;
    }
    std::error_code ignored;
    std::filesystem::remove_all(staging, ignored);
    return ok;
}

} // namespace datagen

// The sound step: the sounds are encoded by a program of their own (libvorbis must not share a process with the
// library's decoder), run with two jobs into a folder of its own; the step then writes each file whole through
// the generator's output, as every other step does.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/sounds.h"

#include <SDL_log.h>

#include <spawn.h>
#include <sys/wait.h>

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

bool write_sounds(output_t& out) {
    std::string staging = (std::filesystem::temp_directory_path() / "qtv-datagen-sounds-XXXXXX").string();
    if (!mkdtemp(staging.data())) {
        SDL_Log("datagen: no folder for the sounds in %s", staging.c_str());
        return false;
    }
    bool ok = run_sound_program(staging);
    for (const sound_recipe_t& r : sound_recipes()) {
        if (!ok) break;
        std::ifstream in(std::filesystem::path(staging) / r.path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ok = !bytes.empty() && out.write(r.path, bytes);
    }
    std::error_code ignored;
    std::filesystem::remove_all(staging, ignored);
    return ok;
}

} // namespace datagen

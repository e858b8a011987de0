// Writing the generated files: whole files only, put in place by a rename.
#include "tools/datagen/datagen.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace datagen {

bool output_t::write(const std::string& name, const std::string& bytes) {
    namespace fs = std::filesystem;
    const fs::path target = fs::path(folder_) / name;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) {
        SDL_Log("datagen: cannot make the folder of %s: %s", target.c_str(), error.message().c_str());
        return false;
    }
    // Written aside and renamed: a reader never sees half a file, and a link in the file's place is replaced
    // rather than followed.
    const fs::path aside = target.string() + ".part";
    {
        std::ofstream file(aside, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        if (!file) {
            SDL_Log("datagen: cannot write %s", aside.c_str());
            file.close();
            fs::remove(aside, error);
            return false;
        }
    }
    fs::rename(aside, target, error);
    if (error) {
        SDL_Log("datagen: cannot put %s in place: %s", target.c_str(), error.message().c_str());
        fs::remove(aside, error);
        return false;
    }
    ++files_;
    bytes_ += bytes.size();
    return true;
}

} // namespace datagen

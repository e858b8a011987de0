// The data generator's sound program: encodes every sound of the set to Ogg Vorbis under the given root.
//   qtv_datagen_sounds <root> [jobs]
#include "tools/datagen/sounds.h"
#include "tools/writers/ogg_writer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace datagen {

bool encode_sounds(const std::string& root, int jobs) {
    const std::vector<sound_recipe_t>& list = sound_recipes();
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto work = [&] {
        // After a failure the rest is not encoded: the run fails anyway.
        for (size_t i; ok && (i = next++) < list.size();) {
            const sound_recipe_t& r = list[i];
            const std::string bytes = writers::encode_ogg_vorbis(sound_samples(r), r.channels, sound_rate, 0.2f);
            const std::filesystem::path path = std::filesystem::path(root) / r.path;
            std::error_code error;
            std::filesystem::create_directories(path.parent_path(), error);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            if (bytes.empty() || !out.flush()) {
                std::fprintf(stderr, "datagen sounds: %s could not be written\n", path.c_str());
                ok = false;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int k = 1; k < jobs; ++k) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    return ok;
}

} // namespace datagen

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <root> [jobs]\n", argv[0]);
        return 2;
    }
    const int jobs = argc == 3 ? std::max(1, std::atoi(argv[2])) : int(std::max(1u, std::thread::hardware_concurrency()));
    return datagen::encode_sounds(argv[1], jobs) ? 0 : 1;
}

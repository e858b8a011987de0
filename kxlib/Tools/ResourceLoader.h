// Loads handed over as callbacks: run at once in immediate mode (the mode the program runs in), otherwise
// queued and run in order within a time budget per call, so a loading screen can draw between calls. Two
// ready-made callbacks load a texture and a sound sample. Also a bilinear image resize into the middle of a
// larger image. Main thread only.
#pragma once

#include <string>
#include <vector>

class ResourceLoader {
  public:
    using callback_t = void (*)(void* user, const std::string& name, void* data);

    struct resourceItem {
        callback_t callback = nullptr;
        std::string name;
        void* user = nullptr;
        void* data = nullptr;
    };

    static void AddResource(callback_t callback, const std::string& name, void* user, void* data);
    // Runs queued items until the budget (ms) is spent; an item is never interrupted, so a budget of at least
    // 1 runs one item when one waits. True when every queued item has run.
    static bool LoadResources(unsigned budget);
    static void Reset();

    // user: a resptr<kx3d::texture_t>, which receives the texture found or loaded by that name.
    static void Loader_Texture(void* user, const std::string& name, void* data);
    // user: a kxmixer::Mix_Chunk*, which receives the sample of the named file (null when missing or no
    // sound).
    static void Loader_Audio(void* user, const std::string& name, void* data);

    static std::vector<resourceItem> resources;
    static unsigned resfront; // index of the next item to run
    static bool ImmediateMode;
};

class cResampler {
  public:
    // Scales src (srcwidth x srcheight) bilinearly to width x height and writes it into the middle of dst
    // (dstwidth x dstheight; 0 or less means width or height); the rest of dst is untouched. One byte per
    // channel, rows without gaps.
    static void Resample(char* src, int srcwidth, int srcheight, char* dst, int width, int height,
                         int channels, int dstwidth, int dstheight);
};

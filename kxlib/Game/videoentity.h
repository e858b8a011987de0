// The video entity: a menu entity that plays a video file. A decoder thread of its own fills a ring of decoded
// pictures that the render takes from (one per render, or by the clock) and uploads into the entity's textures,
// as RGBA or as three YV12 planes the material combines; the sound goes to the mixer through a music hook.
#pragma once

#include "kxlib/Game/entity_menu.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <SDL_atomic.h>

struct SDL_ffmpeg_context;
struct SDL_mutex;
struct SDL_Thread;

class videoentity : public menuentity {
  public:
    // One slot of the picture ring.
    struct bufferstate_t {
        int32_t result = 0; // the decoder's result; negative: the end of the video or an error
        int32_t frametime = 0; // ms
        int32_t ystride = 0, yheight = 0, uvstride = 0, uvheight = 0;
        int32_t yoffset = 0, voffset = 0, uoffset = 0;
        bool rgb = false; // data holds one RGBA picture of the output size
        std::vector<uint8_t> data;
        // The picture width, kept with the picture: the render must not read the decoder's state meanwhile.
        int32_t width = 0;
    };

    // A counting semaphore; the count starts at 0.
    class semaphore {
      public:
        void notify();
        void wait();
        uint32_t get() const { return count.load(); }
        void reset();

      private:
        std::mutex mutex;
        std::condition_variable condition;
        std::atomic<uint32_t> count{0};
    };

    // One block of decoded sound: 32-bit sample frames (16-bit left and right).
    using audioblock_t = std::vector<uint32_t>;

    static EntityClassItem EntityClass;
    static entity* Create();

    videoentity();
    ~videoentity() override;

    bool isInstanceOf(EntityClassItem& entityclass) override;
    void load(map* members) override;
    void update(float seconds) override;
    void render(const float2& pos, const float2& scale, float angle, float opacity) override;
    void clear() override;

    virtual void play();
    virtual void stop();
    virtual void seek(int32_t ms);
    virtual bool isPlaying();
    virtual void setLoopMode(int32_t mode);

    // Prepares a context and opens videofile at once; true when the decoder accepted the file.
    bool initvideo();
    void prepare();
    // The resource loader's callback: context is the entity's decoder context, owner the entity.
    static void Loader_Video_Entity(void* context, const std::string& name, void* owner);

    // Uploads one decoded picture into the textures.
    void showpicture(const bufferstate_t& slot);

    // Sound: called by the decoder thread after each step, and the mixer's music hook.
    void fill_audio();
    static void soundhook(void* owner, uint8_t* stream, int length);

    // Settings.
    std::string videofile;
    int32_t texturew = 512, textureh = 512;
    int32_t autoplay = 1;
    int32_t playaudio = 1;
    int32_t sounddelay = 3675;
    int32_t nonseekable = 0;
    int32_t loopmode = 1;
    int32_t forcergb = 0;
    int32_t timedplayback = 0;
    int32_t multithread = 0;
    int32_t bufferqueuelength = 0;

    // Playback.
    SDL_ffmpeg_context* context = nullptr;
    std::atomic<bool> running{false};
    SDL_Thread* workerthread = nullptr;
    semaphore freeslots, filledslots, primed;
    std::vector<bufferstate_t> buffers;
    uint32_t readindex = 0, writeindex = 0;
    int32_t framecount = 0;
    uint32_t starttime = 0;
    float4 uvmult1{1, 1, 1, 1};
    float4 uvmult2{1, 1, 1, 1};
    resptr<kx3d::texture_t> vtexture;
    resptr<kx3d::texture_t> utexture;

    // Sound.
    std::list<std::unique_ptr<audioblock_t>> audioqueue;
    SDL_mutex* audiomutex = nullptr;
    std::unique_ptr<audioblock_t> audioblock;
    uint32_t audiopos = 0;
    uint32_t delaycount = 0;
    SDL_atomic_t stopping{0};
    SDL_atomic_t inhook{0};

    // A layout may ask for no more ring slots than this.
    static constexpr int32_t maxbufferqueuelength = 64;

  private:
    static int workerfunc(void* owner);
    // Ends the decoder thread and the sound and empties the ring; the context stays.
    void haltplayback();
    void releasecontext();
    void removesound();
};

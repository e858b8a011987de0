// The sound of a video entity: the decoder thread queues the sound decoded with each picture in blocks, and a
// music hook of the mixer, on the audio thread, plays them one sample frame after another after a delay of
// silence. The blocks are played at the device's rate as they come.
#include "kxlib/Game/videoentity.h"

#include "interface/SDL_ffmpeg.h"
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/stdh/clock.h"

#include <SDL_mutex.h>

#include <cstring>

void videoentity::fill_audio() {
    if (!context || !context->audio_buffer || context->audio_bytes <= 0) return;
    const int frames = context->audio_bytes / 4;
    if (frames <= 0) return;
    auto block = std::make_unique<audioblock_t>(size_t(frames));
    std::memcpy(block->data(), context->audio_buffer, size_t(frames) * 4);
    SDL_LockMutex(audiomutex);
    audioqueue.push_back(std::move(block));
    SDL_UnlockMutex(audiomutex);
}

void videoentity::soundhook(void* owner, uint8_t* stream, int length) {
    auto* e = static_cast<videoentity*>(owner);
    if (!e || !stream || length <= 0) return;
    if (SDL_AtomicGet(&e->stopping)) return;
    SDL_AtomicSet(&e->inhook, 1);
    const size_t frames = size_t(length) / 4;
    for (size_t i = 0; i < frames; ++i) {
        if (!e->audioblock || e->audiopos >= e->audioblock->size()) {
            e->audioblock.reset();
            SDL_LockMutex(e->audiomutex);
            if (!e->audioqueue.empty()) {
                e->audioblock = std::move(e->audioqueue.front());
                e->audioqueue.pop_front();
            }
            SDL_UnlockMutex(e->audiomutex);
            if (!e->audioblock) {
                // Run dry: the rest is silent, and the delay starts again when the queue refills.
                std::memset(stream + i * 4, 0, (frames - i) * 4);
                e->delaycount = 0;
                SDL_AtomicSet(&e->inhook, 0);
                return;
            }
            e->audiopos = 0;
        }
        ++e->delaycount;
        uint32_t frame = 0;
        if (e->sounddelay < 0 || e->delaycount > uint32_t(e->sounddelay)) frame = (*e->audioblock)[e->audiopos++];
        std::memcpy(stream + i * 4, &frame, 4);
    }
    SDL_AtomicSet(&e->inhook, 0);
}

void videoentity::removesound() {
    // Only our own hook: music another owner hooked in meanwhile keeps playing.
    if (kxmixer::Mix_GetMusicHookData() == this) kxmixer::Mix_HookMusic(nullptr, nullptr);
    SDL_AtomicSet(&stopping, 1);
    while (SDL_AtomicGet(&inhook)) kxclock::delay(1);
    SDL_LockMutex(audiomutex);
    audioqueue.clear();
    audioblock.reset();
    SDL_UnlockMutex(audiomutex);
    SDL_AtomicSet(&stopping, 0);
}

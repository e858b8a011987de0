// The video entity: layout keys, the decoder context, the decoder thread filling the picture ring and the render
// taking pictures from it into the textures.
#include "kxlib/Game/videoentity.h"

#include "interface/SDL_ffmpeg.h"
#include "kxlib/Game/game.h"
#include "kxlib/ThreadSystem/kxthread.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/Tools/ResourceLoader.h"
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/stdh/clock.h"

#include <GL/glew.h>
#include <SDL_log.h>
#include <SDL_mutex.h>
#include <SDL_thread.h>

#include <cmath>
#include <cstring>

// Plays a video through a ring of picture slots shared by a decoder thread and the render. Loading
// prepares a context from the settings and opens the file; play then starts the thread, which
// waits on freeslots, copies a picture into a slot and counts it in filledslots. The render waits
// on filledslots, uploads the picture and returns the slot after drawing. A negative result in a
// slot marks the end and makes the render call stop. Teardown must clear running, wake and join
// the thread, and only then drop the buffers and the context.
EntityClassItem videoentity::EntityClass("videoentity", &videoentity::Create);

entity* videoentity::Create() { return new videoentity; }

namespace {

// The bridge seeks by frame number and counts decoded frames, while the entity speaks ms: these two are the
// only conversions between the two.
int32_t frame_of_ms(const SDL_ffmpeg_context* c, int32_t ms) {
    // Rounds down to the frame on show at that time: 1500 ms at 25 frames per second is 37.5, so
    // frame 37. A rate that is zero, negative or NaN gives 0, and huge results are capped before
    // the cast could overflow.
    if (ms <= 0 || !(c->frame_rate > 0)) return 0;
    const double frame = std::floor(double(ms) * double(c->frame_rate) / 1000.0);
    return frame >= 2147483647.0 ? INT32_MAX : int32_t(frame);
}
int32_t ms_of_frame(const SDL_ffmpeg_context* c, int32_t frame) {
    // Gives the start of the frame, so a round trip loses the remainder: frame 37 at 25 frames per
    // second is 1480 ms, not the 1500 it came from.
    if (frame <= 0 || !(c->frame_rate > 0)) return 0;
    const double ms = std::floor(double(frame) * 1000.0 / double(c->frame_rate));
    return ms >= 2147483647.0 ? INT32_MAX : int32_t(ms);
}

// The loader sets video_stream to -1 when it cannot decode or show the file, which turns play,
// stop and seek into no-ops through this test.
bool has_video(const SDL_ffmpeg_context* c) { return c && c->format && c->video_stream >= 0; }

// Makes a new single-channel texture without contents; showpicture uploads the plane right after.
void create_plane(resptr<kx3d::texture_t>& t, int32_t w, int32_t h) {
    t.create();
    t->create_from_memory(uint32_t(w), uint32_t(h), kx3d::surface_r8, {nullptr}, false, false, GL_CLAMP_TO_EDGE,
                          GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, false);
}

bool plane_matches(const resptr<kx3d::texture_t>& t, int32_t w, int32_t h) {
    return t && t->m_width == uint32_t(w) && t->m_height == uint32_t(h);
}

} // namespace

// ---- semaphore -------------------------------------------------------------------------------------------

void videoentity::semaphore::notify() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
    }
    condition.notify_one();
}

void videoentity::semaphore::wait() {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate lets a notify that came before the wait count, and sends a spurious wake-up
    // back to sleep.
    condition.wait(lock, [this] { return count.load() != 0; });
    --count;
}

// Drops counts left over from an earlier run; play calls it before the decoder thread exists, so
// nobody is waiting then.
void videoentity::semaphore::reset() {
    std::lock_guard<std::mutex> lock(mutex);
    count = 0;
}

// ---- life ------------------------------------------------------------------------------------------------

videoentity::videoentity() { audiomutex = SDL_CreateMutex(); }

videoentity::~videoentity() {
    clear();
    // A context prepared but never played is not released by stop.
    releasecontext();
    // Goes last, after clear has ended the playback and its sound.
    SDL_DestroyMutex(audiomutex);
}

bool videoentity::isInstanceOf(EntityClassItem& entityclass) {
    return &entityclass == &EntityClass || menuentity::isInstanceOf(entityclass);
}

void videoentity::clear() {
    stop();
    menuentity::clear();
}

void videoentity::load(map* members) {
    using namespace entitylayout;
    // Ends a running playback before the settings change under it, above all the ring length and
    // the file name.
    stop();
    menuentity::load(members);
    if (members) {
        map& m = *members;
        read_string(m, "videofile", videofile);
        read_int(m, "texturew", texturew);
        read_int(m, "textureh", textureh);
        read_int(m, "autoplay", autoplay);
        read_int(m, "playaudio", playaudio);
        read_int(m, "sounddelay", sounddelay);
        read_int(m, "nonseekable", nonseekable);
        read_int(m, "loopmode", loopmode);
        read_int(m, "forcergb", forcergb);
        read_int(m, "timedplayback", timedplayback);
        read_int(m, "multithread", multithread);
        if (read_int(m, "bufferqueuelength", bufferqueuelength) &&
            (bufferqueuelength < 0 || bufferqueuelength > maxbufferqueuelength)) {
            // A ring of no slot never primes, and a huge one exhausts memory: take the default instead.
            SDL_Log("videoentity: bufferqueuelength %d out of range 0..%d; 2 taken\n", bufferqueuelength,
                    maxbufferqueuelength);
            bufferqueuelength = 2;
        }
    }
    if (kxthread::get_worker_count() == 0) multithread = 0;
    prepare();
    // A queued load would keep pointers to a context and an entity that may be gone when it runs.
    if (ResourceLoader::ImmediateMode)
        ResourceLoader::AddResource(&videoentity::Loader_Video_Entity, videofile, context, this);
    else
        Loader_Video_Entity(context, videofile, this);
    // Comes after the loader because play needs an opened context; if the file failed, play
    // returns without doing anything.
    if (autoplay) play();
}

bool videoentity::initvideo() {
    prepare();
    Loader_Video_Entity(context, videofile, this);
    return has_video(context) && context->input;
}

// The decoder thread holds its own copy of this pointer, so it must have been joined before the
// context is freed. The null makes has_video false from then on.
void videoentity::releasecontext() {
    SDL_ffmpeg_free_context(context);
    context = nullptr;
}

void videoentity::prepare() {
    // A context prepared earlier and never played would otherwise be lost.
    haltplayback();
    releasecontext();
    context = SDL_ffmpeg_alloc_context();
    if (!context) {
        SDL_Log("videoentity: no memory for a decoder context\n");
        return;
    }
    // The settings are copied into the context here, so changing a field later has no effect until
    // the next prepare; setLoopMode is the exception, as it writes to both.
    context->output_width = texturew;
    context->output_height = textureh;
    context->loop = loopmode;
    context->noseek = nonseekable;
    if (playaudio) context->flags |= SDL_FFMPEG_DECODE_AUDIO;
}

void videoentity::Loader_Video_Entity(void* target, const std::string& name, void* owner) {
    auto* c = static_cast<SDL_ffmpeg_context*>(target);
    auto* e = static_cast<videoentity*>(owner);
    // The context is null when prepare found no memory for it.
    if (!c || !e) return;
    // The context keeps the name for probing: the entity's own copy outlives it.
    c->filename = e->videofile.c_str();
    c->input = AssetHelper::OpenStream(name.c_str(), false);
    if (!c->input) {
        AssetHelper::ReportFileProblem(name, nullptr, "the video does not play");
        return;
    }
    // The member's default of 0 passes the range check in load and becomes a ring of two slots
    // here.
    if (e->bufferqueuelength < 1) e->bufferqueuelength = 2;
    if (SDL_ffmpeg_open(c) < 0) {
        SDL_Log("videoentity: video \"%s\" could not be decoded\n", name.c_str());
        SDL_av_close_input_file(c);
        if (c->input) SDL_av_close_file(c->input);
        c->input = nullptr;
        // Marks the context as having no video, so that a later play does not start a thread on
        // it.
        c->video_stream = -1;
    } else if (e->forcergb || c->source_format != SDL_FFMPEG_FORMAT_YV12) {
        // Pictures become RGBA when the layout forces it or the source is not YV12; otherwise the
        // planes are kept and combined by the material when drawn.
        if (SDL_ffmpeg_set_output_format(c, c->output_width, c->output_height, SDL_FFMPEG_FORMAT_RGBA8888, 1) < 0 ||
            !c->output_buffer || c->output_width > 65535 || c->output_height > 65535) {
            // No picture buffer of that size: the video cannot be shown.
            SDL_Log("videoentity: no %dx%d pictures for \"%s\"\n", c->output_width, c->output_height,
                    name.c_str());
            SDL_av_close_input_file(c);
            c->video_stream = -1;
        } else {
            e->texture.create();
            e->texture->create_from_memory(uint32_t(c->output_width), uint32_t(c->output_height), kx3d::surface_rgba8,
                                           {c->output_buffer}, false, false, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE,
                                           GL_LINEAR, GL_LINEAR, false);
        }
    } else {
        // Dropped so that showpicture makes plane textures from the strides of the first picture,
        // which are taken from the decoder with each picture.
        e->texture = nullptr;
        e->vtexture = nullptr;
        e->utexture = nullptr;
    }
    // Takes over the size the context ended up with, so a later prepare starts from that size and
    // not from the layout's.
    e->texturew = c->output_width;
    e->textureh = c->output_height;
}

// ---- playback --------------------------------------------------------------------------------------------

bool videoentity::isPlaying() { return running.load(); }

void videoentity::setLoopMode(int32_t mode) {
    loopmode = mode;
    if (context) context->loop = mode;
}

void videoentity::play() {
    if (!has_video(context) || running.load()) return;
    if (bufferqueuelength < 1 || bufferqueuelength > maxbufferqueuelength) {
        SDL_Log("videoentity: a ring of %d slots cannot play\n", bufferqueuelength);
        return;
    }
    // Must be true before the thread starts, since the worker leaves its loop as soon as it reads
    // false.
    running = true;
    readindex = writeindex = 0;
    framecount = 0;
    audiopos = 0;
    delaycount = 0;
    buffers.assign(size_t(bufferqueuelength), bufferstate_t{});
    freeslots.reset();
    filledslots.reset();
    primed.reset();
    // One count per slot: the ring starts out entirely free.
    for (int32_t i = 0; i < bufferqueuelength; ++i) freeslots.notify();
    workerthread = SDL_CreateThread(&videoentity::workerfunc, "videothread", this);
    if (!workerthread) {
        SDL_Log("videoentity: no decoder thread: %s\n", SDL_GetError());
        running = false;
        buffers.clear();
        return;
    }
    // Blocks the caller until the ring is full or the video has ended, so the clock below starts
    // with pictures ready.
    primed.wait();
    // Pauses are taken out on both sides. With 10000 ticks and 2000 ms paused the start is 8000;
    // at 11000 ticks and 2500 ms paused, the render gets 8500 - 8000 = 500 ms of video.
    starttime = kxclock::ticks() - game::sumpausetime;
    if (playaudio) kxmixer::Mix_HookMusic(&videoentity::soundhook, this);
}

int videoentity::workerfunc(void* owner) {
    auto* e = static_cast<videoentity*>(owner);
    SDL_ffmpeg_context* c = e->context;
    while (e->running.load()) {
        // Decodes before waiting for a slot, so one picture beyond the ring stays in the decoder
        // until a slot is free, and its sound is queued without that wait.
        const int r = SDL_ffmpeg_get_next(c);
        if (r >= 0) e->fill_audio();
        e->freeslots.wait();
        // The wake-up may come from haltplayback and not from a returned slot, so nothing may be
        // written to the ring before this check.
        if (!e->running.load()) break;

        bufferstate_t& slot = e->buffers[e->writeindex];
        slot.result = r;
        // The counter already includes the picture just decoded: the first one has frame_number 1
        // and gets time 0.
        slot.frametime = ms_of_frame(c, c->frame_number - 1);
        slot.rgb = false;
        slot.width = c->source_width;
        if (r >= 0) {
            if (c->output_buffer && c->output_format == SDL_FFMPEG_FORMAT_RGBA8888) {
                slot.rgb = true;
                const size_t bytes = size_t(c->output_width) * size_t(c->output_height) * 4;
                // Copied because the next decode step works on the same context while the render
                // may still be reading this slot.
                slot.data.assign(c->output_buffer, c->output_buffer + bytes);
            } else if (c->planes[0] && c->planes[1] && c->planes[2] && c->source_format == SDL_FFMPEG_FORMAT_YV12 &&
                       c->source_width != 0 && c->linesizes[0] > 0 && c->linesizes[1] > 0 &&
                       c->linesizes[2] == c->linesizes[1] && c->source_height > 0) {
                slot.ystride = c->linesizes[0];
                slot.yheight = c->source_height;
                slot.uvstride = c->linesizes[1];
                slot.uvheight = c->source_height / 2;
                const size_t ybytes = size_t(slot.ystride) * size_t(slot.yheight);
                const size_t uvbytes = size_t(slot.uvstride) * size_t(slot.uvheight);
                slot.yoffset = 0;
                // The planes lie one after another as Y, V, U. Strides of 640 and 320 with a
                // height of 480 give 307200 bytes of Y and 76800 each of V and U, so V starts at
                // 307200, U at 384000, and the total is 460800.
                slot.voffset = int32_t(ybytes);
                slot.uoffset = int32_t(ybytes + uvbytes);
                slot.data.resize(ybytes + 2 * uvbytes);
                std::memcpy(slot.data.data() + slot.yoffset, c->planes[0], ybytes);
                std::memcpy(slot.data.data() + slot.voffset, c->planes[1], uvbytes);
                std::memcpy(slot.data.data() + slot.uoffset, c->planes[2], uvbytes);
            } else {
                // An empty slot still counts as a picture; showpicture uploads nothing for it, and
                // the textures keep what they had.
                slot.data.clear();
            }
            e->writeindex = (e->writeindex + 1) % uint32_t(e->buffers.size());
        }
        // Also counted for a negative result, because the render may be blocked on filledslots and
        // has to wake up to see the end.
        e->filledslots.notify();
        if (r < 0) {
            // The end (or an error) is final: decoding on would rewrite the marked slot while the render may be
            // reading it. The ring counts as primed, for nothing more will come.
            e->primed.notify();
            break;
        }
        // No free slot left means the ring is full: with two slots, the first picture leaves one
        // free and the second leaves none. Later notifies merely pile up until play resets the
        // count.
        if (e->freeslots.get() == 0) e->primed.notify();
    }
    return 0;
}

void videoentity::haltplayback() {
    if (!running.load()) return;
    // Order matters: the flag first, then a count to wake a worker waiting for a slot, then the
    // join, and only after that the buffers it writes to. Must not run on the decoder thread,
    // which would wait for itself.
    running = false;
    freeslots.notify();
    if (workerthread) SDL_WaitThread(workerthread, nullptr);
    workerthread = nullptr;
    buffers.clear();
    removesound();
}

void videoentity::stop() {
    if (!has_video(context) || !running.load()) return;
    haltplayback();
    // With the context gone, play does nothing until load or initvideo has built a new one.
    releasecontext();
}

void videoentity::seek(int32_t ms) {
    if (!has_video(context) || nonseekable) return;
    const bool playing = isPlaying();
    // Stopping would release the context the seek and the restart need: end only the playback.
    haltplayback();
    if (SDL_ffmpeg_seek(context, frame_of_ms(context, ms)) < 0) SDL_Log("videoentity: seek to %d ms failed\n", ms);
    // play resets framecount and the start time, so timed playback counts from the sought
    // position. A seek while not playing only moves the decoder.
    if (playing) play();
}

void videoentity::update(float seconds) {
    menuentity::update(seconds);
    // Pictures are taken only in render, so without renders the ring stays full and the decoder
    // thread waits.
    if (running.load()) game::demandRender(5);
}

// ---- render ----------------------------------------------------------------------------------------------

void videoentity::showpicture(const bufferstate_t& slot) {
    const int32_t width = slot.width;
    if (slot.rgb) {
        material = nullptr;
        // The size check keeps the upload from reading past the end of the slot's data.
        if (texture && texture->is_valid() && context &&
            slot.data.size() >= size_t(context->output_width) * size_t(context->output_height) * 4)
            texture->update_from_memory(uint32_t(context->output_width), uint32_t(context->output_height),
                                        slot.data.data(), 0, 0);
        return;
    }
    if (slot.data.empty()) return;
    // An RGBA picture dropped the material that combines the planes; a later clip of planes needs it back.
    if (!material) loadmaterial();
    // Textures are made from the first picture's strides; a stream that changes them midway gets new ones
    // rather than uploads past their edges.
    if (!vtexture || !plane_matches(texture, slot.ystride, slot.yheight) ||
        !plane_matches(vtexture, slot.uvstride, slot.uvheight) || !plane_matches(utexture, slot.uvstride, slot.uvheight)) {
        create_plane(texture, slot.ystride, slot.yheight);
        create_plane(vtexture, slot.uvstride, slot.uvheight);
        create_plane(utexture, slot.uvstride, slot.uvheight);
        const int32_t w2 = width / 2;
        // Strides can be wider than the picture, so texture coordinates are scaled to the used
        // part: width 600 in a stride of 640 gives 0.9375, and 300 in 320 gives the same for both
        // chroma planes, in x and z of uvmult2.
        uvmult1 = float4(float(width) / float(slot.ystride), 1, 1, 1);
        uvmult2 = float4(float(w2) / float(slot.uvstride), 1, float(w2) / float(slot.uvstride), 1);
    }
    texture->update_from_memory(uint32_t(slot.ystride), uint32_t(slot.yheight), slot.data.data() + slot.yoffset, 0, 0);
    vtexture->update_from_memory(uint32_t(slot.uvstride), uint32_t(slot.uvheight), slot.data.data() + slot.voffset,
                                 0, 0);
    utexture->update_from_memory(uint32_t(slot.uvstride), uint32_t(slot.uvheight), slot.data.data() + slot.uoffset,
                                 0, 0);
}

void videoentity::render(const float2& ppos, const float2& pscale, float pangle, float popacity) {
    bool shown = false;
    if (running.load() && has_video(context) && !buffers.empty()) {
        const uint32_t slots = uint32_t(buffers.size());
        int64_t target = -1;
        // Without timing the target stays -1 and each render takes exactly one picture.
        if (timedplayback && context->frame_rate > 0) {
            const uint32_t elapsed = kxclock::ticks() - game::sumpausetime - starttime;
            // At 25 frames per second a frame lasts 40 ms, so 130 ms elapsed gives target 3.
            target = int64_t(double(elapsed) / (1000.0 / double(context->frame_rate)));
        }
        int taken = 0;
        uint32_t showslot = readindex;
        int r = 0;
        // Timed playback takes pictures until framecount passes the target: from the start, target
        // 3 takes four and shows the last. At most ten are taken per render, and none when the
        // video is ahead of the clock, which leaves the old picture in the textures.
        while (target < 0 ? taken == 0 : (r >= 0 && framecount <= target && taken < 10)) {
            // The picture taken before this one is skipped, so its slot goes back now; the last
            // one taken is held until after the draw.
            if (taken != 0) freeslots.notify();
            filledslots.wait();
            showslot = readindex;
            r = buffers[showslot].result;
            if (r < 0) break;
            readindex = (readindex + 1) % slots;
            ++taken;
            // Skipped pictures count too, since this number is compared with the frame the clock
            // asks for.
            ++framecount;
        }
        if (r < 0) {
            // Reaching the end clears the ring, so showslot must not be used afterwards, and
            // pictures taken earlier in this render are not uploaded.
            stop();
        } else if (taken != 0) {
            showpicture(buffers[showslot]);
            shown = true;
        }
    }

    // Set before the base draws, and also when nothing plays, so the last picture's planes remain
    // available to the material.
    kx3d::set_texture_by_name("video_v_texture", vtexture);
    kx3d::set_texture_by_name("video_u_texture", utexture);
    kx3d::set_constant_by_name("video_uv_mult1", uvmult1, 1);
    kx3d::set_constant_by_name("video_uv_mult2", uvmult2, 1);
    menuentity::render(ppos, pscale, pangle, popacity);
    // Returns the one slot the loop kept: of three taken, two went back there and one here, so
    // counts taken and returned match.
    if (shown) freeslots.notify();
}

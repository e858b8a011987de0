// The game screen that hosts the legacy game: it starts the legacy game on the main thread, runs its game loop on
// the legacy thread in strict alternation with the main thread, executes the GL-like command batches of each
// legacy frame, draws the cover model and the cut-scene entities, and ends the legacy game when unregistered.
#pragma once

#include "kxlib/Game/entity_menu.h"
#include "kxlib/Game/screen.h"
#include "kxlib/Math/kxmath.h"
#include "kxlib/ThreadSystem/kxthread.h"
#include "kxlib/kxres/resource.h"
#include "sources_new/qtv_bridge.h"

#include <cstdint>
#include <string>
#include <vector>

class videoentity;
class connectscreen;
class mmscreen;
class postrenderscreen;
namespace kx3d {
class texture_t;
class framebuffer_t;
} // namespace kx3d

// The legacy game's entry points: the game screen calls these. Tests put a scripted game in their place.
struct qtv_legacy_game_t {
    int (*init)();      // main thread, before the legacy thread exists
    void (*update)();   // the legacy thread's whole life
    int (*terminate)(); // main thread, after the legacy thread ended
};

class qtvscreen : public screen {
public:
    qtvscreen();
    ~qtvscreen() override;

    void update(uint32_t acttime, uint32_t delta) override;
    void render() override;
    void initialise() override;
    void terminate() override;
    void activate() override {}
    void deactivate() override {}
    void fadeOutStarted() override {}
    void appStateChanged(bool) override {}
    // Every event goes on to the legacy handler (as a copy), unless the online game list owns it.
    void anyEvent(SDL_Event* event) override;
    // Keeps the primary finger for the legacy side and offers it to the entities; every pointer goes on below.
    bool touchEvent(const pointer_t& pointer) override;
    void screenSizeChanged(uint32_t width, uint32_t height) override;

    // The main thread's half of the lock-step loop; final only from terminate.
    void updateQTV(bool final);
    // Cut-scenes on the video entity: open the file and lay it out (false when it cannot be opened), play it
    // (holding the legacy game when continuous), close it. The third play flag and the close flag are unused.
    bool openAnim(const std::string& path, bool fullscreen, int32_t x, int32_t y);
    void playAnim(bool continuous, bool loop, bool third);
    void closeAnim(bool flag);
    // Marks the bridge's state block changed and binds its vertex and index buffers.
    static void prepareQTVRender();
    // The shadow pass's target, made on first use; null when shadows are off.
    kx3d::framebuffer_t* shadowTarget();
    // Binds the shadow target's texture for the shaders that sample shadows; white without a target.
    void bindShadowTexture();

    // Runs every record through the executor, first pushed first; empties the queue and the byte buffer. True when
    // the queue was not empty and its last record is the buffer swap, that is when the batch ends a legacy frame.
    static bool execute_commandqueue();

    menuentity root;
    videoentity* video = nullptr;
    menuentity* logo = nullptr;
    resptr<kx3d::texture_t> noisetexture;
    connectscreen* connecting = nullptr;
    mmscreen* matchmaking = nullptr;
    postrenderscreen* postrender = nullptr;
    // The shadow pass's target, made by shadowTarget(): null before the first shadow pass and with shadows off.
    resptr<kx3d::framebuffer_t> shadowtarget;
    float4x4 savedprojection;
    resptr<kx3d::texture_t> startexture;

    static qtvscreen* instance;
    // Posted when the main thread may go on. Both live as long as the process: one of the two threads is always
    // parked on one of them, and destroying it under a waiter would hang the process's exit.
    static kxthread::semaphore_t& mainsem;
    // Posted when the legacy thread may go on.
    static kxthread::semaphore_t& qtvsem;
    // The commands of the current batch, in push order.
    static std::vector<qtv_command_t> commandqueue;
    // Set while the main thread waits in the lock-step loop for the legacy thread.
    static bool handlerrunning;
    // The legacy game this screen runs (QTV_gameInit, QTV_gameUpdate, QTV_gameTerminate unless a test says).
    static qtv_legacy_game_t legacygame;
};

// The exit command has run.
extern bool qtv_finished;
// Frames of the game screen in which at least one batch ran.
extern uint32_t qtv_frame_counter;

// The cover's matrices for the window size.
void calculateView();
extern float4x4 qtv_cover_camera, qtv_cover_view, qtv_cover_projection, qtv_cover_viewprojection;

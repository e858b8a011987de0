// What the library asks of the operating platform: dialogs, background transfers, picture picking, folders,
// the user's locale, device information and identifiers, links and native media. On mobile platforms a
// native layer answers from its own threads through the report functions below; on the desktop nothing
// answers, so dialogs stay unanswered, transfers stay at 0 % and most requests return fixed values. The
// bookkeeping is kept whole all the same: callers poll it, and tests act as the platform through the reports.
// The text half (PlatformUtils_text.cpp) opens fonts and renders texts into textures shared four to one.
#pragma once

#include "kxlib/Math/kxmath.h"
#include "kxlib/kxres/resource.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct SDL_RWops;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;
namespace kx3d {
class texture_t;
}

class PlatformUtils {
  public:
    // One upload or download; created by UploadData/DownloadData, deleted by its queue once completed.
    struct transferItem_t_ {
        bool done = false;           // the platform closed the stream
        SDL_RWops* stream = nullptr; // source of an upload, target of a download; owned by the caller
        int progress = -2;           // -2 queued, 0..99 running, 100 finished, negative after a failure
        int id = 0;
        std::string result; // the platform's answer or error text
        std::string url;
        std::string params; // uploads only
        void* user = nullptr;
        void (*callback)(transferItem_t_*) = nullptr;
    };

    // Waiting and active items by id (ascending id is the order of creation). Guarded by PUMutex.
    class transferQueue {
      public:
        transferQueue();
        ~transferQueue();
        transferQueue(const transferQueue&) = delete;
        transferQueue& operator=(const transferQueue&) = delete;

        // Ends every item as endAll does and sets the limit of active items.
        void initialise(int limit);
        // The item in active, else in queued, else null; getItemSafe takes the lock.
        transferItem_t_* getItem(int id);
        transferItem_t_* getItemSafe(int id);
        // Activates the next waiting item that has a stream (those without fail at once); null when nothing
        // waits or the limit is reached.
        transferItem_t_* getnext();
        // Completes every finished or failed active item: its callback runs without the lock, then it is
        // deleted.
        void processthreads();
        void progressChanged(int id, int progress, const char* text);
        // Fails every waiting and active item (progress -1), runs its callback without the lock and deletes it;
        // items the callbacks queue are ended in turn.
        void endAll();

        std::map<int, transferItem_t_*> queued;
        std::map<int, transferItem_t_*> active;
        int maxActive = 1;
    };

    static void Initialise();
    // Once per frame on the main thread: completes transfers, starts waiting ones, runs an answered dialog's
    // callback and hands received data to its handlers.
    static void Refresh();
    // Ends every pending transfer through its callback (their streams and contexts belong to the callers, who
    // would otherwise never hear of them again), then stops the platform's reports and the fonts.
    static void Terminate();

    // Dialogs: nothing is shown here. Buttons count from 1; 0 means none pressed yet.
    static void MessageWindow(const std::string& title, const std::string& text, const std::string& button1,
                              const std::string& button2, const std::string& button3,
                              std::function<void()> callback);
    // A title beginning "(PASSWORDINPUT)" asks for a hidden entry; the prefix is not shown.
    static void TextInput(const std::string& title, const std::string& text, const std::string& defaultText,
                          const std::string& button1, const std::string& button2,
                          std::function<void()> callback);
    // The platform's report of a pressed button; the first one wins until the button is cleared.
    static void buttonClicked(int button, const char* text);
    static void SetMessageButtonClicked(int button);
    static int GetMessageButtonClicked();
    static std::string GetTextInputResult();

    // Transfers. Ids come from one counter: uploads get 2n + 1, downloads 2n.
    static int UploadData(SDL_RWops* stream, const std::string& params, const std::string& url,
                          void (*callback)(transferItem_t_*), void* user);
    static int DownloadData(SDL_RWops* stream, const std::string& url, void (*callback)(transferItem_t_*),
                            void* user);
    static void RefreshUpload();
    static void RefreshDownload();
    static void refresh_act_requests(transferQueue& queue, bool upload);
    // The platform's reports.
    static void uploadProgressChanged(int id, int progress, const char* text);
    static void downloadProgressChanged(int id, int progress, const char* text);
    // Moves bytes between the platform and the item's stream; a negative length closes the stream.
    // -1 for an unknown, stream-less or closed item.
    static int transferData(int id, char* buffer, int length, bool upload);
    static std::string GetUploadResult(int id);
    static std::string GetDownloadResult(int id);
    static int GetUploadProgress(int id);
    static int GetDownloadProgress(int id);

    // Picture picking: the handler receives the two integers that end the platform's data, and the rest.
    static void pick_image(std::function<void(int, int, std::vector<unsigned char>&)> handler, int maxWidth,
                           int maxHeight, int quality);
    static void receiveData(int id, unsigned char* bytes, int length);

    // Folders and files.
    static std::string GetWorkingDir();
    static void SetWorkingDir();
    static void SetAssetsSourcesRelDir(const std::string& dir);
    static std::string GetAssetsSourcesDir();
    // The platform's expansion (package) files; the desktop has none.
    static std::string GetExpansionFileName(int index);
    // The asset "app.id", or the user data folder's application id.
    static std::string GetAppId();
    // The user's locale id in lower case from "locale.txt" in the user data folder; "en_us" without one.
    static std::string GetKXLocaleInfo();
    static void open_gallery(int mode);
    static void scan_gallery(const char* path);
    static void share_image(void* pixels, int size, const std::string& title, const std::string& text,
                            bool png);
    static void SelectFile(const std::string& path, const std::string& filter,
                           std::function<void(int, std::string)> callback, bool save);

    // Device and identity. The desktop is device type 12, "Linux", and counts as the mobile system (Android).
    static int GetDeviceType();
    static std::string GetDeviceTypeName();
    static bool IsLinux();
    static bool IsEmscripten();
    static bool IsIos();
    static bool IsTablet();
    static bool IsAndroid();
    // 1 landscape, 3 portrait, from the window's size.
    static int GetDeviceOrientation();
    static std::string GetDeviceName();
    static std::string GetDeviceID();
    static std::string GetPackageName();
    static std::string GetShortPackageName();
    static std::string GetBundleVersion();
    // 32 lower-case hexadecimal digits from the device id, the performance counter, the calendar time and
    // the millisecond ticks.
    static std::string GenerateUUID();
    static std::string GetSystemPreference(const std::string& key);
    static void SetSystemPreference(const std::string& key, const std::string& value);

    // Links: nothing opens here.
    static void OpenBrowserUrl(const std::string& url);
    static void OpenFacebookPage(const std::string& name);
    static void OpenTwitterPage(const std::string& name);
    static void OpenDeveloperPage();
    static void OpenStorePage();
    static void OpenRatingPage();

    // Requests that do nothing on the desktop.
    static void SetAccelerometerRelativeMode(bool relative);
    static void SetImmersiveFullscreenMode();
    static void SendCommand(const std::string& command);
    static void ShowToast(const std::string& text);
    static void Vibrate(unsigned ms);
    static void SetSleepTimerEnabled(bool enabled);

    // The platform's media player (ids, 0 for none). The desktop has none: nothing loads or plays.
    static int minav_load(const std::string& name, int a, int b, int c, int d, int e);
    static int minav_loadaudio(const std::string& name, bool stream);
    static int minav_loadvideo(const std::string& name, int x, int y, int w, int h, bool loop, bool controls,
                               bool totexture);
    static int minav_clone(int id);
    static void minav_play(int id, float volume, bool loop);
    static void minav_clear(int id);
    static void minav_stop(int id);
    static void minav_pause(int id);
    static void minav_resume(int id);
    static void minav_setvol(int id, float volume);
    static void minav_rendertotexture(int id, int* texture);
    static bool minav_isready(int id);
    static bool minav_isplaying(int id);
    static float minav_getduration(int id);
    static float minav_gettime(int id);

    // ---- Fonts and text textures (main thread only) ----

    // Bits of the text flags.
    enum : unsigned {
        TEXT_BOLD = 0x1,
        TEXT_ITALIC = 0x2,
        TEXT_UNDERLINE = 0x4, // changes the measured height only
        TEXT_SERIF = 0x8,     // key only: the caller picks the font file
        TEXT_FIXED = 0x10,    // key only
        TEXT_WORDWRAP = 0x20,
        TEXT_ALIGN_LEFT = 0x40,
        TEXT_ALIGN_RIGHT = 0x80,
        TEXT_ALIGN_CENTER = 0xC0,
        TEXT_VALIGN_TOP = 0x100,
        TEXT_VALIGN_BOTTOM = 0x200,
        TEXT_VALIGN_MIDDLE = 0x300,
        TEXT_JUSTIFIED = 0x400,
    };

    // One rendered text as its user holds it. Drawing it: bind the texture, set "kx3d_channel_dot" to channel
    // and "kx3d_uv_scale" to uvscale. The special members live beside the texture type.
    struct fonttexture {
        fonttexture();
        fonttexture(const fonttexture& o);
        fonttexture& operator=(const fonttexture& o);
        ~fonttexture();

        resptr<kx3d::texture_t> texture; // empty until rendered; shared by the texts of one group
        float4 channel;                  // dot with a texel gives this text's coverage
        float4 uvscale;                  // the box's share of the texture
        bool ready = false;              // rendered, or tried and failed
    };

    // A texture being filled: up to four texts of one rounded box size, one per 4-bit channel. It owns its
    // surface, so it is not copied.
    struct fonttexturegroup {
        fonttexturegroup();
        fonttexturegroup(const fonttexturegroup&) = delete;
        fonttexturegroup& operator=(const fonttexturegroup&) = delete;
        ~fonttexturegroup();

        resptr<kx3d::texture_t> texture;
        int count = 0;                  // texts placed so far
        SDL_Surface* surface = nullptr; // RGBA4444, owned by the group; null after upload
    };

    // The font for file, point size, style bits (flags 1, 2, 4) and outline, opened once; null when it
    // cannot be had (cached as such).
    static TTF_Font* GetFont(const std::string& file, int size, unsigned flags, unsigned outline);
    // The text laid out in a width x height box as 8-bit coverage of exactly that size, or null.
    static SDL_Surface* RenderTextToSurface(const std::string& text, int width, int height, int size,
                                            unsigned flags, const std::string& file, unsigned rowHeight,
                                            unsigned outline);
    // Fills out from the text cache, rendering on the first request. rowHeight 0: the measured line height;
    // it is not part of the cache key.
    static void RenderText(fonttexture& out, const std::string& text, int width, int height, int size,
                           unsigned flags, const std::string& file, unsigned rowHeight, unsigned outline);
    // A batch of texts sharing textures; the outermost close uploads every group still being filled. Draw a
    // text's texture only after the batch that rendered it has closed.
    static void BeginTextRender();
    static void FinishTextRender();
    static void FinalizeFontTextureGroup(fonttexturegroup& group);
    // Forgets the rendered texts; textures live on while callers hold them.
    static void ClearTextCache();
    // Forgets fonts, font files, groups and texts without closing any font (ShutdownFonts does that).
    static void ClearFonts();
    // Closes every open font, forgets fonts and font files and shuts the font library down when it runs.
    static void ShutdownFonts();

    static std::mutex PUMutex;
    static std::atomic<int> MessageButtonClicked;
    static std::function<void()> MessageButtonCallback;
    static std::string TextInputResult;
    static std::atomic<bool> Terminating;
    static int TransferIdCounter;
    static transferQueue uploads;
    static transferQueue downloads;
    static std::map<int,
                    std::pair<std::vector<unsigned char>, std::function<void(std::vector<unsigned char>&)>>>
        datacallbacks;
    static int pickid;
    static std::string assets_sources_reldir;
    static int istablet;
    static int isandroid;
    static int isios;

    static std::map<std::string, TTF_Font*> fonts;                      // font key -> font, null when failed
    static std::map<std::string, std::vector<unsigned char>> fontfiles; // read in place by open fonts
    static std::map<std::string, fonttexture> cachedfonttextures;       // text key -> rendered text
    static std::map<uint32_t, fonttexturegroup> fontgroups;             // W << 16 | H -> group being filled
    static int textrendermode;                                          // depth of open batches
    static int Font_ChannelDot_Ordinal;
    static int Font_UVscale_Ordinal;
};

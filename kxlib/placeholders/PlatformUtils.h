// Stand-in for the platform services until they land: the desktop's fixed device answers, a message window
// that is never shown, and the download queue with the platform's reports (which nothing sends here).
#pragma once

#include <functional>
#include <string>

struct SDL_RWops;

class PlatformUtils {
public:
    struct transferItem_t_ {
        bool done = false;
        SDL_RWops* stream = nullptr; // target of a download, owned by the caller
        int progress = -2;           // 0..99 running, 100 finished, negative after a failure
        int id = 0;
        std::string result;
        std::string url;
        void* user = nullptr;
        void (*callback)(transferItem_t_*) = nullptr;
    };

    // Deletes every queued transfer.
    static void Initialise();
    // Completes finished downloads: their callbacks run, then the items are deleted.
    static void Refresh();
    static void Terminate();

    static void MessageWindow(const std::string& title, const std::string& text, const std::string& button1,
                              const std::string& button2, const std::string& button3,
                              std::function<void()> callback);
    static void SetMessageButtonClicked(int button);
    static int GetMessageButtonClicked();

    // The desktop's fixed answers: device type 12 (Linux); the mobile-system predicate holds here.
    static int GetDeviceType();
    static bool IsAndroid();
    static bool IsIos();
    static bool IsTablet();
    static bool IsEmscripten();
    static std::string GetDeviceName();
    static std::string GetDeviceID();
    // The platform's expansion (package) files; the desktop has none, so always empty.
    static std::string GetExpansionFileName(int index);

    // Returns the transfer id (even: 2 for the first transfer after Initialise).
    static int DownloadData(SDL_RWops* stream, const std::string& url, void (*callback)(transferItem_t_*),
                            void* user);
    // The platform's reports.
    static int transferData(int id, char* buffer, int length, bool upload);
    static void downloadProgressChanged(int id, int progress, const char* text);
    static int GetDownloadProgress(int id);

    // The platform's media player, used by the sound module only where the mixer is absent. The desktop has
    // none: no item loads (handle 0), nothing plays and every item is 0 seconds long.
    static int minav_loadaudio(const std::string& name, bool stream);
    static int minav_clone(int handle);
    static void minav_play(int handle, float volume, bool loop);
    static void minav_stop(int handle);
    static void minav_clear(int handle);
    static void minav_setvol(int handle, float volume);
    static bool minav_isplaying(int handle);
    static float minav_getduration(int handle);
};

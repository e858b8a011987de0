// Stand-in for the platform services; see the header.
#include "kxlib/placeholders/PlatformUtils.h"

#include <SDL.h>

#include <atomic>
#include <map>

namespace {
// Tracks downloads and one pending message answer, and delivers the results of both from Refresh.
// DownloadData adds an item, transferData writes to its stream, and downloadProgressChanged moves
// its progress until Refresh retires it. MessageWindow stores a callback that waits for
// SetMessageButtonClicked to supply a non-zero button. Only the button value is atomic; the
// callback and the download map need calls from one thread.
std::atomic<int> MessageButtonClicked{0};
std::function<void()> MessageCallback;
int TransferCounter = 0;
// Downloads by id; the real queue has one active item at a time, which no platform advances here.
std::map<int, PlatformUtils::transferItem_t_*> Downloads;
} // namespace

void PlatformUtils::Initialise() {
    MessageButtonClicked = 0;
    MessageCallback = nullptr;
    TransferCounter = 0;
    for (auto& [id, item] : Downloads) delete item;
    Downloads.clear();
}

void PlatformUtils::Refresh() {
    for (auto it = Downloads.begin(); it != Downloads.end();) {
        transferItem_t_* item = it->second;
        // Progress 0 to 99 means still running; 100 or -1, for example, ends the item.
        if (item->progress >= 0 && item->progress <= 99) {
            ++it;
            continue;
        }
        // The item leaves the map before its callback runs, so GetDownloadProgress already gives
        // -1 for its id there. The item is deleted right afterwards, so the callback must not keep
        // the pointer.
        it = Downloads.erase(it);
        if (item->callback) item->callback(item);
        delete item;
    }
    if (MessageCallback && MessageButtonClicked != 0) {
        auto callback = std::move(MessageCallback);
        // The slot is emptied before the call, so a callback that opens another message can store
        // a new one without losing it.
        MessageCallback = nullptr;
        callback();
        // The button is reset only after the call, so the callback can still read which one was
        // clicked.
        MessageButtonClicked = 0;
    }
}

void PlatformUtils::Terminate() { MessageCallback = nullptr; }

void PlatformUtils::MessageWindow(const std::string&, const std::string&, const std::string&,
                                  const std::string& button2, const std::string&, std::function<void()> callback) {
    // With no callback and ":noresp" as the second button, an earlier answer that has not been
    // handled yet survives.
    if (callback || button2 != ":noresp") MessageButtonClicked = 0;
    MessageCallback = std::move(callback);
}

void PlatformUtils::SetMessageButtonClicked(int button) { MessageButtonClicked = button; }
int PlatformUtils::GetMessageButtonClicked() { return MessageButtonClicked; }

int PlatformUtils::GetDeviceType() { return 12; }
bool PlatformUtils::IsAndroid() { return true; }
bool PlatformUtils::IsIos() { return false; }
bool PlatformUtils::IsTablet() { return false; }
bool PlatformUtils::IsEmscripten() { return GetDeviceType() == 11; }
std::string PlatformUtils::GetDeviceName() { return "unknown"; }
std::string PlatformUtils::GetDeviceID() { return "unknown"; }
std::string PlatformUtils::GetExpansionFileName(int) { return ""; }

int PlatformUtils::DownloadData(SDL_RWops* stream, const std::string& url, void (*callback)(transferItem_t_*),
                                void* user) {
    auto* item = new transferItem_t_;
    // Ids are even and start at 2: the first three downloads get 2, 4 and 6.
    item->id = 2 * ++TransferCounter;
    item->stream = stream;
    item->url = url;
    item->user = user;
    item->callback = callback;
    // A null stream still yields a valid id; the failure reaches the callback at the next Refresh,
    // because -1 is outside 0 to 99.
    item->progress = stream ? 0 : -1;
    if (!stream) item->result = "Invalid file handle\n";
    Downloads[item->id] = item;
    return item->id;
}

int PlatformUtils::transferData(int id, char* buffer, int length, bool upload) {
    if (upload) return -1;
    auto it = Downloads.find(id);
    if (it == Downloads.end() || !it->second->stream || it->second->done) return -1;
    transferItem_t_* item = it->second;
    // A negative length marks the end of the data: the stream is closed here, and later calls for
    // this id return -1. Progress is unchanged, so the item stays until downloadProgressChanged
    // moves it out of range.
    if (length < 0) {
        SDL_RWclose(item->stream);
        item->stream = nullptr;
        item->done = true;
        return 0;
    }
    // With an element size of 1 the result is the number of bytes written, which is below length
    // when the write falls short.
    return int(SDL_RWwrite(item->stream, buffer, 1, size_t(length)));
}

void PlatformUtils::downloadProgressChanged(int id, int progress, const char* text) {
    auto it = Downloads.find(id);
    if (it == Downloads.end()) return;
    if (text) it->second->result = text;
    it->second->progress = progress;
}

int PlatformUtils::GetDownloadProgress(int id) {
    auto it = Downloads.find(id);
    return it == Downloads.end() ? -1 : it->second->progress;
}

int PlatformUtils::minav_loadaudio(const std::string&, bool) { return 0; }
int PlatformUtils::minav_clone(int) { return 0; }
void PlatformUtils::minav_play(int, float, bool) {}
void PlatformUtils::minav_stop(int) {}
void PlatformUtils::minav_clear(int) {}
void PlatformUtils::minav_setvol(int, float) {}
bool PlatformUtils::minav_isplaying(int) { return false; }
float PlatformUtils::minav_getduration(int) { return 0.0f; }

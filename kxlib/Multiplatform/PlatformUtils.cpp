// The platform services as they answer on the desktop; see the header. Fonts and texts: PlatformUtils_text.
#include "kxlib/Multiplatform/PlatformUtils.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/String/string_hash.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/stdh/clock.h"

#include <SDL.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

// Answers the platform calls on a desktop without native services: fixed device facts, empty
// results, and bookkeeping for requests whose answers arrive later. Transfers wait in two queues,
// dialogs in a single callback and picked data in a map. Answers may come in through
// buttonClicked, the progress functions and receiveData, which only record them under this mutex.
// Refresh, called regularly, then delivers them by running the callbacks. The mutex is not
// recursive, so code holding it must not call a function that locks it again.
std::mutex PlatformUtils::PUMutex;
// 0 means no answer yet. Any other value is the button, and makes the next Refresh run the
// dialog's callback.
std::atomic<int> PlatformUtils::MessageButtonClicked{0};
std::function<void()> PlatformUtils::MessageButtonCallback;
std::string PlatformUtils::TextInputResult;
// Once set, late clicks and progress reports are dropped; Initialise clears it.
std::atomic<bool> PlatformUtils::Terminating{false};
// Shared by both queues and only changed under PUMutex.
int PlatformUtils::TransferIdCounter = 0;
PlatformUtils::transferQueue PlatformUtils::uploads;
PlatformUtils::transferQueue PlatformUtils::downloads;
// Per request id, the bytes received and the handler waiting for them. Empty bytes mean that
// nothing has arrived yet.
std::map<int, std::pair<std::vector<unsigned char>, std::function<void(std::vector<unsigned char>&)>>>
    PlatformUtils::datacallbacks;
int PlatformUtils::pickid = 0;
std::string PlatformUtils::assets_sources_reldir = "../../assets_sources";
// The three flags start at -1 for "not asked yet"; the first query stores 0 or 1 from the device
// table.
int PlatformUtils::istablet = -1;
int PlatformUtils::isandroid = -1;
int PlatformUtils::isios = -1;

namespace {

using lock_t = std::lock_guard<std::mutex>;

struct device_type_t {
    const char* name;
    bool tablet;
    bool ios;
    bool android; // counted as the mobile system
};

// The position in the table is the device type, so the order is fixed: "Web" has to stay at 11 and
// "Linux" at 12 to match the constants below.
constexpr device_type_t device_types[] = {
    {"default", false, false, true},       {"iPhone", false, true, false},
    {"iPad", true, true, false},           {"Android phone", false, false, true},
    {"Android tablet", true, false, true}, {"Windows", false, false, false},
    {"Amazon Kindle", true, false, true},  {"Ouya", true, false, true},
    {"Samsung phone", false, false, true}, {"Samsung tablet", true, false, true},
    {"Mac OSX", false, false, false},      {"Web", false, false, true},
    {"Linux", false, false, true},
};
constexpr int device_type_count = int(sizeof device_types / sizeof device_types[0]);

// Null for a type outside the table; the callers test for it.
const device_type_t* this_device() {
    const int type = PlatformUtils::GetDeviceType();
    return type >= 0 && type < device_type_count ? &device_types[type] : nullptr;
}

constexpr int web_device_type = 11;
constexpr int linux_device_type = 12;

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Transfer queues

PlatformUtils::transferQueue::transferQueue() {
    initialise(1);
}

PlatformUtils::transferQueue::~transferQueue() {
    // The queue ends with the process, when no callback may run any more: a transfer still held (a web resource's
    // download, which the desktop never runs) has its stream closed here as its callback would have closed it.
    for (std::map<int, transferItem_t_*>* items : {&queued, &active})
        for (auto& [id, item] : *items) {
            // A stream closed through transferData has been set to null by then, so it is not
            // closed a second time.
            if (item->stream) SDL_RWclose(item->stream);
            delete item;
        }
}

void PlatformUtils::transferQueue::initialise(int limit) {
    // A transfer still running ends through its callback, as at the end: its stream belongs to whoever started it
    // (a web resource's download, say), which would otherwise never hear of the end and never close it.
    endAll();
    // Taken only after endAll, which locks the same mutex itself.
    lock_t lock(PUMutex);
    maxActive = limit;
}

// Does not lock: the caller must hold PUMutex while it searches and for as long as it uses the
// item.
PlatformUtils::transferItem_t_* PlatformUtils::transferQueue::getItem(int id) {
    auto it = active.find(id);
    if (it != active.end()) return it->second;
    it = queued.find(id);
    return it != queued.end() ? it->second : nullptr;
}

// The lock covers the search only. The pointer stays valid until processthreads or endAll deletes
// the item.
PlatformUtils::transferItem_t_* PlatformUtils::transferQueue::getItemSafe(int id) {
    lock_t lock(PUMutex);
    return getItem(id);
}

// Moves the queued item with the lowest id to the active ones and returns it, or null when the
// limit is reached or nothing is left. The limit is tested once on entry.
PlatformUtils::transferItem_t_* PlatformUtils::transferQueue::getnext() {
    lock_t lock(PUMutex);
    if (queued.empty() || int(active.size()) >= maxActive) return nullptr;
    while (!queued.empty()) {
        transferItem_t_* item = queued.begin()->second;
        queued.erase(queued.begin());
        active[item->id] = item;
        if (!item->stream) {
            // An item without a stream is not started but still becomes active with progress -1,
            // so that the next processthreads runs its callback and the caller hears of the
            // failure.
            item->progress = -1;
            item->result = "Invalid file handle\n";
            continue;
        }
        item->progress = 0;
        item->result.clear();
        return item;
    }
    return nullptr;
}

void PlatformUtils::transferQueue::processthreads() {
    std::unique_lock<std::mutex> lock(PUMutex);
    for (auto it = active.begin(); it != active.end();) {
        transferItem_t_* item = it->second;
        // 0 to 99 is a running transfer. A negative value is a failure and 100 or more is the end;
        // both lead to the callback and then to deletion.
        if (item->progress >= 0 && item->progress <= 99) {
            ++it;
            continue;
        }
        // Removed before the callback runs, so inside it a query by id no longer finds the
        // transfer; the callback has to use the item it is given, and may not keep it, since it is
        // deleted right after.
        active.erase(it);
        // Callbacks may queue new transfers, which takes the lock.
        if (item->callback) {
            lock.unlock();
            item->callback(item);
            lock.lock();
        }
        delete item;
        // With the lock released the map may have changed and the old iterator is gone, so the
        // scan starts again. It ends because each restart follows a removal.
        it = active.begin();
    }
}

void PlatformUtils::transferQueue::endAll() {
    std::unique_lock<std::mutex> lock(PUMutex);
    while (!queued.empty() || !active.empty()) {
        // Active transfers end before queued ones. The outer condition is tested anew after each
        // callback, so transfers queued by a callback are ended in the same call.
        std::map<int, transferItem_t_*>& from = active.empty() ? queued : active;
        transferItem_t_* item = from.begin()->second;
        from.erase(from.begin());
        // Callbacks see -1, the same sign as for a failed transfer.
        item->progress = -1;
        if (item->callback) {
            lock.unlock();
            item->callback(item);
            lock.lock();
        }
        delete item;
    }
}

void PlatformUtils::transferQueue::progressChanged(int id, int progress, const char* text) {
    if (Terminating) return;
    lock_t lock(PUMutex);
    transferItem_t_* item = getItem(id);
    // The transfer may have ended already, so a late report for its id is ignored.
    if (!item) return;
    // A null text keeps the previous result. Text and progress change under one lock, so
    // processthreads cannot see the end without its text.
    if (text) item->result = text;
    item->progress = progress;
}

// ---------------------------------------------------------------------------------------------------------
// Life cycle

void PlatformUtils::Initialise() {
    MessageButtonClicked = 0;
    MessageButtonCallback = nullptr;
    TransferIdCounter = 0;
    Terminating = false;
    // Ends what is left in the queue through its callbacks before setting the limit to one
    // transfer at a time.
    uploads.initialise(1);
    downloads.initialise(1);
    ClearFonts();
}

void PlatformUtils::Refresh() {
    // Finished transfers are removed first; that frees their places, which the two calls after it
    // fill from the queues in the same pass.
    refresh_act_requests(uploads, true);
    refresh_act_requests(downloads, false);
    RefreshUpload();
    RefreshDownload();
    if (MessageButtonCallback && MessageButtonClicked != 0) {
        // Emptied before it runs: the callback may open the next dialog with a callback of its own.
        std::function<void()> callback = std::move(MessageButtonCallback);
        // A moved-from std::function has no specified content, so it is emptied explicitly.
        MessageButtonCallback = nullptr;
        callback();
        // Reset only after the callback, which can therefore still ask which button was clicked.
        MessageButtonClicked = 0;
    }
    lock_t lock(PUMutex);
    for (auto it = datacallbacks.begin(); it != datacallbacks.end();) {
        if (it->second.first.empty()) {
            ++it;
            continue;
        }
        // Runs with PUMutex held, unlike the transfer callbacks: a handler must not call
        // pick_image, start a transfer or read the text input result, since each of them locks it.
        // A request is removed after its one delivery.
        if (it->second.second) it->second.second(it->second.first);
        it = datacallbacks.erase(it);
    }
}

void PlatformUtils::Terminate() {
    // Open transfers end while Terminating is still false, and their callbacks run here.
    uploads.endAll();
    downloads.endAll();
    ShutdownFonts();
    {
        lock_t lock(PUMutex);
        // Waiting handlers are dropped without being called, including those whose data has
        // arrived but was not yet delivered.
        datacallbacks.clear();
    }
    Terminating = true;
    ClearFonts();
}

// ---------------------------------------------------------------------------------------------------------
// Dialogs

void PlatformUtils::MessageWindow(const std::string&, const std::string&, const std::string&,
                                  const std::string& button2, const std::string&,
                                  std::function<void()> callback) {
    // A notice without a callback (":noresp") keeps the state of the dialog it may be shown over.
    if (callback || button2 != ":noresp") MessageButtonClicked = 0;
    MessageButtonCallback = std::move(callback);
}

void PlatformUtils::TextInput(const std::string& title, const std::string&, const std::string&,
                              const std::string&, const std::string&, std::function<void()> callback) {
    static const std::string password_prefix = "(PASSWORDINPUT)";
    const bool hidden = stringhelper::has_prefix(title, password_prefix);
    const std::string shown = hidden ? title.substr(password_prefix.size()) : title;
    (void)shown; // what a native dialog would show, hidden or not
    // Clears the answer to an earlier dialog; otherwise the next Refresh would run the new
    // callback at once.
    MessageButtonClicked = 0;
    MessageButtonCallback = std::move(callback);
}

void PlatformUtils::buttonClicked(int button, const char* text) {
    if (Terminating) return;
    lock_t lock(PUMutex);
    // The first click wins until the answer is reset, so a second one cannot replace a text not
    // yet read.
    if (MessageButtonClicked != 0) return;
    // Set before the button number: whoever sees a button other than 0 then finds the text that
    // belongs to it.
    TextInputResult = text ? text : "";
    MessageButtonClicked = button;
}

// Sets the answer without touching the input text. A value other than 0 makes Refresh run a
// waiting callback, as a click would.
void PlatformUtils::SetMessageButtonClicked(int button) {
    MessageButtonClicked = button;
}

int PlatformUtils::GetMessageButtonClicked() {
    return MessageButtonClicked;
}

std::string PlatformUtils::GetTextInputResult() {
    lock_t lock(PUMutex);
    return TextInputResult;
}

// ---------------------------------------------------------------------------------------------------------
// Transfers

int PlatformUtils::UploadData(SDL_RWops* stream, const std::string& params, const std::string& url,
                              void (*callback)(transferItem_t_*), void* user) {
    int id = 0;
    {
        lock_t lock(PUMutex);
        auto* item = new transferItem_t_;
        // Uploads get odd ids and downloads even ones from the same counter: a first upload gets 2
        // * 1 + 1 = 3, a download after it 2 * 2 = 4. An id therefore never stands for both kinds.
        item->id = id = 2 * ++TransferIdCounter + 1;
        item->stream = stream;
        item->url = url;
        item->params = params;
        item->user = user;
        item->callback = callback;
        uploads.queued[id] = item;
    }
    // Outside the block above because getnext takes the lock itself. With a free place the
    // transfer becomes active before the id is returned.
    RefreshUpload();
    return id;
}

int PlatformUtils::DownloadData(SDL_RWops* stream, const std::string& url, void (*callback)(transferItem_t_*),
                                void* user) {
    int id = 0;
    {
        lock_t lock(PUMutex);
        auto* item = new transferItem_t_;
        item->id = id = 2 * ++TransferIdCounter;
        item->stream = stream;
        item->url = url;
        item->user = user;
        item->callback = callback;
        downloads.queued[id] = item;
    }
    // As for uploads, called once the lock has been released.
    RefreshDownload();
    return id;
}

void PlatformUtils::RefreshUpload() {
    // Stops when the limit is reached or the queue is empty. Started items stay active until a
    // progress report or endAll finishes them.
    while (transferItem_t_* item = uploads.getnext()) {
        // The platform's uploader would send the bytes left in the stream from here.
        const Sint64 left = SDL_RWsize(item->stream) - SDL_RWtell(item->stream);
        (void)left;
    }
}

void PlatformUtils::RefreshDownload() {
    // The platform's downloader would take each item from here.
    while (downloads.getnext()) {
    }
}

void PlatformUtils::refresh_act_requests(transferQueue& queue, bool) {
    queue.processthreads();
}

void PlatformUtils::uploadProgressChanged(int id, int progress, const char* text) {
    uploads.progressChanged(id, progress, text);
}

void PlatformUtils::downloadProgressChanged(int id, int progress, const char* text) {
    downloads.progressChanged(id, progress, text);
}

// Moves bytes between a transfer's stream and the platform's buffer: an upload reads from the
// stream, a download writes to it. Returns the bytes moved, or -1 for an unknown id, a closed
// stream or a null buffer with a positive length. A negative length closes the stream.
int PlatformUtils::transferData(int id, char* buffer, int length, bool upload) {
    lock_t lock(PUMutex);
    transferItem_t_* item = (upload ? uploads : downloads).getItem(id);
    if (!item || !item->stream || item->done) return -1;
    if (length < 0) {
        SDL_RWclose(item->stream);
        // Closed streams are gone: later calls must not reach them.
        item->stream = nullptr;
        // Ends the data only. The item stays active until its progress leaves 0 to 99, and only
        // then does the callback run.
        item->done = true;
        return 0;
    }
    if (length > 0 && !buffer) return -1;
    const size_t count = upload ? SDL_RWread(item->stream, buffer, 1, size_t(length))
                                : SDL_RWwrite(item->stream, buffer, 1, size_t(length));
    return int(count);
}

std::string PlatformUtils::GetUploadResult(int id) {
    lock_t lock(PUMutex);
    const transferItem_t_* item = uploads.getItem(id);
    return item ? item->result : std::string();
}

std::string PlatformUtils::GetDownloadResult(int id) {
    lock_t lock(PUMutex);
    const transferItem_t_* item = downloads.getItem(id);
    return item ? item->result : std::string();
}

// -1 stands for a failed transfer and also for an id no longer known, which includes one that
// ended well and was removed. Success can therefore only be told in the callback.
int PlatformUtils::GetUploadProgress(int id) {
    lock_t lock(PUMutex);
    const transferItem_t_* item = uploads.getItem(id);
    return item ? item->progress : -1;
}

int PlatformUtils::GetDownloadProgress(int id) {
    lock_t lock(PUMutex);
    const transferItem_t_* item = downloads.getItem(id);
    return item ? item->progress : -1;
}

// ---------------------------------------------------------------------------------------------------------
// Picked pictures and received data

void PlatformUtils::pick_image(std::function<void(int, int, std::vector<unsigned char>&)> handler, int, int,
                               int) {
    lock_t lock(PUMutex);
    ++pickid;
    // Stored with empty bytes, so Refresh passes over it until receiveData fills them in.
    datacallbacks[pickid] = {{}, [handler = std::move(handler)](std::vector<unsigned char>& data) {
                                 // The platform appends two 32-bit integers to the picture's bytes.
                                 if (data.size() <= 8) return;
                                 // Of 108 bytes, a is read from 104 to 107 and b from 100 to 103,
                                 // and the handler gets the first 100 as the picture. memcpy is
                                 // used because the integers may lie at any alignment.
                                 int32_t a = 0;
                                 int32_t b = 0;
                                 std::memcpy(&a, data.data() + data.size() - 4, 4);
                                 std::memcpy(&b, data.data() + data.size() - 8, 4);
                                 data.resize(data.size() - 8);
                                 if (handler) handler(a, b, data);
                             }};
}

void PlatformUtils::receiveData(int id, unsigned char* bytes, int length) {
    // Empty data is refused because empty bytes mark a request that is still waiting.
    if (!bytes || length <= 0) return;
    lock_t lock(PUMutex);
    auto it = datacallbacks.find(id);
    // Copies the bytes, so the sender may release its own at once. A second delivery before the
    // next Refresh replaces the first.
    if (it != datacallbacks.end()) it->second.first.assign(bytes, bytes + length);
}

// ---------------------------------------------------------------------------------------------------------
// Folders and files

std::string PlatformUtils::GetWorkingDir() {
    char buffer[4096];
    // Empty when the folder cannot be determined, for instance when its path does not fit the
    // buffer.
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

void PlatformUtils::SetWorkingDir() {}

void PlatformUtils::SetAssetsSourcesRelDir(const std::string&) {}

std::string PlatformUtils::GetAssetsSourcesDir() {
    // From the working folder "/a/b/c" the path to resolve is "/a/b/c/../../assets_sources", which
    // is "/a/assets_sources"; the line below adds the closing '/'.
    std::string dir = stringhelper::resolve_relative_path(GetWorkingDir() + "/" + assets_sources_reldir);
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string PlatformUtils::GetExpansionFileName(int) {
    return {};
}

std::string PlatformUtils::GetAppId() {
    const std::string id = AssetHelper::read_file_to_string("app.id");
    // The application's own asset takes precedence; the data folder's id is the fallback when it
    // is absent or empty.
    return id.empty() ? DataManager::AppID : id;
}

std::string PlatformUtils::GetKXLocaleInfo() {
    std::string locale = DataManager::ReadStringFromFile("locale.txt", DataManager::STORAGE_EXTERNAL);
    if (locale.empty()) locale = DataManager::ReadStringFromFile("locale.txt", DataManager::STORAGE_INTERNAL);
    // Falls back to "en_us" and lowers the case of a stored locale, so callers can compare against
    // lower-case names.
    return locale.empty() ? std::string("en_us") : stringhelper::to_lower(locale);
}

void PlatformUtils::open_gallery(int) {}

void PlatformUtils::scan_gallery(const char*) {}

void PlatformUtils::share_image(void*, int, const std::string&, const std::string&, bool) {}

void PlatformUtils::SelectFile(const std::string& path, const std::string&,
                               std::function<void(int, std::string)>, bool) {
    std::string file = path;
    // 8 is the length of ":direct:".
    if (stringhelper::has_prefix(file, ":direct:")) file.erase(0, 8);
    (void)file; // what a native file dialog would start from; none exists here, so the callback never runs
}

// ---------------------------------------------------------------------------------------------------------
// Device and identity

int PlatformUtils::GetDeviceType() {
    return linux_device_type;
}

std::string PlatformUtils::GetDeviceTypeName() {
    const device_type_t* device = this_device();
    return device ? device->name : "";
}

bool PlatformUtils::IsLinux() {
    return GetDeviceType() == linux_device_type;
}

bool PlatformUtils::IsEmscripten() {
    return GetDeviceType() == web_device_type;
}

bool PlatformUtils::IsIos() {
    if (isios < 0) isios = this_device() && this_device()->ios;
    return isios != 0;
}

bool PlatformUtils::IsTablet() {
    if (istablet < 0) istablet = this_device() && this_device()->tablet;
    return istablet != 0;
}

// True here as well: the table marks "Linux" as android, so IsLinux and IsAndroid both hold on
// this device. Code that tells the two apart has to ask IsLinux.
bool PlatformUtils::IsAndroid() {
    if (isandroid < 0) isandroid = this_device() && this_device()->android;
    return isandroid != 0;
}

int PlatformUtils::GetDeviceOrientation() {
    // 1 for a window wider than high, 3 otherwise; a square window gives 3.
    return kx3d::m_window_width > kx3d::m_window_height ? 1 : 3;
}

std::string PlatformUtils::GetDeviceName() {
    return "unknown";
}

std::string PlatformUtils::GetDeviceID() {
    return "unknown";
}

std::string PlatformUtils::GetPackageName() {
    return "unknown";
}

std::string PlatformUtils::GetShortPackageName() {
    const std::string package = GetPackageName();
    const size_t dot = package.rfind('.');
    // "com.example.game" gives "game"; a name without a dot, like the "unknown" used here, is
    // returned whole.
    return dot == std::string::npos ? package : package.substr(dot + 1);
}

std::string PlatformUtils::GetBundleVersion() {
    return "1.0";
}

std::string PlatformUtils::GenerateUUID() {
    // Four groups of eight hexadecimal digits, 32 in all and without dashes. The device part is
    // the same on every desktop, so the difference comes from the clocks: the low 32 bits of the
    // performance counter separate two calls within one second.
    return stringhelper::format("%08x%08x%08x%08x", string_hash_t::compute(GetDeviceID()),
                                unsigned(SDL_GetPerformanceCounter()), unsigned(std::time(nullptr)),
                                unsigned(kxclock::ticks()));
}

// Always empty, since SetSystemPreference keeps nothing; a value set there cannot be read back.
std::string PlatformUtils::GetSystemPreference(const std::string&) {
    return {};
}

void PlatformUtils::SetSystemPreference(const std::string&, const std::string&) {}

// ---------------------------------------------------------------------------------------------------------
// Links

void PlatformUtils::OpenBrowserUrl(const std::string&) {}

void PlatformUtils::OpenFacebookPage(const std::string& name) {
    // The page functions only build the address; OpenBrowserUrl would open it and does nothing
    // here.
    OpenBrowserUrl("https://www.facebook.com/" + name);
}

void PlatformUtils::OpenTwitterPage(const std::string& name) {
    OpenBrowserUrl("https://twitter.com/" + name);
}

void PlatformUtils::OpenDeveloperPage() {
    OpenBrowserUrl("https://www.palevanegames.com/?ref=" + GetPackageName());
}

void PlatformUtils::OpenStorePage() {}

void PlatformUtils::OpenRatingPage() {}

// ---------------------------------------------------------------------------------------------------------
// Requests without an effect here

void PlatformUtils::SetAccelerometerRelativeMode(bool) {}
void PlatformUtils::SetImmersiveFullscreenMode() {}
void PlatformUtils::SendCommand(const std::string&) {}
void PlatformUtils::ShowToast(const std::string&) {}
void PlatformUtils::Vibrate(unsigned) {}
void PlatformUtils::SetSleepTimerEnabled(bool) {}

// ---------------------------------------------------------------------------------------------------------
// Native media

int PlatformUtils::minav_load(const std::string&, int, int, int, int, int) {
    // All the load functions and the clone answer 0, and the calls that take such a number ignore
    // it.
    return 0;
}
int PlatformUtils::minav_loadaudio(const std::string&, bool) {
    return 0;
}
int PlatformUtils::minav_loadvideo(const std::string&, int, int, int, int, bool, bool, bool) {
    return 0;
}
int PlatformUtils::minav_clone(int) {
    return 0;
}
void PlatformUtils::minav_play(int, float, bool) {}
void PlatformUtils::minav_clear(int) {}
void PlatformUtils::minav_stop(int) {}
void PlatformUtils::minav_pause(int) {}
void PlatformUtils::minav_resume(int) {}
void PlatformUtils::minav_setvol(int, float) {}
void PlatformUtils::minav_rendertotexture(int, int*) {}
bool PlatformUtils::minav_isready(int) {
    // Never becomes true, so a caller must not wait for it without another way out.
    return false;
}
bool PlatformUtils::minav_isplaying(int) {
    return false;
}
float PlatformUtils::minav_getduration(int) {
    return 0.0f;
}
float PlatformUtils::minav_gettime(int) {
    return 0.0f;
}

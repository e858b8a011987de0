// Remote and add-on file loading; see the header.
#include "sources_new/remotefile.h"

#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"

#include <SDL_log.h>
#include <SDL_rwops.h>

#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// Over TLS: the downloaded files take precedence over the packages, so they must come from the server itself.
// The authority is a reserved placeholder until an asset server exists.
const std::string serverurl = "https://assets.quorvane.example:443/qtv/qtv/_emscripten/assets_http/";

// One request waiting for a download: the name as its caller gave it.
struct remotefile_waiter_t {
    std::string name;
    remotefile_callback_t callback = nullptr;
    void* user = nullptr;
};

struct qtvdownloadcontext {
    std::string key;                            // the add-on file key the download fills
    std::vector<unsigned char>* data = nullptr; // owned until handed to the add-on files
    std::vector<remotefile_waiter_t> waiters;   // the first request and those that came while it ran
};

// A name that climbs out of the asset folder or names a place of its own would fetch (and then shadow)
// something else than the asset asked for.
bool acceptable_name(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    const std::string fixed = stringhelper::fixup(name);
    if (fixed[0] == '/' || fixed.find(':') != std::string::npos) return false;
    size_t start = 0;
    while (start <= fixed.size()) {
        size_t end = fixed.find('/', start);
        if (end == std::string::npos) end = fixed.size();
        if (fixed.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Percent-encoding of everything but the unreserved characters and the path separator; backslashes of legacy
// names become separators first.
std::string encode_path(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (c == '\\') c = '/';
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", unsigned(c));
            out += hex;
        }
    }
    return out;
}

void download_done(PlatformUtils::transferItem_t_* item) {
    auto* context = static_cast<qtvdownloadcontext*>(item->user);
    if (!context) return;
    // The platform closes the stream when it has written the last byte; a broken or ended transfer may not have.
    if (item->stream) {
        SDL_RWclose(item->stream);
        item->stream = nullptr;
    }
    const bool loaded = item->progress == 100;
    if (loaded) {
        auto it = AssetHelper::addonfiles.find(context->key);
        if (it != AssetHelper::addonfiles.end()) {
            delete it->second;
            it->second = context->data;
        } else {
            AssetHelper::addonfiles[context->key] = context->data;
        }
        context->data = nullptr;
    } else {
        SDL_Log("loadremotefile: transfer of %s failed (%d)\n", context->waiters.front().name.c_str(),
                item->progress);
    }
    // The item is no longer in its queue, so a request made by a callback starts a download of its own.
    for (const remotefile_waiter_t& waiter : context->waiters)
        if (waiter.callback) waiter.callback(waiter.name.c_str(), waiter.user, loaded);
    delete context->data;
    delete context;
}

// The running or waiting download of an add-on file key, found in the platform's queue itself: a queue that was
// started again holds nothing stale.
qtvdownloadcontext* pending_download(const std::string& key) {
    std::lock_guard<std::mutex> lock(PlatformUtils::PUMutex);
    for (const auto* items : {&PlatformUtils::downloads.active, &PlatformUtils::downloads.queued}) {
        for (const auto& [id, item] : *items) {
            if (item->callback != &download_done || !item->user) continue;
            auto* context = static_cast<qtvdownloadcontext*>(item->user);
            if (context->key == key) return context;
        }
    }
    return nullptr;
}

} // namespace

std::string getfilename(const std::string& name, bool dataraw) {
    return (dataraw ? "dataraw/" : "") + stringhelper::fixup(name);
}

std::string getfileurl(const std::string& name, bool dataraw) {
    if (!acceptable_name(name)) return std::string();
    return serverurl + (dataraw ? "dataraw/" : "") + encode_path(name);
}

void loadremotefile(const std::string& name, remotefile_callback_t callback, void* user) {
    if (AssetHelper::FileExists(getfilename(name, false))) {
        if (callback) callback(name.c_str(), user, true);
        return;
    }
    const std::string url = getfileurl(name, false);
    if (url.empty()) {
        SDL_Log("loadremotefile: refused the name %s\n", name.c_str());
        if (callback) callback(name.c_str(), user, false);
        return;
    }
    const std::string key = getfilename(name, false);
    const remotefile_waiter_t waiter{name, callback, user};
    if (qtvdownloadcontext* running = pending_download(key)) {
        // A second download of the same file would fill the same add-on file; the same request again is
        // answered once.
        for (const remotefile_waiter_t& w : running->waiters)
            if (w.name == name && w.callback == callback && w.user == user) return;
        running->waiters.push_back(waiter);
        return;
    }
    auto* context = new qtvdownloadcontext{key, new std::vector<unsigned char>, {waiter}};
    PlatformUtils::DownloadData(AssetHelper::RWFromVector(context->data, 4096, 0, false), url, &download_done,
                                context);
}

void removeaddonfile(const std::string& name) {
    auto it = AssetHelper::addonfiles.find(getfilename(name, false));
    if (it == AssetHelper::addonfiles.end()) return;
    delete it->second;
    AssetHelper::addonfiles.erase(it);
}

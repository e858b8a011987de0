// Remote and add-on file loading; see the header.
#include "sources_new/remotefile.h"

#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"

#include <SDL_log.h>
#include <SDL_rwops.h>

#include <cstdio>
#include <vector>

namespace {

// Over TLS: the downloaded files take precedence over the packages, so they must come from the server itself.
// The authority is a reserved placeholder until an asset server exists.
const std::string serverurl = "https://assets.quorvane.example:443/qtv/qtv/_emscripten/assets_http/";

struct qtvdownloadcontext {
    std::string name;
    std::vector<unsigned char>* data = nullptr; // owned until handed to the add-on files
    remotefile_callback_t callback = nullptr;
    void* user = nullptr;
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
    // The platform closes the stream when it has written the last byte; a broken transfer may not have.
    if (item->stream) {
        SDL_RWclose(item->stream);
        item->stream = nullptr;
    }
    const bool loaded = item->progress == 100;
    if (loaded) {
        const std::string key = getfilename(context->name, false);
        auto it = AssetHelper::addonfiles.find(key);
        if (it != AssetHelper::addonfiles.end()) {
            delete it->second;
            it->second = context->data;
        } else {
            AssetHelper::addonfiles[key] = context->data;
        }
        context->data = nullptr;
    } else {
        SDL_Log("loadremotefile: transfer of %s failed (%d)\n", context->name.c_str(), item->progress);
    }
    if (context->callback) context->callback(context->name.c_str(), context->user, loaded);
    delete context->data;
    delete context;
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
    auto* context = new qtvdownloadcontext{name, new std::vector<unsigned char>, callback, user};
    PlatformUtils::DownloadData(AssetHelper::RWFromVector(context->data, 4096, 0, false), url, &download_done,
                                context);
}

void removeaddonfile(const std::string& name) {
    auto it = AssetHelper::addonfiles.find(getfilename(name, false));
    if (it == AssetHelper::addonfiles.end()) return;
    delete it->second;
    AssetHelper::addonfiles.erase(it);
}

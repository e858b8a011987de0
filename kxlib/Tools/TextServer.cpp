// The localised text service; see the header.
#include "kxlib/Tools/TextServer.h"

#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

// Turns text keys into display strings from a JSON document whose top-level members map each key
// to an object of translations. Initialise loads the document, its settings and the locale, and
// hooks the file watcher; GetText then reads that static state and remembers each finished string
// in textCache. A change of the file reloads everything, empties the cache and raises
// reloadcounter. Without a document, GetText falls back to the key.
JSONFile* TextServer::textdbfile = nullptr;
std::map<std::string, std::string> TextServer::textCache;
bool TextServer::disablecache = false;
int32_t TextServer::reloadcounter = 0;
int32_t TextServer::debugmode = 0;
std::string TextServer::forcelanguage;
std::string TextServer::localeid;
std::string TextServer::language;
std::string TextServer::devicetype;
std::string TextServer::devicename;

namespace {

const char* const texts_file = "texts.json";

// Truncated toward zero; values beyond the int range stop at its limits (a plain cast would be undefined).
int32_t to_int(double v) {
    // NaN fails both comparisons below, so without this line it would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

const std::string* member_text(const JSONValue::JSONObject& object, const std::string& name) {
    auto it = object.find(name);
    return it != object.end() && it->second && it->second->IsString() ? &it->second->AsString() : nullptr;
}

// One pass of the lookup: the locale, else the language, else the last member beginning with the language.
bool translate(const JSONValue::JSONObject& translations, const std::string& key, const std::string& locale,
               const std::string& lang, std::string& result) {
    std::string found = key;
    if (const std::string* text = member_text(translations, locale)) {
        found = *text;
    } else if (const std::string* text = member_text(translations, lang)) {
        found = *text;
    } else {
        // With locale de_at and language de, an entry holding only de_ch and de_de gets here; the
        // loop has no break, so the one visited later wins.
        for (const auto& [name, value] : translations)
            if (stringhelper::has_prefix(name, lang) && value && value->IsString()) found = value->AsString();
    }
    // The key doubles as the no-match mark: a translation equal to its own key also counts as
    // missing, and result is left alone so that the caller can try its next choice.
    if (found == key) return false;
    result = found;
    return true;
}

} // namespace

void TextServer::Initialise() {
    delete textdbfile;
    textdbfile = new JSONFile();
    textdbfile->SetFileName(texts_file);
    reloadcounter = 0;
    debugmode = 0;
    forcelanguage.clear();
    loadTexts();
    AssetHelper::RegisterFileMonitoringCallback(texts_file, &TextServer::filechangecallback, nullptr);
}

void TextServer::Terminate() {
    AssetHelper::UnregisterFileMonitoringCallback(&TextServer::filechangecallback);
    delete textdbfile;
    textdbfile = nullptr;
    // The cached texts belong to the document just dropped; a later start must not see them.
    textCache.clear();
}

void TextServer::loadTexts() {
    // Settings go back to their defaults first, so a member removed from _SETTINGS loses its
    // effect on reload. This also turns on a cache that ResetCache had switched off.
    disablecache = false;
    debugmode = 0;
    forcelanguage.clear();
    // A missing file leaves no document; every key then stands for itself.
    if (textdbfile) textdbfile->Load();
    const resptr<JSONValue> root = textdbfile ? textdbfile->GetV() : resptr<JSONValue>();

    if (root && root->IsObject()) {
        auto settings = root->AsObject().find("_SETTINGS");
        if (settings != root->AsObject().end() && settings->second && settings->second->IsObject()) {
            const JSONValue::JSONObject& s = settings->second->AsObject();
            auto debug = s.find("debugmode");
            if (debug != s.end() && debug->second) {
                if (debug->second->IsNumber()) debugmode = to_int(debug->second->AsNumber());
                if (debug->second->IsString())
                    debugmode = to_int(std::strtod(debug->second->AsString().c_str(), nullptr));
            }
            if (const std::string* force = member_text(s, "forcelanguage")) forcelanguage = *force;
            if (const std::string* ignore = member_text(s, "ignorelanguages")) {
                const std::vector<std::string> pieces = stringhelper::explode(",", *ignore);
                const std::set<std::string> ignored(pieces.begin(), pieces.end());
                // Names are matched whole: ignoring de removes the member de but leaves de_at.
                // Only the loaded document changes, not the file.
                if (!ignored.empty())
                    for (auto& [key, value] : root->AsObject())
                        if (value && value->IsObject())
                            for (const std::string& lang : ignored)
                                value->AsObject().erase(lang);
            }
        }
    }

    // A forced language stands in for the platform's whole locale, so de_at works as well as de;
    // the part before the underscore becomes the language, de in both cases.
    localeid = !forcelanguage.empty() ? forcelanguage : PlatformUtils::GetKXLocaleInfo();
    const std::vector<std::string> parts = stringhelper::explode("_", localeid);
    if (!parts.empty()) language = parts.front();
    devicetype = PlatformUtils::GetDeviceTypeName();
    devicename = PlatformUtils::GetDeviceName();
}

std::string TextServer::GetText(const std::string& key) {
    if (!disablecache) {
        auto cached = textCache.find(key);
        if (cached != textCache.end()) return cached->second;
    }
    std::string result = key;
    const resptr<JSONValue> root = textdbfile ? textdbfile->GetV() : resptr<JSONValue>();
    if (root && root->IsObject()) {
        auto entry = root->AsObject().find(key);
        if (entry != root->AsObject().end() && entry->second && entry->second->IsObject()) {
            const JSONValue::JSONObject& translations = entry->second->AsObject();
            // English is tried only when the user's locale and language both fail, and the
            // object's first member only when English fails too.
            if (!translate(translations, key, localeid, language, result) &&
                !translate(translations, key, "en_us", "en", result) && !translations.empty()) {
                const resptr<JSONValue>& first = translations.begin()->second;
                if (first && first->IsString()) result = first->AsString();
            }
        }
    }
    // Filling in the device names before the cache is written makes a cached text final. Keys
    // without a translation are cached as well.
    stringhelper::replace(result, "%DEVICETYPE%", devicetype);
    stringhelper::replace(result, "%DEVICEMODEL%", devicename);
    if (!disablecache) textCache[key] = result;
    return result;
}

void TextServer::filechangecallback(const std::string&, void*) {
    loadTexts();
    textCache.clear();
    ++reloadcounter;
}

void TextServer::ResetCache(bool disable) {
    textCache.clear();
    PlatformUtils::ClearTextCache();
    ++reloadcounter;
    // While the cache is off it is neither read nor written, until loadTexts or another call here
    // turns it on again.
    disablecache = disable;
}

// Localised texts: text keys ("LOCTEXT_...") looked up in "texts.json" for the user's locale, then its
// language, then English, with the device type and model filled in. Reloads itself when "texts.json"
// changes. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class JSONFile;

class TextServer {
  public:
    static void Initialise();
    // Drops the document and the cached texts.
    static void Terminate();
    // The text for the key; the key itself when the document has no translation for it.
    static std::string GetText(const std::string& key);
    // (Re)loads the document and its "_SETTINGS", and finds the locale and the device names.
    static void loadTexts();
    // Registered with the asset layer for "texts.json".
    static void filechangecallback(const std::string& name, void* data);
    // Forgets every cached text (and the platform's text textures); disable turns the cache off.
    static void ResetCache(bool disable);

    static JSONFile* textdbfile;
    static std::map<std::string, std::string> textCache;
    static bool disablecache;
    // Raised whenever the texts may have changed; text entities translate again when it differs.
    static int32_t reloadcounter;
    static int32_t debugmode;
    static std::string forcelanguage;
    static std::string localeid;
    static std::string language;
    static std::string devicetype;
    static std::string devicename;
};

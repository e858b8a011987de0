// Stand-in for the development asset repository's client until it lands. It sends nothing: no server is
// ever found and, unless a test makes it available, no repository starts. A test may put files in `served`.
#pragma once

#include <map>
#include <string>

class ALProfile;

class AssetLoader {
public:
    using dirchange_t = void (*)(const std::string& folder, unsigned, unsigned);

    static std::string FindLocalServer(const std::string& id, unsigned timeout);
    static int Initialise(const std::string& address, bool);
    static void StartNotificationListening(const std::string& serverid);
    // 0 with *data from new[] (the caller frees it) and *size; 2007 for null outputs; non-zero when missing.
    static int LoadFile(const std::string& name, unsigned char** data, unsigned* size, ALProfile* profile);
    static unsigned RegisterDirChangeCallback(const std::string& pattern, dirchange_t callback, unsigned);
    static int UnregisterDirChangeCallback(unsigned id);
    static int Terminate();

    static std::string listDirName;

    // Stand-in controls: whether Initialise succeeds, and the files the repository holds.
    static bool available;
    static std::map<std::string, std::string> served;
};

class AssetCache {
public:
    static int cachingMethod;
    static int cacheCheckInterval;
};

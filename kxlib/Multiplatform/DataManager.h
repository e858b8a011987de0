// The per-user data folder ($HOME/.palevanegames/qtv): whole files in it, the list of profiles and, per
// profile, a small store of text properties kept scrambled and LZ4-packed, with the installation identifier.
// Profiles and properties belong to the main thread; the file operations may run on any thread once
// Initialise has found the folder.
#pragma once

#include <map>
#include <string>

class JSONFile;

class DataManager {
  public:
    // Where a file belongs. Every type resolves to the same folder here; pictures are also announced to the
    // platform's gallery.
    enum StorageTypeType { STORAGE_INTERNAL = 0, STORAGE_EXTERNAL = 1, STORAGE_PICTURES = 2 };

    // Reads the profile list (creating it with the profile "properties" when it is missing or empty).
    static void Initialise();
    // Moves a pending login token, writes the properties and forgets all state. Safe without Initialise,
    // which makes it the reset between tests.
    static void Terminate();

    // The data folder, found and created (owner-only) by the first call; empty when no home folder is known.
    static std::string GetDataDir(StorageTypeType type = STORAGE_INTERNAL);

    // Names below are relative to the data folder. Files are written owner-only (0600).
    // The number of bytes written; 0 when the file cannot be written.
    static int StoreFile(const std::string& name, const void* data, unsigned size, StorageTypeType type);
    // The number of bytes read into *buffer: the whole file or at most maxSize when that is not 0. A null
    // *buffer is allocated (allocate, or malloc) and handed to the caller, who frees it.
    static int ReadFile(const std::string& name, void** buffer, unsigned maxSize, StorageTypeType type,
                        void* (*allocate)(int) = nullptr);
    static unsigned GetFileSize(const std::string& name, StorageTypeType type);
    static void RemoveFile(const std::string& name, StorageTypeType type);
    static bool IsFileExists(const std::string& name, StorageTypeType type);
    // Creates each level of the relative path in turn.
    static void CreateDir(const std::string& path, StorageTypeType type);

    // The stored form: "eKCp", then (scrambled with the properties key) a u32 length and one LZ4 block.
    // A malloc'ed buffer the caller frees, size set to its length; null (size 0) when packing fails.
    static void* EncodeBuffer(const void* data, unsigned& size);
    // Unpacks text in the stored form; other text is left as it is. A damaged or oversized block gives "".
    static void DecodeBuffer(std::string& text);
    static int StoreStringToFile(const std::string& name, const std::string& text, bool encode,
                                 StorageTypeType type);
    static std::string ReadStringFromFile(const std::string& name, StorageTypeType type);

    // Properties of the active profile. Keys holding ':' or CR LF and values holding CR LF would corrupt the
    // stored lines: such stores are refused (false, one log line) and nothing changes.
    static bool StoreString(const std::string& key, const std::string& value);
    // A missing key is stored with the default first.
    static std::string ReadString(const std::string& key, const std::string& def);
    static bool StoreInt(const std::string& key, int value);
    static int ReadInt(const std::string& key, int def);
    static bool StoreFloat(const std::string& key, float value);
    static float ReadFloat(const std::string& key, float def);
    static void LoadProperties();
    // Writes the store when modified; false when it could not be written (it then stays modified).
    static bool WriteProperties();
    // The installation identifier, generated and written at once on first use.
    static std::string GetUUID();

    static std::string GetActiveProfileName();
    static bool ProfileExists(const std::string& name);
    // Makes name the profile of the next start-up, or (switchNow) the active one at once. A name that
    // cannot be a file name in the data folder is refused (false).
    static bool UseProfile(const std::string& name, bool switchNow);

    // The properties file may not unpack to more than this.
    static constexpr unsigned max_properties_size = 16u << 20;

    static std::string CompanyID;
    static std::string AppID;
    static std::string dataDir;
    static std::string internalDataDir;
    static std::string picturesDir;
    static std::map<std::string, std::string> properties;
    static bool props_loaded;
    static bool props_modified;
    static std::string activeProfileName;
    static std::string backupProfileName;
    static std::string backupFbToken;
    static std::string backupFbExpire;
    static JSONFile* profiles;
};

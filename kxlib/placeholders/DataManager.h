// Stand-in for the user data service until it lands: only the data folder.
#pragma once

#include <string>

class DataManager {
public:
    enum StorageTypeType { STORAGE_INTERNAL = 0, STORAGE_EXTERNAL = 1, STORAGE_PICTURES = 2 };
    // $HOME/.palevanegames/qtv, created (mode 0770) when missing; every storage type resolves to it.
    static std::string GetDataDir(StorageTypeType type);
};

// Stand-in for the user data service; see the header.
#include "kxlib/placeholders/DataManager.h"

#include <sys/stat.h>

#include <cstdlib>

std::string DataManager::GetDataDir(StorageTypeType) {
    const char* home = std::getenv("HOME");
    const std::string company = std::string(home ? home : "") + "/.palevanegames";
    const std::string dir = company + "/qtv";
    // Folders that exist already are fine.
    mkdir(company.c_str(), 0770);
    mkdir(dir.c_str(), 0770);
    return dir;
}

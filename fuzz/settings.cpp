// "qtv.settings": the key=value reader and what the program entry takes from it (language, switches,
// window size, relay server, the asset file key and the language rules).
#include "fuzz/fuzz_support.h"
#include "kxlib/Tools/simple_settings.h"
#include "sources_new/main.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    const bool logging = QTV_LOGGING, toolbar = QTV_TOOLBAR;
    const std::string address = qtv_serveraddress;
    const int32_t port = qtv_serverport;
    {
        fuzz::asset_files_t files;
        files.add("qtv.settings", std::string(reinterpret_cast<const char*>(data), size));
        simple_settings_t settings;
        settings.load_from_file("qtv.settings");
        qtv_startup_t startup;
        qtv_read_settings(settings, startup);
        qtv_window_flags(startup);
        AssetHelper::filekey_base64 = qtv_filekey(settings);
        qtv_add_asset_rules(startup.language);
        fuzz::drain(AssetHelper::OpenFile("qtv.settings", "rb", 0));
    }
    QTV_LOGGING = logging;
    QTV_TOOLBAR = toolbar;
    qtv_serveraddress = address;
    qtv_serverport = port;
    return 0;
}

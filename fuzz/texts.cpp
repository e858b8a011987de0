// Localised texts: "texts.json" with its "_SETTINGS", and the lookup of the keys it holds.
#include "fuzz/fuzz_support.h"
#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Tools/TextServer.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    {
        // The inner scope destroys the asset files before the last preprocessor reset.
        fuzz::asset_files_t files;
        files.add("texts.json", std::string(reinterpret_cast<const char*>(data), size));
        JSONFile::ResetPreprocessor();
        TextServer::Initialise();
        // These two keys are looked up even when the input does not hold them.
        std::vector<std::string> keys{"LOCTEXT_MISSING", "_SETTINGS"};
        const resptr<JSONValue> root = TextServer::textdbfile->GetV();
        // The input may parse to nothing or to a non-object. The limit of 64 counts the two fixed
        // keys, leaving room for 62 from the file.
        if (root && root->IsObject())
            for (const auto& [key, value] : root->AsObject())
                if (keys.size() < 64) keys.push_back(key);
        for (const std::string& key : keys) TextServer::GetText(key);
        TextServer::Terminate();
    }
    JSONFile::ResetPreprocessor();
    return 0;
}

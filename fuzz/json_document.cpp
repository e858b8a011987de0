// JSON documents with the preprocessor: the input is "doc.json" and the files it may include ("a.inc",
// "b.inc", "c.json", in that order after it), all in memory; includes of web names start (and abandon)
// downloads, and any other name is looked for in an empty working folder.
#include "fuzz/fuzz_support.h"
#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Multiplatform/PlatformUtils.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    static const char* const names[] = {"doc.json", "a.inc", "b.inc", "c.json"};
    const std::vector<std::string> parts = fuzz::split(data, size, 4);
    PlatformUtils::Initialise();
    {
        fuzz::asset_files_t files;
        for (size_t i = 0; i < parts.size(); ++i) files.add(names[i], parts[i]);
        JSONFile::ResetPreprocessor();
        {
            JSONFile doc("doc.json", true);
            if (doc.GetV()) JSONFile::cloneJSON(doc.GetV());
        }
        // The document is gone while its web includes still download: the services end them, their streams
        // closed by the asset layer's callback, before the asset layer goes.
        PlatformUtils::Initialise();
    }
    JSONFile::ResetPreprocessor();
    return 0;
}

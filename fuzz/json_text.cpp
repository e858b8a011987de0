// JSON text through the tolerant reader; what it reads is written and read again.
#include "fuzz/fuzz_support.h"
#include "kxlib/JSON/JSON.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const resptr<JSONValue> value = JSON::Parse(text.c_str());
    if (value) {
        const std::string written = JSON::Stringify(value);
        JSON::Parse(written.c_str());
    }
    return 0;
}

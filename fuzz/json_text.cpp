// JSON text through the tolerant reader; what it reads is written and read again, and written once more after
// every object and array was handed out (AsObject, AsArray), which must not change the text.
#include "fuzz/fuzz_support.h"
#include "kxlib/JSON/JSON.h"

#include <cstdlib>
#include <string>

namespace {

void hand_out_all(JSONValue& value) {
    for (const resptr<JSONValue>& item : value.AsArray())
        if (item) hand_out_all(*item);
    for (const JSONMember& member : value.AsObject())
        if (member.second) hand_out_all(*member.second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const resptr<JSONValue> value = JSON::Parse(text.c_str());
    if (value) {
        const std::string written = JSON::Stringify(value);
        JSON::Parse(written.c_str());
        hand_out_all(*value);
        if (JSON::Stringify(value) != written) std::abort();
    }
    return 0;
}

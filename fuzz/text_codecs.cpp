// base64 (both alphabets) and URL decoding of arbitrary text, and the asset key text the layer derives its
// file key from.
#include "fuzz/fuzz_support.h"
#include "kxlib/Tools/StringEncoder.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    const std::string text(reinterpret_cast<const char*>(data), size);
    StringEncoder::base64_decode(text);
    StringEncoder::url_decode(text);
    AssetHelper::filekey_base64 = text;
    AssetHelper::filekey = 0;
    AssetHelper::RWBuffer_Getkey("x");
    AssetHelper::Reset();
    return 0;
}

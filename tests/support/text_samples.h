// Texts shared by the wrapped-text tests and benchmarks: a 177-character message and a 1.5 kB paragraph.
#pragma once

#include <string>

namespace testsupport {

inline const std::string& sample_message() {
    // Built on the first call and kept until the program exits, so callers may hold the reference.
    static const std::string text =
        "The Vegan fleet has entered orbit around Altair IV. Our colonists ask for defences before the next "
        "wave arrives; the council can spare 1,200 credits and two frigates this turn.";
    return text;
}

inline const std::string& sample_paragraph() {
    static const std::string text = [] {
        const char* sentences[] = {
            "Long before the first colony ships left the home system, the Tessaral worlds were mapped by probes "
            "that took a generation to report back. ",
            "Their findings shaped the charter: every settled planet would keep its own council, trade freely "
            "along the wormhole routes and answer to the senate only in matters of war. ",
            "The charter held for three centuries, until the Deneb crisis showed how thin the fleet had grown "
            "and how slowly the senate could act. ",
            "What follows is the record of those years, told by the admirals, governors and spies who lived "
            "through them, with their mistakes left in. ",
        };
        std::string out;
        // The four sentences have 138, 172, 134 and 138 characters, 582 a round. Two rounds give
        // 1164, and three more sentences bring 1302, 1474 and 1608, so the loop ends after the
        // eleventh.
        for (int i = 0; out.size() < 1500; ++i) out += sentences[i % 4];
        // Cuts the 108 characters of overshoot, so the paragraph stops mid-sentence at "The
        // charter held for three". Changing a sentence moves this end but not the length.
        out.resize(1500);
        return out;
    }();
    return text;
}

} // namespace testsupport

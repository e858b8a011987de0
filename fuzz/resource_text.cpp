// The resource text reader: paragraphs by bracketed name, numbers and quoted strings of their lines.
#include "fuzz/fuzz_support.h"
#include "sources_base/world/res_read.h"

#include <string>

// Serves the input as ship.res and drives one reader through three paragraph searches, the last
// with an empty name, then a seek back and a close.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    fuzz::asset_files_t files;
    files.add("ship.res", std::string(reinterpret_cast<const char*>(data), size));
    ResourceTextReader reader;
    reader.open("ship.res");
    for (const char* paragraph : {"ship", "engine", ""}) {
        reader.seek(0);
        reader.findpara(paragraph);
        // The cap bounds a pass whose nextline keeps succeeding: three names give at most 600
        // rounds per input.
        for (int lines = 0; lines < 200; ++lines) {
            int number;
            float real;
            char text[24];
            reader.getparastr(paragraph);
            // Indexes 0 to 3 are each requested as both integer and real, whatever the line holds.
            for (int n = 0; n < 4; ++n) reader.readint(n, &number), reader.readfloat(n, &real);
            reader.readstr(text);
            if (!reader.nextline()) break;
        }
    }
    int line;
    reader.getpos(&line);
    // Integer division: a position of 9 seeks to 4.
    reader.seek(line / 2);
    reader.close();
    return 0;
}

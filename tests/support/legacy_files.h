// Legacy data files for tests: an asset root over a temporary folder (every name the legacy side opens is
// looked up there), and the writers of Latin-1 text files with CR LF line ends and of text-table files.
#pragma once

#include "kxlib/Tools/AssetHelper.h"
#include "tests/support/temp_dir.h"
#include "tools/writers/text_table_writer.h"

#include <string>
#include <vector>

namespace testsupport {

// The text-table writer of tools/writers.
using writers::crlf_lines;
using writers::text_entry;
using writers::text_table_file;

class LegacyDataDir {
public:
    LegacyDataDir() {
        AssetHelper::Reset();
        AssetHelper::Initialise();
        // As in the program, ":direct:" names (the user data folder's files) pass unchanged.
        AssetHelper::rules.emplace_back(":direct:", ":direct:" + dir.path() + "/",
                                        AssetHelper::rule_at_start | AssetHelper::rule_invert |
                                            AssetHelper::rule_prepend);
    }
    ~LegacyDataDir() { AssetHelper::Reset(); }
    LegacyDataDir(const LegacyDataDir&) = delete;
    LegacyDataDir& operator=(const LegacyDataDir&) = delete;

    // A file under its name as the asset layer is asked for it ("dataraw/textures/ship.raw").
    void write(const std::string& name, const std::string& bytes) const { dir.write(name, bytes); }
    // A text file of the legacy text folder, as the text readers find a bare name.
    void write_text(const std::string& name, const std::string& bytes) const { write("dataraw/text/" + name, bytes); }

    TempDir dir;
};

} // namespace testsupport

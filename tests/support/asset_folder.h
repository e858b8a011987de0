// A working folder of asset files for one test: a fresh temporary folder made current, with the asset layer
// and the resource registry started on it; file changes are reported the way the frame loop delivers them.
// Registered resources are dropped when it goes, so make it after any GL recorder their GL objects need.
#pragma once

#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kxres/kxres.h"
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

class asset_folder_t {
  public:
    explicit asset_folder_t(const std::string& folder = std::string()) {
        char buffer[4096];
        if (!getcwd(buffer, sizeof buffer)) throw std::runtime_error("getcwd failed");
        previous_ = buffer;
        if (chdir((folder.empty() ? dir.path() : folder).c_str()) != 0)
            throw std::runtime_error("chdir failed");
        AssetHelper::Reset();
        AssetHelper::Initialise();
        kxres::initialise();
    }
    ~asset_folder_t() {
        kxres::terminate();
        AssetHelper::Reset();
        if (chdir(previous_.c_str()) != 0) std::abort();
    }
    asset_folder_t(const asset_folder_t&) = delete;
    asset_folder_t& operator=(const asset_folder_t&) = delete;

    void write(const std::string& name, const std::string& text) const { dir.write(name, text); }
    // As the file watcher and the next frame's refresh would: the callbacks of the name run now.
    static void report_change(const std::string& name) {
        std::vector<std::string> names{name};
        AssetHelper::filechangecallback(names, nullptr);
        AssetHelper::Refresh();
    }
    void change(const std::string& name, const std::string& text) const {
        write(name, text);
        report_change(name);
    }
    // For renderer tests: a program "p.program" of empty shaders and a state block "p.state" (no blending) in
    // render/, and each material named (a path from the folder) with one opaque pass over them.
    void write_plain_materials(std::initializer_list<const char*> materials) const {
        write("render/p.vsh", "void main() {}\n");
        write("render/p.fsh", "void main() {}\n");
        write("render/p.program", R"({"VERTEXSHADER": ["p.vsh"], "FRAGMENTSHADER": ["p.fsh"]})");
        write("render/p.state", R"({"BLEND": false})");
        for (const char* material : materials)
            write(material, R"({"OPAQUE": {"PROGRAM": "p.program", "STATE": "p.state"}})");
    }

    TempDir dir;

  private:
    std::string previous_;
};

} // namespace testsupport

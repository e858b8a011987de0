// The generator's frame: the step list, the whole-file writes and the same bytes on every run.
#include "tools/datagen/datagen.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every file under the folder with its bytes.
std::map<std::string, std::string> folder_files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = testsupport::read_file(entry.path().string());
    return files;
}

} // namespace

// Each step run here writes, byte for byte, what the generator program wrote into the generated set in a process of
// its own (CTest's fixture generated_set), and no file of another step.
TEST(Datagen, EveryStepWritesTheSameBytesOnEveryRun) {
    if (!fs::exists(fs::path(QTV_GENERATED_SET) / "datagen.stamp"))
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    std::set<std::string> names;
    // No file is written by two steps: the later one would silently replace the earlier one's.
    std::map<std::string, std::string> writer;
    for (const datagen::step_t& step : datagen::steps()) {
        EXPECT_TRUE(names.insert(step.name).second) << "two steps are named " << step.name;
        testsupport::TempDir own;
        datagen::output_t out(own.path());
        ASSERT_TRUE(step.run(out)) << step.name;
        EXPECT_GT(out.files(), 0u) << step.name << " wrote nothing";
        for (const auto& [name, bytes] : folder_files(own.path())) {
            const auto [it, added] = writer.emplace(name, step.name);
            EXPECT_TRUE(added) << name << " is written by " << it->second << " and " << step.name;
            EXPECT_TRUE(bytes == testsupport::read_file((fs::path(QTV_GENERATED_SET) / name).string()))
                << name << " of " << step.name << " differs from the generated set's";
            // Lower case, as the asset layer's rule asks for every name.
            for (char c : name) EXPECT_FALSE(c >= 'A' && c <= 'Z') << name;
            EXPECT_EQ(name.find(".part"), std::string::npos) << name;
        }
    }
}

TEST(Datagen, AFileIsReplacedWholeAndALinkInItsPlaceIsNotWrittenThrough) {
    testsupport::TempDir dir, elsewhere;
    elsewhere.write("authored.txt", "by hand");
    fs::create_directories(dir.file("a/b"));
    fs::create_symlink(elsewhere.file("authored.txt"), dir.file("a/b/file.txt"));
    datagen::output_t out(dir.path());
    ASSERT_TRUE(out.write("a/b/file.txt", "generated"));
    ASSERT_TRUE(out.write("new/folder/x.bin", std::string("\0\1\2", 3)));
    EXPECT_FALSE(fs::is_symlink(dir.file("a/b/file.txt")));
    EXPECT_EQ(testsupport::read_file(dir.file("a/b/file.txt")), "generated");
    EXPECT_EQ(testsupport::read_file(elsewhere.file("authored.txt")), "by hand");
    EXPECT_EQ(testsupport::read_file(dir.file("new/folder/x.bin")), std::string("\0\1\2", 3));
    EXPECT_EQ(out.files(), 2u);
    EXPECT_EQ(out.bytes(), 12u);
}

TEST(Datagen, AFolderThatCannotBeMadeFailsTheWrite) {
    testsupport::TempDir dir;
    dir.write("plain", "a file where a folder should be");
    datagen::output_t out(dir.path());
    EXPECT_FALSE(out.write("plain/inside.txt", "x"));
    EXPECT_EQ(out.files(), 0u);
}

// The generator is a pure function of the build: two runs write the same files with the same
// bytes, and the tree the build installed is that same output.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> contents(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (!item.is_regular_file())
            continue;
        std::string name = fs::relative(item.path(), root).generic_string();
        if (name.rfind("lang/", 0) == 0 || name == ".generated")
            continue; // copied text and the build's stamp are not the generator's output
        std::ifstream in(item.path(), std::ios::binary);
        out[name] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return out;
}

fs::path generate(const std::string& tag) {
    fs::path dir = fs::temp_directory_path() / ("kb-assetgen-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string cmd = std::string("\"") + KB_ASSETGEN_BIN + "\" --out \"" + dir.string() + "\" > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return dir;
}

} // namespace

TEST(AssetGenerator, TwoRunsWriteTheSameBytesAsTheBuild) {
    fs::path a = generate("a"), b = generate("b");
    auto first = contents(a), second = contents(b), installed = contents(KB_ASSETS_DIR);
    ASSERT_GT(first.size(), 500u);
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        ASSERT_TRUE(second.count(name)) << name;
        EXPECT_TRUE(bytes == second.at(name)) << name << " differs between two runs";
        ASSERT_TRUE(installed.count(name)) << name << " missing from the build's tree";
        EXPECT_TRUE(bytes == installed.at(name)) << name << " differs from the build's tree";
    }
    fs::remove_all(a);
    fs::remove_all(b);
}

// A picture or sheet the art no longer draws does not outlive it in an old output tree, where the
// game would still find it; the copied language files beside the art stay.
TEST(AssetGenerator, AFullRunRemovesWhatItNoLongerDraws) {
    const fs::path dir = fs::temp_directory_path() / ("kb-assetgen-stale-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "ui");
    fs::create_directories(dir / "lang");
    for (const char* name : {"ui/gone.png", "ui/gone.plist", "ui/gone.jpg", "lang/en.txt"})
        std::ofstream(dir / name) << "left by an older build";
    const std::string cmd = std::string("\"") + KB_ASSETGEN_BIN + "\" --out \"" + dir.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_FALSE(fs::exists(dir / "ui/gone.png"));
    EXPECT_FALSE(fs::exists(dir / "ui/gone.plist"));
    EXPECT_FALSE(fs::exists(dir / "ui/gone.jpg"));
    EXPECT_TRUE(fs::exists(dir / "lang/en.txt"));
    EXPECT_TRUE(fs::exists(dir / "ui/home_bg.jpg")) << "what it draws is there";
    fs::remove_all(dir);
}

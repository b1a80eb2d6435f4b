// Every picture the game loads, decoded by the window's real image loaders (SDL2_image) from the tree
// the build generated, at the size its header gives. The headless load test reads only headers; this
// one catches a picture whose body is broken.
#include <fstream>
#include <sstream>

#include "SdlTestSupport.h"
#include "engine/core/AssetFiles.h"
#include "engine/core/ImageHeader.h"

using namespace engine;

TEST(AssetDecode, EveryPictureOfTheListDecodesAtItsHeadersSize) {
    sdl_test::UseOffscreenDrivers();
    SdlOptions o;
    o.hidden = true;
    o.vsync = false;
    o.audio = false;
    std::string error;
    auto backend = SdlBackend::Create(o, &error);
    ASSERT_TRUE(backend) << error;
    AssetFiles files;
    files.setRoot(KB_ASSETS_ROOT);
    files.setSearchPaths({"phone-en"});

    std::ifstream list(KB_ASSET_LIST);
    ASSERT_TRUE(list) << KB_ASSET_LIST;
    int decoded = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::stringstream fields(line);
        std::string area, kind, name;
        std::getline(fields, area, '\t');
        std::getline(fields, kind, '\t');
        std::getline(fields, name, '\t');
        // A bare name may be a frame instead; those that are files are pictures too.
        if (kind != "image" && !(kind == "image-or-frame" && files.exists(name)))
            continue;
        const std::string path = files.fullPathFor(name);
        ASSERT_FALSE(path.empty()) << name;
        const auto header = ReadImageSizeOfFile(path);
        const auto tex = backend->loadTexture(path);
        ASSERT_TRUE(header && tex) << name;
        EXPECT_EQ(tex->width, header->width) << name;
        EXPECT_EQ(tex->height, header->height) << name;
        backend->releaseTexture(tex->handle);
        ++decoded;
    }
    EXPECT_GT(decoded, 400);
    EXPECT_EQ(backend->liveTextureCount(), 0u);
}

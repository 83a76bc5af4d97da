// The texture service inside the application: the engine-load steps, the resource cache wired to it, and
// textures made on a loader thread while the main thread draws.
#include "services/files/FilesFixture.h"
#include "services/render/RenderTestApplication.h"
#include "support/TestPaths.h"

#include "CResourceManager.h"
#include "CTexture.h"
#include "CTextureAtlases.h"
#include "CTextureResource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
using qeltest::RenderTestApplication;

std::string FixtureBytes(const std::string& name)
{
    std::ifstream in(qeltest::FixturePath(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Without a resources folder of its own the application reads data paths from the working directory, which is
// each test's fresh folder.
void PutData(const std::string& path, const std::string& fixture)
{
    qeltest::WriteBytes(std::filesystem::current_path() / path, FixtureBytes(fixture));
}

TEST(TextureEngineLoad, FallbackThenEveryAtlasOfTheAtlasFolder)
{
    PutData("atlases/1_packer.xml", "atlases/1_packer.xml");
    PutData("atlases/3_override.xml", "atlases/3_override.xml");
    PutData("images/rgba_2x2.png", "render/rgba_2x2.png");
    RenderTestApplication test(RenderTestApplication::Backend::Recording);
    QEL::CGameApplication& application = test.Application();
    EXPECT_EQ(application.GetTextureManager().GetFallbackTexture()->texture, nullptr);

    application.LoadFallbackTexture();
    application.LoadTextureAtlases();
    ASSERT_NE(application.GetTextureManager().GetFallbackTexture()->texture, nullptr);
    EXPECT_EQ(application.GetTextureAtlases().GetEntries().size(), 3u);
    ASSERT_NE(application.GetTextureAtlases().FindEntry("star"), nullptr);
    EXPECT_EQ(application.GetTextureAtlases().FindEntry("star")->descriptorName, "3_override");

    // The resource cache decodes through the texture service, and a missing image draws the fallback.
    auto* image = static_cast<QEL::CTextureResource*>(application.GetResourceManager().GetResource("images/rgba_2x2.png"));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsFallback());
    EXPECT_EQ(image->GetWidth(), 2);
    auto* missing = static_cast<QEL::CTextureResource*>(application.GetResourceManager().GetResource("images/none.png"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetTexture(), application.GetTextureManager().GetFallbackTexture());
    image->Release();
    missing->Release();
}

TEST(TextureEngineLoad, TexturesMadeOnALoaderThreadDrawOnTheMainThread)
{
    for (int i = 0; i < 8; ++i)
        PutData("images/tile" + std::to_string(i) + ".png", "render/rgba_2x2.png");
    qeltest::RenderSetup setup;
    setup.windowWidth = setup.designWidth = 64;
    setup.windowHeight = setup.designHeight = 64;
    RenderTestApplication test(RenderTestApplication::Backend::GL, setup);
    QEL::CGameApplication& application = test.Application();
    application.LoadFallbackTexture();

    std::atomic<int> made{0};
    std::vector<QEL::CTextureResource*> loaded(8, nullptr);
    std::thread loader([&] {
        for (int i = 0; i < 8; ++i)
        {
            loaded[i] = static_cast<QEL::CTextureResource*>(
                application.GetResourceManager().GetResource("images/tile" + std::to_string(i) + ".png"));
            made.store(i + 1);
        }
    });
    QEL::CMesh quad = qeltest::MakeQuad(-16, -16, 16, 16, 0xFFFFFFFFu);
    QEL::CMesh tile = qeltest::MakeQuad(-4, -4, 4, 4, 0xFFFFFFFFu);
    int frames = 0;
    while (made.load() < 8 || frames < 3)
    {
        test.DrawFrame([&](QEL::CRender& render) {
            render.DrawMesh(application.GetTextureManager().GetFallbackTexture(), &quad);
        });
        ++frames;
    }
    loader.join();
    // The last tile, made off the drawing thread, shows its top-left texel (red) in its top-left quarter (at a
    // pixel of the texel's outer half, where linear filtering reads that texel alone).
    test.DrawFrame([&](QEL::CRender& render) { render.DrawMesh(loaded[7]->GetTexture(), &tile); });
    uint32_t width = 0;
    const std::vector<uint32_t> pixels = test.ReadPixels(&width);
    const uint32_t topLeft = pixels[size_t(29) * width + 29];
    EXPECT_EQ((topLeft >> 16) & 0xFF, 255u);
    EXPECT_LE(topLeft & 0xFF, 8u);
    for (QEL::CTextureResource* resource : loaded)
    {
        ASSERT_NE(resource, nullptr);
        EXPECT_FALSE(resource->IsFallback());
        resource->Release();
    }
}
} // namespace

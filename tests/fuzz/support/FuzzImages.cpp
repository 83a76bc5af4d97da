#include "support/FuzzImages.h"

#include "support/FuzzHost.h"

#include "gfx/ImageLoader.h"
#include "gfx/PngDecoder.h"
#include "gfx/RecordingDevice.h"

#include <memory>
#include <string>

namespace qelfuzz
{
namespace
{
platform::gfx::IDevice& Device()
{
    static std::unique_ptr<platform::gfx::IDevice> device = [] {
        StartHeadlessProcess();
        platform::gfx::RecordingGraphicsSystem system;
        platform::gfx::PresentParameters parameters;
        parameters.backBufferWidth = 64;
        parameters.backBufferHeight = 64;
        std::unique_ptr<platform::gfx::IDevice> made;
        system.CreateDevice(0, platform::gfx::DeviceType::Hal, 0, parameters, &made);
        return made;
    }();
    return *device;
}
} // namespace

void DecodeImage(const uint8_t* data, size_t size)
{
    std::string error;
    platform::gfx::ImageInfo info;
    platform::gfx::GetImageInfoFromFileInMemory(data, size, &info, &error);

    platform::gfx::PngImage png;
    platform::gfx::DecodePng(data, size, &png, &error);

    platform::gfx::DecodedImage decoded;
    platform::gfx::DecodeImageFromMemory(data, size, &decoded, &error);

    platform::gfx::TexturePtr texture;
    platform::gfx::CreateTextureFromFileInMemoryEx(
        Device(), data, size, platform::gfx::kFromFile, platform::gfx::kFromFile, 1, 0, platform::gfx::Format::A8R8G8B8,
        platform::gfx::Pool::Managed, 0, 0, 0xFF00FF00u, &info, &texture, &error);
}
} // namespace qelfuzz

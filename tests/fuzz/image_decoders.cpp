// An image file through the graphics layer's decoders, which tell the format from the bytes. One target per format
// (fuzz_bmp, fuzz_dds, fuzz_jpeg, fuzz_png) is built from this file, each with its own format's seeds: Windows
// bitmaps of every depth, DDS surfaces (uncompressed, DXT1, DXT3, DXT5), JPEG through libjpeg-turbo, and PNG
// through libpng with palette, grey, transparency and 16-bit channels.
#include "support/FuzzHost.h"
#include "support/FuzzImages.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartHeadlessProcess(argc, argv);
    qelfuzz::WriteJpegSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::DecodeImage(data, size);
    return 0;
}

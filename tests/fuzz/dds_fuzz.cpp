// DDS surfaces (uncompressed, DXT1, DXT3, DXT5) through the graphics layer's decoders.
#include "support/FuzzHost.h"
#include "support/FuzzImages.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartHeadlessProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::DecodeImage(data, size);
    return 0;
}

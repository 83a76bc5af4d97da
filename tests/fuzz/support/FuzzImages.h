#pragma once
// One image file through the graphics layer's decoders the way the texture service uses them: the file's
// information, a texture made from it on the recording device, the B, G, R, A decoding, and the PNG path of
// its own for images with alpha.
#include <cstddef>
#include <cstdint>

namespace qelfuzz
{
void DecodeImage(const uint8_t* data, size_t size);

// With QEL_FUZZ_SEED_FOLDER set, writes small JPEG files there and ends: the shipped pictures' encoding (libjpeg's
// defaults at quality 90, colour 4:2:0) and its neighbours (grey, progressive, 4:4:4, restart markers, optimised
// tables, CMYK, sizes that end in part of a block). The shipped files themselves are full-screen pictures whose
// decoding takes the fuzzer's time without reaching more of the engine's code.
void WriteJpegSeedsIfAsked();
} // namespace qelfuzz

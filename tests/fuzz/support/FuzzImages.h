#pragma once
// One image file through the graphics layer's decoders the way the texture service uses them: the file's
// information, a texture made from it on the recording device, the B, G, R, A decoding, and the PNG path of
// its own for images with alpha.
#include <cstddef>
#include <cstdint>

namespace qelfuzz
{
void DecodeImage(const uint8_t* data, size_t size);
} // namespace qelfuzz

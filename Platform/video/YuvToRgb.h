#pragma once
// Conversion of a decoded Y'CbCr picture (BT.601, studio range) to the clip's output layout.

#include "video/TheoraOutputMode.h"

namespace platform::video
{
struct YuvPicture
{
    // Each plane points at the picture's top-left sample.
    const unsigned char* planes[3] = {nullptr, nullptr, nullptr};
    int strides[3] = {0, 0, 0};
    // Chroma subsampling: 1 when the chroma planes have half the luma resolution in that direction.
    int chromaShiftX = 1;
    int chromaShiftY = 1;
    int width = 0;
    int height = 0;
};

// Writes the output frame: width x height for plain modes, width/2 x height for packed alpha. destStride is the
// byte length of one destination row.
void ConvertYuvToRgb(const YuvPicture& picture, TheoraOutputMode mode, unsigned char* dest, int destStride);
} // namespace platform::video

#pragma once
// The kind of resource a data path's extension selects: the text after its last ".", matched exactly.

namespace QEL
{
enum ResourceType
{
    ResourceType_Texture = 0, // "png", "jpg", "bmp", "dds"
    ResourceType_Sound = 1,   // "ogg"
    ResourceType_XML = 3,     // "xml"
    ResourceType_Unknown = 4, // any other extension, or none
};
} // namespace QEL

// Reading an emitter's description file: the pool and texture from the root, then one block per setting.
#include "CEmmiterWidget.h"

#include "CGameApplication.h"
#include "CXMLResource.h"
#include "ConsoleOutput.h"
#include "IntegerAttribute.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace QEL::veltrum::particles
{
namespace
{
// The angle block is written in degrees, while the particle's cos and sin take radians.
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

// Each block that the description lacks keeps the setting as it was; the console says which.
bool HasBlock(const pugi::xml_node& root, const char* name, pugi::xml_node* block)
{
    *block = root.child(name);
    // pugixml returns an empty node for a missing child, and an empty node tests as false.
    if (!*block)
    {
        ConsoleError(std::string(name) + " param is not exist");
        return false;
    }
    return true;
}

unsigned ColorByte(const pugi::xml_node& key, const char* channel, const std::string& path)
{
    return static_cast<unsigned>(ui::ReadIntegerAttribute(key.attribute(channel), {0, 255}, 0,
                                                          std::string("Particle colour ") + key.name() + " " + channel,
                                                          path));
}

// A missing key arrives as an empty node, whose attributes are empty too, so reading it needs no
// check here.
Color ReadColorKey(const pugi::xml_node& key, const std::string& path)
{
    Color color;
    // Alpha comes first in this call, ahead of red, green and blue.
    color.SetColor(ColorByte(key, "a", path), ColorByte(key, "r", path), ColorByte(key, "g", path),
                   ColorByte(key, "b", path));
    return color;
}

struct ZoneName
{
    const char* name;
    EmitterZoneType type;
};

// A type that matches none of these names leaves the zone a point, see ReadBlocks.
const ZoneName kZoneNames[] = {
    {"circle", EmitterZoneType_Circle},
    {"oval", EmitterZoneType_Oval},
    {"rectangle", EmitterZoneType_Rectangle},
    {"rectangle_border", EmitterZoneType_RectangleBorder},
};
} // namespace

void CEmmiterWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    const std::string path = element.attribute("path").as_string();
    const bool playFromStart = element.attribute("play_from_start").as_bool(false);
    const float playTime = element.attribute("play_time").as_float(0.0f);
    ReadDescription(path, playFromStart, playTime);
}

// Reads the settings without starting playback, so neither Play nor the pre-run is reached from
// here. The accumulator is cleared whether or not the description could be read.
void CEmmiterWidget::LoadFromFile(const std::string& path)
{
    ReadDescription(path, false, 0.0f);
    m_Accumulator = 0.0f;
}

// Applies a description and, if asked, starts the emitter. Without an application, a path or an
// XML resource it returns before any setting changes. A document without a root element also
// changes nothing and does not play.
void CEmmiterWidget::ReadDescription(const std::string& path, bool playFromStart, float playTime)
{
    if (!g_GameApplication)
        return;
    if (path.empty())
    {
        ConsoleError("Emitter without a description path");
        return;
    }
    // The reference obtained here is given back on both ways out: below when the resource has the
    // wrong type, and after the settings are read when it has the right one.
    IResource* resource = g_GameApplication->GetResourceManager().GetResource(path);
    auto* description = dynamic_cast<CXMLResource*>(resource);
    if (!description)
    {
        if (resource)
        {
            ConsoleError("Emitter description is not an XML file - " + path);
            resource->Release();
        }
        return;
    }
    // The nodes point into the resource's document, so everything taken from them must be read
    // before the Release below. That is why the pre-run time is copied into a local; after the
    // release root is only tested, which looks at its own pointer and not at the document.
    const pugi::xml_node root = description->GetDocument().document_element();
    float preRun = 0.0f;
    if (root)
    {
        const std::string texture = root.attribute("texture").as_string();
        const int count =
            ui::ReadIntegerAttribute(root.attribute("count"), {0, kMaxParticles}, 0, "Particle count", path);
        InitParticles(count, texture);
        ReadBlocks(root, path);
        // Without a pre_run block the value stays 0 and PreRun does nothing.
        preRun = root.child("pre_run").attribute("rate").as_float(0.0f);
    }
    description->Release();
    if (!root || !playFromStart)
        return;
    // The pre-run steps the emitter through Update, so playback is started first.
    Play(playTime);
    PreRun(preRun);
}

// A missing block leaves its setting alone, but a missing attribute inside a present block reads
// as 0. A velocity block without max_velocity therefore passes 0 as the upper value, not a copy of
// the lower one.
void CEmmiterWidget::ReadBlocks(const pugi::xml_node& root, const std::string& path)
{
    pugi::xml_node block;
    if (HasBlock(root, "velocity", &block))
        SetVelocityRange(block.attribute("velocity").as_float(), block.attribute("max_velocity").as_float());
    if (HasBlock(root, "angle", &block))
        SetAngleRange(block.attribute("angle").as_float() * kDegreesToRadians,
                      block.attribute("max_angle").as_float() * kDegreesToRadians);
    if (HasBlock(root, "size", &block))
        SetSizeRanges({block.attribute("sizex").as_float(), block.attribute("maxsizex").as_float()},
                      {block.attribute("sizey").as_float(), block.attribute("maxsizey").as_float()},
                      {block.attribute("sizez").as_float(), block.attribute("maxsizez").as_float()});
    if (HasBlock(root, "color", &block))
        SetColors(ReadColorKey(block.child("start"), path), ReadColorKey(block.child("mid"), path),
                  ReadColorKey(block.child("end"), path));
    if (HasBlock(root, "life_time", &block))
        SetLifeTimeRange(block.attribute("time").as_float(), block.attribute("max_time").as_float());
    if (HasBlock(root, "angular_velocity", &block))
        SetAngularVelocityRange(block.attribute("velocity").as_float(), block.attribute("max_velocity").as_float());
    if (HasBlock(root, "speed", &block))
        SetSpeedRange(block.attribute("speed").as_float(), block.attribute("max_speed").as_float());
    if (HasBlock(root, "emission_rate", &block))
        SetEmissionRate(block.attribute("rate").as_float());
    // Only a true value changes the blend mode; a false one does not put another mode back.
    if (HasBlock(root, "additive", &block) && block.attribute("additive").as_bool(false))
        SetBlendMode(0);
    // Unlike the blocks above, a missing zone is not reported and does change the setting: the
    // emitter falls back to a point.
    const pugi::xml_node zone = root.child("zone");
    if (!zone)
    {
        SetZone(EmitterZoneType_Point, 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const char* type = zone.attribute("type").as_string();
    int zoneType = EmitterZoneType_Point;
    for (const ZoneName& name : kZoneNames)
    {
        if (std::strcmp(type, name.name) == 0)
            zoneType = name.type;
    }
    SetZone(zoneType, zone.attribute("p1").as_float(), zone.attribute("p2").as_float(),
            zone.attribute("p3").as_float(), zone.attribute("p4").as_float());
}

// Advances the emitter in fixed steps before it is first shown, so that it appears already under
// way. The cap bounds how many updates a description can demand in one call.
void CEmmiterWidget::PreRun(float seconds)
{
    if (seconds > kMaxPreRun)
    {
        ConsoleError("pre_run of " + std::to_string(seconds) + " s is cut to " + std::to_string(kMaxPreRun) + " s");
        seconds = kMaxPreRun;
    }
    const float steps = seconds / kPreRunStep;
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // times.
    if (!(steps > 0.0f))
        return;
    // Rounded up, so a time worth 2.5 steps runs 3 full ones.
    const int count = static_cast<int>(std::ceil(steps));
    for (int i = 0; i < count; ++i)
        Update(kPreRunStep);
}
} // namespace QEL::veltrum::particles

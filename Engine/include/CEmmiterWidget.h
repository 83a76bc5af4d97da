#pragma once
// A widget that emits, moves and draws a fixed pool of particles of one texture. Each particle is born in an
// emission zone around the zone origin with values drawn from ranges, and fades and grows through a start,
// middle and end colour and size over its life. An emitter is described by a small XML file (the effects
// folder of the resources); screens declare one as "particle".

#include "CBaseWidget.h"
#include "CParticle.h"
#include "CTransform.h"
#include "Color.h"
#include "FloatColor.h"
#include "Vector.h"

#include <memory>
#include <string>

namespace QEL
{
class CTextureResource;
}

namespace QEL::veltrum::particles
{
enum EmitterZoneType
{
    EmitterZoneType_Point = 0,
    EmitterZoneType_Circle = 1,
    EmitterZoneType_Oval = 2,
    EmitterZoneType_Rectangle = 3,
    EmitterZoneType_RectangleBorder = 4,
};

// A closed interval that values are drawn from, uniformly.
struct ValueRange
{
    float min = 0.0f;
    float max = 0.0f;
};

class CEmmiterWidget : public ui::CBaseWidget
{
  public:
    // Pools above this size are refused: a description asking for more is damaged.
    static constexpr int kMaxParticles = 100000;
    // The step of the pre-run, and the longest pre-run a description may ask for (in seconds).
    static constexpr float kPreRunStep = 0.033f;
    static constexpr float kMaxPreRun = 60.0f;

    static CEmmiterWidget* Create();
    // The script's constructor: Create, then InitParticles.
    static CEmmiterWidget* ScriptCreate(int count, const std::string& texturePath);

    // Frees the pool and gives back the texture.
    ~CEmmiterWidget() override;

    void Init() override;
    // "path" (the description file), "play_from_start" and "play_time".
    void LoadFromXMLNode(const pugi::xml_node& element) override;
    ui::ReturnCodes Update(float dt) override;
    ui::ReturnCodes DrawSelf(CRenderState& state) override;
    // The pool slots in use, at most the allocated pool; lowering it kills the particles beyond.
    virtual int GetCount() const { return m_Count; }
    virtual void SetCount(int count);

    // A new pool of count dead particles of one texture; the previous pool and texture are given back first.
    // A negative count leaves no pool; a texture the cache cannot give draws the fallback texture.
    void InitParticles(int count, const std::string& texturePath);
    // Reads a description file without starting to play.
    void LoadFromFile(const std::string& path);

    // Plays for the time (0 or less: until stopped).
    void Play(float time);
    // Stops emitting; live particles finish their lives.
    void Stop();
    // Emits count particles at once, also while stopped.
    void Shoot(int count);
    // With count -1 the frame's share of the emission rate is added to the accumulator; any other count sets
    // it. Spawns a particle in each dead slot while the accumulator lasts; returns the slot where it stopped.
    int Emit(float dt, int count);
    void ClearParticles();

    // Packed colours (0xAARRGGBB) of the start, middle and end keys.
    void SetColors(const Color& start, const Color& middle, const Color& end);
    void SetSpeedRange(float min, float max) { m_Speed = {min, max}; }
    void SetVelocityRange(float min, float max) { m_Velocity = {min, max}; }
    // Radians per second.
    void SetAngularVelocityRange(float min, float max) { m_AngularVelocity = {min, max}; }
    void SetLifeTimeRange(float min, float max) { m_LifeTime = {min, max}; }
    // Radians.
    void SetAngleRange(float min, float max) { m_Angle = {min, max}; }
    void SetSizeRanges(const ValueRange& start, const ValueRange& middle, const ValueRange& end);
    // Whole particles per second (the fraction is dropped).
    void SetEmissionRate(float rate);
    // Circle: inner and outer radius. Oval: vertical radius range, horizontal radius range. Rectangle: width
    // and height. Rectangle border: inner width and height, outer width and height.
    void SetZone(int type, float p1, float p2, float p3, float p4);
    void SetZoneOrigin(const Vector& origin) { m_ZoneOrigin = origin; }
    Vector GetZoneOrigin() const { return m_ZoneOrigin; }

    bool IsStopped() const { return m_Stopped; }
    float GetPlayTime() const { return m_PlayTime; }
    float GetAccumulator() const { return m_Accumulator; }
    int GetLiveCount() const { return m_LiveCount; }
    int GetPoolSize() const { return m_PoolSize; }
    float GetEmissionRate() const { return m_EmissionRate; }
    int GetZoneType() const { return m_ZoneType; }
    const FloatColor& GetStartColor() const { return m_StartColor; }
    const FloatColor& GetMiddleColor() const { return m_MiddleColor; }
    const FloatColor& GetEndColor() const { return m_EndColor; }
    ValueRange GetSpeedRange() const { return m_Speed; }
    ValueRange GetVelocityRange() const { return m_Velocity; }
    ValueRange GetAngularVelocityRange() const { return m_AngularVelocity; }
    ValueRange GetLifeTimeRange() const { return m_LifeTime; }
    ValueRange GetAngleRange() const { return m_Angle; }
    ValueRange GetStartSizeRange() const { return {m_MinSize.x, m_MaxSize.x}; }
    ValueRange GetMiddleSizeRange() const { return {m_MinSize.y, m_MaxSize.y}; }
    ValueRange GetEndSizeRange() const { return {m_MinSize.z, m_MaxSize.z}; }
    CParticle* GetParticle(int index);
    CTextureResource* GetTextureResource() const { return m_TextureResource; }

  protected:
    CEmmiterWidget() = default;

  private:
    void ReleasePool();
    // Reads a description file; with playFromStart its play time and pre-run apply.
    void ReadDescription(const std::string& path, bool playFromStart, float playTime);
    void ReadBlocks(const pugi::xml_node& root, const std::string& path);
    void PreRun(float seconds);
    void CacheWorldTransform();
    Vector PlaceInZone(float angle) const;
    void SpawnAt(CParticle& particle);

    CTransform m_WorldTransform;
    std::unique_ptr<CParticle[]> m_Pool;
    int m_PoolSize = 0;
    int m_Count = 0;
    bool m_Stopped = true;
    float m_PlayTime = 0.0f;
    float m_Accumulator = 0.0f;
    int m_LiveCount = 0;
    ValueRange m_Speed;
    ValueRange m_Velocity;
    ValueRange m_AngularVelocity;
    ValueRange m_LifeTime;
    FloatColor m_StartColor;
    FloatColor m_MiddleColor;
    FloatColor m_EndColor;
    float m_EmissionRate = 0.0f;
    Vector m_MinSize;
    Vector m_MaxSize;
    ValueRange m_Angle;
    int m_ZoneType = EmitterZoneType_Point;
    float m_ZoneParameters[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector m_ZoneOrigin;
    CTextureResource* m_TextureResource = nullptr;
};
} // namespace QEL::veltrum::particles

/*
 * Emits, ages and draws particles from a pool allocated once by InitParticles. Play or Shoot leads
 * to Emit, which fills free slots through SpawnAt, Update ages the live ones and emits by rate,
 * and DrawSelf draws their meshes. The first m_Count slots of the pool are in use, and m_LiveCount
 * has to match the live particles among them, since Update and DrawSelf skip their loops when it
 * is zero. The particles share the emitter's texture and point at its cached world transform, so
 * the pool must not outlive either.
 */
#include "CEmmiterWidget.h"

#include "CGameApplication.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CTextureResource.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "FramePasses.h"
#include "IntegerAttribute.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace QEL::veltrum::particles
{
namespace
{
// The C library's generator spans 0 to RAND_MAX, not 0 to 32767.
constexpr float kRandomFactor = 1.0f / static_cast<float>(RAND_MAX);

// Uniform in [min, max] (or [max, min] when given the other way round).
float RandomIn(float min, float max)
{
    const float value = min + (max - min) * (static_cast<float>(std::rand()) * kRandomFactor);
    // Single-precision rounding of rand() near RAND_MAX could step just past the end.
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

float RandomIn(const ValueRange& range) { return RandomIn(range.min, range.max); }

CResourceManager* ResourceManager() { return g_GameApplication ? &g_GameApplication->GetResourceManager() : nullptr; }
} // namespace

CEmmiterWidget* CEmmiterWidget::Create()
{
    auto* emitter = new CEmmiterWidget();
    emitter->Init();
    ui::CWidgetPool::GetInstance().Add(emitter);
    return emitter;
}

CEmmiterWidget* CEmmiterWidget::ScriptCreate(int count, const std::string& texturePath)
{
    CEmmiterWidget* emitter = Create();
    // A count that InitParticles rejects still yields an emitter, but one with an empty pool.
    emitter->InitParticles(count, texturePath);
    return emitter;
}

CEmmiterWidget::~CEmmiterWidget() { ReleasePool(); }

void CEmmiterWidget::Init()
{
    ReleasePool();
    m_ZoneType = EmitterZoneType_Point;
    m_Stopped = true;
    SetUpdatable(true);
}

// Can be called repeatedly, as the counts and the pointer are reset. The particles go first
// because they hold the texture that is released after them.
void CEmmiterWidget::ReleasePool()
{
    m_Pool.reset();
    m_PoolSize = 0;
    m_Count = 0;
    m_LiveCount = 0;
    if (m_TextureResource)
    {
        m_TextureResource->Release();
        m_TextureResource = nullptr;
    }
}

void CEmmiterWidget::InitParticles(int count, const std::string& texturePath)
{
    // The old pool goes before the count is checked, so a rejected count leaves the emitter empty
    // instead of keeping its former particles.
    ReleasePool();
    if (!ui::IsIntegerInRange(count, {0, kMaxParticles}, "Particle count", ui::SetterSource(GetName())))
        return;
    CResourceManager* resources = ResourceManager();
    if (resources)
    {
        IResource* resource = texturePath.empty() ? nullptr : resources->GetResource(texturePath);
        m_TextureResource = dynamic_cast<CTextureResource*>(resource);
        if (!m_TextureResource)
        {
            // A resource of another kind is given back here, since m_TextureResource is null after
            // the failed cast and ReleasePool could not release it.
            if (resource)
                resource->Release();
            ConsoleError(texturePath.empty() ? std::string("Emitter without a texture, the fallback is drawn")
                                             : "Particle texture is not an image, the fallback is drawn - " + texturePath);
            m_TextureResource = resources->GetFallbackTextureResource();
            // The extra reference balances the Release in ReleasePool, which treats the fallback
            // like a loaded texture.
            m_TextureResource->AddRef();
        }
    }
    m_Pool = std::make_unique<CParticle[]>(static_cast<size_t>(count));
    m_PoolSize = count;
    m_Count = count;
    CacheWorldTransform();
    for (int i = 0; i < count; ++i)
    {
        CParticle& particle = m_Pool[static_cast<size_t>(i)];
        particle.SetTextureResource(m_TextureResource);
        particle.SetPosition(Vector());
        // The particles share this address, so refreshing m_WorldTransform reaches them without
        // touching each one.
        particle.SetParentTransform(&m_WorldTransform);
        particle.SetEmitter(this);
    }
}

// Changes how many slots are in use without reallocating. With a pool of 100, asking for 150 gives
// 100, and going down to 60 kills slots 60 to 99, which the loops up to m_Count would no longer
// reach.
void CEmmiterWidget::SetCount(int count)
{
    count = std::clamp(count, 0, m_PoolSize);
    for (int i = count; i < m_Count; ++i)
    {
        CParticle& particle = m_Pool[static_cast<size_t>(i)];
        if (particle.IsAlive())
        {
            particle.Kill();
            --m_LiveCount;
        }
    }
    m_Count = count;
}

CParticle* CEmmiterWidget::GetParticle(int index)
{
    // The limit is the pool size, so a slot beyond the count in use can also be returned.
    if (index < 0 || index >= m_PoolSize)
        return nullptr;
    return &m_Pool[static_cast<size_t>(index)];
}

void CEmmiterWidget::Play(float time)
{
    // Zero stands for no time limit, because Update counts down positive times alone. The emitter
    // then runs until Stop.
    m_PlayTime = time > 0.0f ? time : 0.0f;
    m_Stopped = false;
    m_Accumulator = 0.0f;
}

// Ends emission, while particles already alive run out their lives in Update.
void CEmmiterWidget::Stop()
{
    m_Stopped = true;
    m_Accumulator = 0.0f;
}

// Works on a stopped emitter too, since Emit checks m_Stopped just for a count of -1. That value
// is reserved for emission by rate and is not a count to shoot.
void CEmmiterWidget::Shoot(int count) { Emit(0.0f, count); }

void CEmmiterWidget::ClearParticles()
{
    for (int i = 0; i < m_PoolSize; ++i)
        m_Pool[static_cast<size_t>(i)].Kill();
    m_LiveCount = 0;
}

void CEmmiterWidget::SetColors(const Color& start, const Color& middle, const Color& end)
{
    const auto split = [](const Color& color) {
        return FloatColor(float(color.GetR()), float(color.GetG()), float(color.GetB()), float(color.GetA()));
    };
    m_StartColor = split(start);
    m_MiddleColor = split(middle);
    m_EndColor = split(end);
}

void CEmmiterWidget::SetSizeRanges(const ValueRange& start, const ValueRange& middle, const ValueRange& end)
{
    // The three ranges are regrouped by bound: x holds the start size, y the middle and z the end.
    // Starts of 1 to 2, middles of 5 to 6 and ends of 0 to 1 become (1, 5, 0) and (2, 6, 1).
    m_MinSize = Vector(start.min, middle.min, end.min);
    m_MaxSize = Vector(start.max, middle.max, end.max);
}

// The fraction is dropped, so 12.9 emits 12 a time unit and 0.5 emits nothing.
void CEmmiterWidget::SetEmissionRate(float rate) { m_EmissionRate = std::trunc(rate); }

void CEmmiterWidget::SetZone(int type, float p1, float p2, float p3, float p4)
{
    m_ZoneType = type;
    // Rectangles are given as full sizes but placed around the origin, so a width of 200 is stored
    // as 100 and used as -100 to 100. Radii are kept as given.
    const bool halved = type == EmitterZoneType_Rectangle || type == EmitterZoneType_RectangleBorder;
    const float factor = halved ? 0.5f : 1.0f;
    m_ZoneParameters[0] = p1 * factor;
    m_ZoneParameters[1] = p2 * factor;
    m_ZoneParameters[2] = p3 * factor;
    m_ZoneParameters[3] = p4 * factor;
}

void CEmmiterWidget::CacheWorldTransform()
{
    m_WorldTransform = GetLayoutTransform().GetWorldTransform();
    // The copy stands alone, without a pointer to a transform owned by another widget.
    m_WorldTransform.parent = nullptr;
}

ui::ReturnCodes CEmmiterWidget::Update(float dt)
{
    const ui::ReturnCodes childResult = CBaseWidget::Update(dt);
    if (!IsUpdatable())
        return childResult;
    // The time is checked before emission, so the update in which it runs out emits nothing more.
    if (m_PlayTime > 0.0f)
    {
        m_PlayTime -= dt;
        if (m_PlayTime <= 0.0f)
        {
            m_PlayTime = 0.0f;
            Stop();
        }
    }
    if (m_LiveCount > 0)
    {
        CacheWorldTransform();
        for (int i = 0; i < m_Count; ++i)
        {
            CParticle& particle = m_Pool[static_cast<size_t>(i)];
            // A true result counts as the particle's death, and the live count follows it.
            if (particle.IsAlive() && particle.Update(dt))
                --m_LiveCount;
        }
    }
    // Emitting after the ageing loop lets slots freed in this update be used again and spares new
    // particles this dt.
    Emit(dt, -1);
    // Live particles move, and a running emitter makes new ones as time passes.
    if (m_LiveCount > 0 || (!m_Stopped && m_EmissionRate > 0.0f))
        RequestEveryPass();
    return ui::ReturnCodes_None;
}

int CEmmiterWidget::Emit(float dt, int count)
{
    if (count == -1)
    {
        if (m_Stopped)
            return 0;
        // Fractions are carried between updates. At a rate of 50 and a dt of 0.016 the first
        // update reaches 0.8 and emits nothing, and the second reaches 1.6.
        m_Accumulator += m_EmissionRate * dt;
    }
    else
    {
        m_Accumulator = static_cast<float>(count);
    }
    if (m_Accumulator < 1.0f)
        return 0;
    // New particles are placed under the emitter as it stands now, also before any of them lived.
    CacheWorldTransform();
    int index = 0;
    for (; index < m_Count; ++index)
    {
        CParticle& particle = m_Pool[static_cast<size_t>(index)];
        if (particle.IsAlive())
            continue;
        SpawnAt(particle);
        // A remaining fraction still fills a slot: 1.6 drops to 0.6, then to -0.4, so two
        // particles are made and the sum returns to 0. When no slot is free, the rest stays in the
        // accumulator.
        m_Accumulator -= 1.0f;
        if (m_Accumulator <= 0.0f)
        {
            m_Accumulator = 0.0f;
            break;
        }
    }
    return index;
}

void CEmmiterWidget::SpawnAt(CParticle& particle)
{
    ++m_LiveCount;
    // One angle serves both for the place in a round zone and for the particle's own motion, so
    // the two agree.
    const float angle = RandomIn(m_Angle);
    particle.SetPosition(PlaceInZone(angle));
    Vector sizes;
    sizes.x = RandomIn(m_MinSize.x, m_MaxSize.x);
    sizes.y = RandomIn(m_MinSize.y, m_MaxSize.y);
    sizes.z = RandomIn(m_MinSize.z, m_MaxSize.z);
    const float angularVelocity = RandomIn(m_AngularVelocity);
    const float velocity = RandomIn(m_Velocity);
    const float speed = RandomIn(m_Speed);
    const float life = RandomIn(m_LifeTime);
    particle.Spawn(life, m_StartColor, m_MiddleColor, m_EndColor, angle, speed, velocity, sizes, angularVelocity);
    // A particle without life is over at its first update, inside Spawn.
    if (!particle.IsAlive())
        --m_LiveCount;
}

Vector CEmmiterWidget::PlaceInZone(float angle) const
{
    const Vector& origin = m_ZoneOrigin;
    const float* p = m_ZoneParameters;
    switch (m_ZoneType)
    {
    case EmitterZoneType_Circle:
    {
        // Radii are drawn evenly between the limits, so particles lie denser towards the centre
        // than an even spread over the area would. An angle of pi / 2 places them at a smaller y.
        const float radius = RandomIn(p[0], p[1]);
        return Vector(origin.x + std::cos(angle) * radius, origin.y - std::sin(angle) * radius, 0.0f);
    }
    case EmitterZoneType_Oval:
    {
        // The first pair of parameters is the vertical radius and the second the horizontal one.
        const float radiusY = RandomIn(p[0], p[1]);
        const float radiusX = RandomIn(p[2], p[3]);
        return Vector(origin.x + std::cos(angle) * radiusX, origin.y - std::sin(angle) * radiusY, 0.0f);
    }
    case EmitterZoneType_Rectangle:
    {
        const float x = RandomIn(-p[0], p[0]) + origin.x;
        const float y = RandomIn(-p[1], p[1]) + origin.y;
        return Vector(std::trunc(x), std::trunc(y), 0.0f);
    }
    case EmitterZoneType_RectangleBorder:
    {
        const float innerWidth = p[0];
        const float innerHeight = p[1];
        const float outerWidth = p[2];
        const float outerHeight = p[3];
        float x = 0.0f;
        float y = 0.0f;
        // Picks one of four strips, whatever their areas. Stored halves of 80 and 30 inside and
        // 100 and 50 outside give case 0 an x of -100 to 100 and a y of -50 to -30. The strips
        // overlap in the corners.
        switch (std::rand() % 4)
        {
        case 0:
            x = RandomIn(-outerWidth, outerWidth);
            y = RandomIn(-outerHeight, -innerHeight);
            break;
        case 1:
            x = RandomIn(-outerWidth, outerWidth);
            y = RandomIn(innerHeight, outerHeight);
            break;
        case 2:
            x = RandomIn(-outerWidth, -innerWidth);
            y = RandomIn(-outerHeight, outerHeight);
            break;
        default:
            x = RandomIn(innerWidth, outerWidth);
            y = RandomIn(-outerHeight, outerHeight);
            break;
        }
        return Vector(std::trunc(x + origin.x), std::trunc(y + origin.y), 0.0f);
    }
    default:
        return origin;
    }
}

ui::ReturnCodes CEmmiterWidget::DrawSelf(CRenderState& /*state*/)
{
    if (m_LiveCount <= 0 || !g_GameApplication)
        return ui::ReturnCodes_None;
    CRender& render = g_GameApplication->GetRender();
    // The texture may be null when no resource manager was there at InitParticles, and DrawMesh is
    // then given null.
    CTexture* texture = m_TextureResource ? m_TextureResource->GetTexture() : nullptr;
    render.SetBlendMode(GetBlendMode());
    for (int i = 0; i < m_Count; ++i)
    {
        CParticle& particle = m_Pool[static_cast<size_t>(i)];
        if (particle.IsAlive())
            render.DrawMesh(texture, &particle.GetMesh());
    }
    // Widgets that draw without choosing a blend mode expect the normal one.
    render.SetBlendMode(3);
    return ui::ReturnCodes_None;
}
} // namespace QEL::veltrum::particles

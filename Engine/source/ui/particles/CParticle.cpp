/*
 * Ages one particle and rebuilds its quad on every step. Spawn takes a new particle only while the
 * object is not alive, then runs a zero-length Update so that the mesh is ready at once. Update
 * moves the particle and passes the fraction of life spent to Interpolate, whose colour and size
 * BuildQuad then writes to the mesh, so those two must run in that order.
 */
#include "CParticle.h"

#include "MathUtils.h"

#include <algorithm>
#include <cmath>

namespace QEL::veltrum::particles
{
namespace
{
float Lerp(float from, float to, float f) { return from + (to - from) * f; }

// Clamped before the cast, since converting a negative float to an unsigned type is undefined;
// 254.9 becomes 254.
uint32_t ToByte(float component) { return static_cast<uint32_t>(std::clamp(component, 0.0f, 255.0f)); }
} // namespace

CParticle::CParticle() { m_Mesh.CreateQuad(); }

bool CParticle::Spawn(float life, const FloatColor& startColor, const FloatColor& middleColor,
                      const FloatColor& endColor, float angle, float speed, float velocity, const Vector& sizes,
                      float angularVelocity)
{
    if (m_Alive)
        return false;
    m_Age = 0.0f;
    m_Life = life;
    m_StartColor = startColor;
    m_MiddleColor = middleColor;
    m_EndColor = endColor;
    m_Angle = angle;
    m_Speed = speed;
    m_Velocity = velocity;
    m_StartSize = sizes.x;
    m_MiddleSize = sizes.y;
    m_EndSize = sizes.z;
    m_AngularVelocity = angularVelocity;
    // Y is negated, so an angle of a quarter turn heads towards smaller y.
    m_Direction = Vector(std::cos(angle), -std::sin(angle), 0.0f);
    m_Alive = true;
    m_Died = false;
    Update(0.0f);
    return true;
}

bool CParticle::Update(float dt)
{
    bool diedNow = false;
    m_Age += dt;
    // A life of zero or less counts as spent and so ends on the first Update, the one inside
    // Spawn.
    float t = m_Life > 0.0f ? m_Age / m_Life : 1.0f;
    if (t >= 1.0f)
    {
        m_Alive = false;
        m_Died = true;
        diedNow = true;
        t = 1.0f;
    }
    // Speed changes before the move: speed 10, velocity 5 and dt 0.1 give 10.5 and a move of 1.05.
    m_Speed += m_Velocity * dt;
    if (m_AngularVelocity != 0.0f)
    {
        m_Angle += m_AngularVelocity * dt;
        m_Direction = Vector(TableCos(m_Angle), -TableSin(m_Angle), 0.0f);
        m_Transform.rotation = m_Angle;
    }
    m_Transform.position.x += m_Direction.x * m_Speed * dt;
    m_Transform.position.y += m_Direction.y * m_Speed * dt;
    Interpolate(t);
    BuildQuad();
    return diedNow;
}

void CParticle::Kill()
{
    m_Alive = false;
    m_Died = true;
}

void CParticle::Interpolate(float t)
{
    // The middle key sits at half of life: t of 0.25 is halfway from start to middle, 0.75 halfway
    // from middle to end.
    const bool firstHalf = t <= 0.5f;
    const float f = firstHalf ? 2.0f * t : (t - 0.5f) * 2.0f;
    const FloatColor& from = firstHalf ? m_StartColor : m_MiddleColor;
    const FloatColor& to = firstHalf ? m_MiddleColor : m_EndColor;
    m_CurrentColor = FloatColor(Lerp(from.r, to.r, f), Lerp(from.g, to.g, f), Lerp(from.b, to.b, f),
                                Lerp(from.a, to.a, f));
    m_CurrentSize = firstHalf ? Lerp(m_StartSize, m_MiddleSize, f) : Lerp(m_MiddleSize, m_EndSize, f);
    m_PackedColor = (ToByte(m_CurrentColor.a) << 24) | (ToByte(m_CurrentColor.r) << 16) |
                    (ToByte(m_CurrentColor.g) << 8) | ToByte(m_CurrentColor.b);
}

// The square turns and scales about its centre, so its corners start half a side from the particle's place.
void CParticle::BuildQuad()
{
    const float half = m_CurrentSize * 0.5f;
    m_Mesh.BuildQuadFromTransform(0.0f, 0.0f, 1.0f, 1.0f, m_Transform, m_CurrentSize, m_CurrentSize, m_PackedColor,
                                  -half, -half);
}
} // namespace QEL::veltrum::particles

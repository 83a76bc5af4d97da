#pragma once
// One quad of a particle emitter's pool: born at a place the emitter chose, it flies along its direction with a
// speed that changes over time, may spin, and passes from a start through a middle to an end colour and size
// over its life. Dead particles wait in the pool to be spawned again.

#include "CMesh.h"
#include "CTransform.h"
#include "FloatColor.h"
#include "Vector.h"

#include <cstdint>

namespace QEL
{
class CTextureResource;
}

namespace QEL::veltrum::particles
{
class CEmmiterWidget;

class CParticle
{
  public:
    CParticle();
    virtual ~CParticle() = default;

    // Refused (false) while the particle is alive. The position is the one the emitter placed it at; sizes
    // holds the start (x), middle (y) and end (z) side of the square.
    bool Spawn(float life, const FloatColor& startColor, const FloatColor& middleColor, const FloatColor& endColor,
               float angle, float speed, float velocity, const Vector& sizes, float angularVelocity);
    // Ages and moves the particle and rebuilds its quad; true when it died in this call. A particle whose life
    // is not above 0 dies at its first update.
    bool Update(float dt);
    void Kill();

    void SetEmitter(CEmmiterWidget* emitter) { m_Emitter = emitter; }
    CEmmiterWidget* GetEmitter() const { return m_Emitter; }
    void SetTextureResource(CTextureResource* resource) { m_TextureResource = resource; }
    CTextureResource* GetTextureResource() const { return m_TextureResource; }
    // The emitter's world transform, under which the particle's own transform is placed.
    void SetParentTransform(const CTransform* parent) { m_Transform.parent = parent; }
    void SetPosition(const Vector& position) { m_Transform.position = position; }
    Vector GetPosition() const { return m_Transform.position; }

    bool IsAlive() const { return m_Alive; }
    bool HasDied() const { return m_Died; }
    float GetAge() const { return m_Age; }
    float GetLife() const { return m_Life; }
    float GetAngle() const { return m_Angle; }
    float GetRotation() const { return m_Transform.rotation; }
    float GetSpeed() const { return m_Speed; }
    Vector GetDirection() const { return m_Direction; }
    const FloatColor& GetCurrentColor() const { return m_CurrentColor; }
    uint32_t GetPackedColor() const { return m_PackedColor; }
    float GetCurrentSize() const { return m_CurrentSize; }
    CMesh& GetMesh() { return m_Mesh; }

  private:
    void Interpolate(float t);
    void BuildQuad();

    CEmmiterWidget* m_Emitter = nullptr;
    bool m_Alive = false;
    float m_Age = 0.0f;
    float m_Life = 0.0f;
    FloatColor m_StartColor;
    FloatColor m_MiddleColor;
    FloatColor m_EndColor;
    Vector m_Direction;
    float m_StartSize = 8.0f;
    float m_MiddleSize = 8.0f;
    float m_EndSize = 8.0f;
    float m_Angle = 0.0f;
    float m_Speed = 0.0f;
    float m_Velocity = 0.0f;
    float m_AngularVelocity = 0.0f;
    CMesh m_Mesh;
    uint32_t m_PackedColor = 0xFFFFFFFFu;
    FloatColor m_CurrentColor;
    float m_CurrentSize = 8.0f;
    CTransform m_Transform;
    bool m_Died = false;
    CTextureResource* m_TextureResource = nullptr;
};
} // namespace QEL::veltrum::particles

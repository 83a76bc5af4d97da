#pragma once
// What the application's hooks hand the frame and the input to: the scene manager's root widget and current
// scene. Until the scene manager takes this place, the start-up installs this inert root, and tests install
// one that records what reaches it.

#include "CRenderState.h"
#include "FocusChangeType.h"
#include "RenderChangeType.h"
#include "Vector.h"

class CGameRoot
{
  public:
    virtual ~CGameRoot() = default;
    virtual void Update(float frameTime) { (void)frameTime; }
    virtual void Draw(QEL::CRenderState& state) { (void)state; }
    virtual void EndFrame() {}
    // Pointer positions are in design units, from the input state.
    virtual void OnMouseMove(const QEL::Vector& pointer) { (void)pointer; }
    virtual void OnMouseDown(const QEL::Vector& pointer, int button) { (void)pointer, (void)button; }
    virtual void OnMouseUp(const QEL::Vector& pointer, int button) { (void)pointer, (void)button; }
    virtual void OnKeyDown(int virtualKey) { (void)virtualKey; }
    virtual void OnKeyUp(int virtualKey) { (void)virtualKey; }
    virtual void SetSize(const QEL::Vector& size) { (void)size; }
    virtual void OnRenderChange(RenderChangeType change) { (void)change; }
    virtual void OnFocusChange(FocusChangeType change) { (void)change; }
};

// Null until the init hook has run: the other hooks do nothing while it is null, so frames and input that
// arrive while the engine loads reach no scene.
extern CGameRoot* g_MainScenesManager;

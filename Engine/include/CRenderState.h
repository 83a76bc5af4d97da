#pragma once
// The matrix stack handed to the render hook: 128 entries and a count; the top is entry[count], entry 0 is
// never the top, so at most 127 levels nest. A push past that is refused with a console line.

#include "CMatrix.h"

namespace QEL
{
class CRenderState
{
  public:
    static constexpr int kCapacity = 128;

    // Count 1 with an identity top.
    CRenderState();

    // Back to count 1 with an identity top (done at the start of every drawn frame).
    void Reset();

    // count + 1, the new top a copy of the previous one. Refused when the stack is full: the answer is false,
    // and the caller must then neither draw with nor pop that level.
    bool Push();
    // Lowers the count; never below 1.
    void Pop();

    // top = local x top (the local matrix first, then the parent's).
    void MultiplyTop(const CMatrix& local);
    void SetTop(const CMatrix& matrix);

    CMatrix& GetTop() { return m_Entries[m_Count]; }
    const CMatrix& GetTop() const { return m_Entries[m_Count]; }
    int GetCount() const { return m_Count; }

  private:
    CMatrix m_Entries[kCapacity];
    int m_Count = 1;
};
} // namespace QEL

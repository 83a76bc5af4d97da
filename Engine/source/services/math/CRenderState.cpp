/*
 * Keeps a fixed stack of matrices in which a pushed level starts as a copy of the one below it.
 * Slot 1 is the base level, which Pop does not remove.
 */
#include "CRenderState.h"

#include "ConsoleOutput.h"

namespace QEL
{
CRenderState::CRenderState() { Reset(); }

void CRenderState::Reset()
{
    m_Count = 1;
    m_Entries[1] = CMatrix::Identity();
}

bool CRenderState::Push()
{
    if (m_Count + 1 >= kCapacity)
    {
        ConsoleError("Render state is full - more than 127 nested levels, push refused");
        return false;
    }
    m_Entries[m_Count + 1] = m_Entries[m_Count];
    ++m_Count;
    return true;
}

void CRenderState::Pop()
{
    if (m_Count > 1)
        --m_Count;
}

void CRenderState::MultiplyTop(const CMatrix& local)
{
    // The local matrix goes first, so it acts on a point before the enclosing levels do.
    CMatrix product = local;
    product.Multiply(GetTop());
    product.point = GetTop().point;
    GetTop() = product;
}

void CRenderState::SetTop(const CMatrix& matrix) { GetTop() = matrix; }
} // namespace QEL

#include "CCursorWidget.h"

#include "CImageWidget.h"
#include "CWidgetPool.h"

namespace QEL::veltrum::ui
{
CCursorWidget* CCursorWidget::Create()
{
    auto* cursor = new CCursorWidget();
    cursor->Init();
    CWidgetPool::GetInstance().Add(cursor);
    return cursor;
}

CCursorWidget::~CCursorWidget() = default;

void CCursorWidget::Init()
{
    m_Image = CImageWidget::Create();
    AddChild(m_Image);
}

void CCursorWidget::SetTexture(const std::string& path)
{
    m_Image->SetTexture(path);
    SetSize(m_Image->GetSize());
}
} // namespace QEL::veltrum::ui

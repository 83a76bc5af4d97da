/*
 * Turns a type name from a screen file into a new widget. The constructor fills the registry from
 * kBuiltInTypes on the first GetInstance, and CreateChildren then asks Create for a widget by the
 * type of an object element. m_Creators answers lookups, while m_Order keeps the names in the
 * order they were first registered.
 */
#include "CWidgetTypeRegistry.h"

#include "CAreaWidget.h"
#include "CBaseWidget.h"
#include "CButtonWidget.h"
#include "CCheckboxWidget.h"
#include "CClipWidget.h"
#include "CEmmiterWidget.h"
#include "CImageWidget.h"
#include "CInputTextWidget.h"
#include "CListViewWidget.h"
#include "CSliderWidget.h"
#include "CSpriteAnimationWidget.h"
#include "CTextButtonWidget.h"
#include "CTextWidget.h"
#include "CVideoWidget.h"

QEL::veltrum::ui::CWidgetTypeRegistry* g_WidgetTypeRegistry = nullptr;

namespace QEL::veltrum::ui
{
namespace
{
struct BuiltInType
{
    const char* name;
    // Must convert results, since functions such as CVideoWidget::Create return a pointer to their
    // own class and not to CBaseWidget.
    CWidgetTypeRegistry::Creator creator;
};

// The screen files' type names in registration order. A widget class joins with one line here, in its place
// among: container, area, button, clip, checkbox, image, list, input_text, particle, slider,
// sprite_animation, text_button, text, video.
const BuiltInType kBuiltInTypes[] = {
    {"container", &CBaseWidget::Create},
    {"area", &CAreaWidget::Create},
    {"button", &CButtonWidget::Create},
    {"clip", &CClipWidget::Create},
    {"checkbox", &CCheckboxWidget::Create},
    {"image", &CImageWidget::Create},
    {"list", &CListViewWidget::Create},
    {"input_text", &CInputTextWidget::Create},
    {"particle", &particles::CEmmiterWidget::Create},
    {"slider", &CSliderWidget::Create},
    {"sprite_animation", &CSpriteAnimationWidget::Create},
    {"text_button", &CTextButtonWidget::Create},
    {"text", &CTextWidget::Create},
    {"video", &CVideoWidget::Create},
};
} // namespace

CWidgetTypeRegistry& CWidgetTypeRegistry::GetInstance()
{
    if (!g_WidgetTypeRegistry)
        g_WidgetTypeRegistry = new CWidgetTypeRegistry();
    return *g_WidgetTypeRegistry;
}

CWidgetTypeRegistry::CWidgetTypeRegistry()
{
    for (const BuiltInType& type : kBuiltInTypes)
        Register(type.name, type.creator);
}

void CWidgetTypeRegistry::Register(const std::string& type, Creator creator)
{
    // Tested before the assignment below, which would add the name itself. Registering "image"
    // again replaces its creator but keeps its place in m_Order.
    if (m_Creators.find(type) == m_Creators.end())
        m_Order.push_back(type);
    m_Creators[type] = std::move(creator);
}

bool CWidgetTypeRegistry::IsRegistered(const std::string& type) const
{
    return m_Creators.find(type) != m_Creators.end();
}

CBaseWidget* CWidgetTypeRegistry::Create(const std::string& type) const
{
    auto found = m_Creators.find(type);
    // An unknown name and an empty creator both give null, which CreateChildren reports before
    // skipping the object.
    if (found == m_Creators.end() || !found->second)
        return nullptr;
    return found->second();
}
} // namespace QEL::veltrum::ui

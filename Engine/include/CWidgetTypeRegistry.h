#pragma once
// The screen files' widget type names and the creation function of each. A widget class joins the screen
// files with one line in the table of CWidgetTypeRegistry.cpp.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace QEL::veltrum::ui
{
class CBaseWidget;

class CWidgetTypeRegistry
{
  public:
    using Creator = std::function<CBaseWidget*()>;

    // The registry singleton with every built-in type, made on first use.
    static CWidgetTypeRegistry& GetInstance();

    CWidgetTypeRegistry();

    // A later registration of a name replaces the earlier one.
    void Register(const std::string& type, Creator creator);
    bool IsRegistered(const std::string& type) const;
    // A new widget of the type, or null when no creator has the name.
    CBaseWidget* Create(const std::string& type) const;
    // The names in the order they were first registered.
    const std::vector<std::string>& GetTypeNames() const { return m_Order; }

  private:
    std::map<std::string, Creator> m_Creators;
    std::vector<std::string> m_Order;
};
} // namespace QEL::veltrum::ui

extern QEL::veltrum::ui::CWidgetTypeRegistry* g_WidgetTypeRegistry;

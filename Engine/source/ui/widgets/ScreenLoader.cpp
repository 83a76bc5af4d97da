// Screen files: the root element configures the widget the file is loaded into, and its "object" elements
// become children created by type name. Templates are screen files loaded into a widget first.

#include "CBaseWidget.h"

#include "CGameApplication.h"
#include "CWidgetTypeRegistry.h"
#include "CXMLResource.h"
#include "ConsoleOutput.h"
#include "EngineUtils.h"
#include "IntegerAttribute.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace QEL::veltrum::ui
{
namespace
{
// The screen files being loaded on this thread, outermost first: a template that is already among them would
// include itself without end.
thread_local std::vector<std::string> t_FilesBeingLoaded;

// Marks a file as being loaded for as long as the object lives, so the list is right again on
// every way out. A copy would pop twice.
class LoadingFile
{
  public:
    explicit LoadingFile(const std::string& path) { t_FilesBeingLoaded.push_back(path); }
    ~LoadingFile() { t_FilesBeingLoaded.pop_back(); }
    LoadingFile(const LoadingFile&) = delete;
    LoadingFile& operator=(const LoadingFile&) = delete;
};

// Screens nest their objects a few levels deep; a file nesting them without end would exhaust the stack.
constexpr int kMaxNesting = 64;
// Counts the ApplyXMLElement calls in progress, so an object with a template counts twice while
// the template's root is applied.
thread_local int t_Nesting = 0;
thread_local bool t_NestingReported = false;

class NestingLevel
{
  public:
    NestingLevel() { ++t_Nesting; }
    ~NestingLevel()
    {
        // The outermost element is done, so the next load may report deep nesting again.
        if (--t_Nesting == 0)
            t_NestingReported = false;
    }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

void ReportError(const std::string& text)
{
    if (g_GameApplication)
        g_GameApplication->GetLog().Error(text);
    else
        ConsoleError(text);
}

int BlendModeByName(const std::string& name, int current)
{
    if (name == "add")
        return 0;
    if (name == "mod")
        return 1;
    if (name == "screen")
        return 2;
    // Any other name keeps the current mode.
    return current;
}

// Takes the first of a run of siblings, not their parent. Text, comments and elements with other
// names are passed over.
void CreateChildren(const pugi::xml_node& first, CBaseWidget* parent)
{
    // The parent's own level is already counted, so an element at level 64 is still built but its
    // children aren't.
    if (t_Nesting >= kMaxNesting)
    {
        // Once per load: every object below the bound is skipped with its subtree.
        if (!t_NestingReported)
        {
            ReportError("Objects nested deeper than " + std::to_string(kMaxNesting) + " levels in " +
                        LoadingScreenFile() + " - the deeper objects are skipped");
        }
        t_NestingReported = true;
        return;
    }
    for (pugi::xml_node element = first; element; element = element.next_sibling())
    {
        if (element.type() != pugi::node_element || std::string(element.name()) != "object")
            continue;
        const std::string type = element.attribute("type").as_string();
        CBaseWidget* child = CWidgetTypeRegistry::GetInstance().Create(type);
        if (!child)
        {
            ReportError("Unknown widget type \"" + type + "\" - the object and its children are skipped");
            continue;
        }
        // Configured with its whole subtree before joining the parent, so AddChild gets a widget
        // whose name and layer are already set.
        child->ApplyXMLElement(element);
        parent->AddChild(child);
    }
}
} // namespace

// Names the innermost file for messages: inside a template that is the template, and afterwards
// the outer file again.
std::string LoadingScreenFile()
{
    return t_FilesBeingLoaded.empty() ? std::string("a screen element") : t_FilesBeingLoaded.back();
}

std::string SetterSource(const std::string& widgetName)
{
    if (!t_FilesBeingLoaded.empty())
        return t_FilesBeingLoaded.back();
    return widgetName.empty() ? std::string("a widget without a name") : "widget \"" + widgetName + "\"";
}

// Works in two ways: with a parent, element is the first sibling to turn into its children and
// widget is ignored; without one, element configures widget itself.
void LoadWidgetTree(CBaseWidget* widget, const pugi::xml_node& element, CBaseWidget* parent)
{
    if (parent)
        CreateChildren(element, parent);
    else if (widget)
        widget->ApplyXMLElement(element);
}

void CBaseWidget::LoadFromXMLNode(const pugi::xml_node&) {}

void CBaseWidget::LoadFromXML(const std::string& path)
{
    if (!g_GameApplication)
    {
        ConsoleError("No application to load " + path);
        return;
    }
    // Catches a loop through other files as well: if a.xml uses b.xml and b.xml uses a.xml, the
    // second a.xml is refused. Files already finished aren't in the list, so siblings may share a
    // template.
    if (std::find(t_FilesBeingLoaded.begin(), t_FilesBeingLoaded.end(), path) != t_FilesBeingLoaded.end())
    {
        ReportError("Template includes itself: " + path + " - not loaded again");
        return;
    }
    IResource* resource = g_GameApplication->GetResourceManager().GetResource(path);
    auto* xml = dynamic_cast<CXMLResource*>(resource);
    if (xml)
    {
        LoadingFile loading(path);
        const pugi::xml_node root = xml->GetDocument().document_element();
        if (root)
            LoadWidgetTree(this, root, nullptr);
    }
    // Comes after the tree is built, because root points into this resource's document. A resource
    // that isn't XML is released too.
    if (resource)
        resource->Release();
}

void CBaseWidget::ApplyXMLElement(const pugi::xml_node& element)
{
    NestingLevel level;
    m_LayoutSuspended = true;
    m_BulkUpdate = true;

    // Applied first, so that the element's own attributes win. Name, tag and colour stay as the
    // template set them when the element lacks them, but position, size, scale, angle and layer
    // are written regardless: with x="10" in the template and no x here, x ends at 0.
    if (const pugi::xml_attribute templatePath = element.attribute("template"))
        LoadFromXML(templatePath.as_string());
    if (const pugi::xml_attribute name = element.attribute("name"))
        SetName(name.as_string());
    if (const pugi::xml_attribute tag = element.attribute("tag"))
        SetTag(ReadIntegerAttribute(tag, {INT_MIN, INT_MAX}, GetTag(), "Object tag", LoadingScreenFile()));
    if (const pugi::xml_attribute color = element.attribute("color"))
        SetColor(Color(std::string(color.as_string())), true);
    if (const pugi::xml_attribute blend = element.attribute("blend"))
    {
        m_BlendMode = BlendModeByName(blend.as_string(), m_BlendMode);
        OnBlendChanged();
    }
    if (const pugi::xml_attribute hide = element.attribute("hide"))
        SetVisible(!hide.as_bool());

    SetPosition(Vector(element.attribute("x").as_float(), element.attribute("y").as_float(),
                       element.attribute("z").as_float()));
    SetSizeF(element.attribute("width").as_float(), element.attribute("height").as_float(), 0.0f);
    // A single scale beats sx, sy and sz; with neither form, each axis is 1.
    if (const pugi::xml_attribute scale = element.attribute("scale"))
    {
        const float value = scale.as_float();
        m_LayoutTransform.scale = Vector(value, value, value);
    }
    else
    {
        m_LayoutTransform.scale = Vector(element.attribute("sx").as_float(1.0f), element.attribute("sy").as_float(1.0f),
                                         element.attribute("sz").as_float(1.0f));
    }
    OnScaleChanged();
    StoreRotation(element.attribute("angle").as_float());
    OnRotationChanged();
    SetLayer(ReadIntegerAttribute(element.attribute("layer"), kFileLayers, 0, "Object layer", LoadingScreenFile()));
    if (const pugi::xml_attribute scale9 = element.attribute("scale9"))
        SetScale9(scale9.as_bool());
    m_HotSpotKind = GetHotSpotByName(element.attribute("hot_spot").as_string());
    m_CustomHotSpot = Vector();
    RecomputePivot();
    OnHotSpotChanged();
    m_AnchorKind = GetHotSpotByName(element.attribute("anchor").as_string());
    ApplyAnchorLayout();

    m_LayoutSuspended = false;
    m_BulkUpdate = false;
    ApplyAnchorLayout();

    // Comes after the common attributes, so a class can replace them, as CVideoWidget does with
    // the size. The disable, touch and updatable attributes follow and, where present, override
    // what the class set.
    LoadFromXMLNode(element);
    if (const pugi::xml_attribute disable = element.attribute("disable"))
    {
        m_Disabled = disable.as_bool();
        OnDisabledChanged();
    }
    if (const pugi::xml_attribute touch = element.attribute("touch"))
        SetCatchTouch(touch.as_bool());
    if (const pugi::xml_attribute updatable = element.attribute("updatable"))
        SetUpdatable(updatable.as_bool());
    if (const pugi::xml_attribute cascade = element.attribute("cascade_opacity"))
        SetCascadeOpacity(cascade.as_bool());
    SetDebug(element.attribute("debug").as_bool());

    if (const pugi::xml_node firstChild = element.first_child())
        LoadWidgetTree(nullptr, firstChild, this);
    // Runs once the children exist. With a template it runs for the template's root and again for
    // this element.
    OnLoaded();
    if (m_SortMode == kSortByLayer)
        SortByLayerAndRenumber();
    // Repeated because the class's own loading, the children or OnLoaded may have changed the
    // size.
    ApplyAnchorLayout();
}
} // namespace QEL::veltrum::ui

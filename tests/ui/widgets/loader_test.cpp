/*
 * Loads widget trees from XML and checks what comes out: which class a type name makes, in what
 * order attributes, class reader, children and flags are applied, and how templates, damaged files
 * and runaway nesting are handled. The fixture puts the screen files under a relative "xml" folder
 * and registers a probe type with the shared registry, through which the loader finds it. Tests
 * then call LoadFromXML on a root widget, or ApplyXMLElement on an element parsed in memory, and
 * compare the tree and the captured console lines.
 */
#include "ui/widgets/WidgetFixture.h"

#include "CAreaWidget.h"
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
#include "CWidgetTypeRegistry.h"
#include "support/ConsoleCapture.h"
#include "support/TestPaths.h"
#include "support/TestNames.h"

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <typeinfo>
#include <utility>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::Vector;
using QEL::veltrum::particles::CEmmiterWidget;

// Notes what its class reader sees when it runs, and whether its screen children were there by then.
class ReaderProbe : public CBaseWidget
{
  public:
    // Returns the base pointer because the registry takes a plain function of this shape. Adding
    // the probe to the pool is what lets Destroy and a later flush delete it.
    static CBaseWidget* Create()
    {
        auto* probe = new ReaderProbe();
        probe->Init();
        CWidgetPool::GetInstance().Add(probe);
        return probe;
    }

    // Copies the widget's state at the moment the reader runs; comparing these copies with the
    // final state shows which attributes were applied before it and which after.
    void LoadFromXMLNode(const pugi::xml_node& element) override
    {
        readerRan = true;
        sizeSeen = GetSize();
        positionSeen = GetPosition();
        hotSpotSeen = GetHotSpot();
        disabledSeen = IsDisabled();
        touchSeen = IsCatchTouch();
        updatableSeen = IsUpdatable();
        childrenSeen = GetChildren().size();
        ownAttribute = element.attribute("tag").as_string();
    }
    void OnLoaded() override { childrenWhenLoaded = GetChildren().size(); }

    // The flags and counts start at values the test does not expect, such as 99 children or
    // disabled, so a reader that never ran cannot pass by chance.
    bool readerRan = false;
    Vector sizeSeen;
    Vector positionSeen;
    int hotSpotSeen = -1;
    bool disabledSeen = true;
    bool touchSeen = true;
    bool updatableSeen = false;
    size_t childrenSeen = 99;
    size_t childrenWhenLoaded = 0;
    std::string ownAttribute;
};

class LoaderTest : public qeltest::WidgetTest
{
  protected:
    LoaderTest()
    {
        // Without an overwrite option the copy throws if a file is already there, so each test has
        // to start in a working directory that does not hold these files yet.
        std::filesystem::copy(qeltest::FixturePath("screens/xml"), "xml", std::filesystem::copy_options::recursive);
        // Repeated for each test without harm: a name registered again gets no second entry, as
        // the registry test shows with "container".
        CWidgetTypeRegistry::GetInstance().Register("probe", &ReaderProbe::Create);
    }
};

TEST_F(LoaderTest, TheRegistryKnowsTheContainerAndRegistersLaterTypesInOrder)
{
    // A registry of its own, so "later_type" does not stay behind in the shared one and the
    // fixture's "probe" does not appear among the names.
    CWidgetTypeRegistry registry;
    std::vector<std::string> names = registry.GetTypeNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "container");
    CBaseWidget* made = registry.Create("container");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(CWidgetPool::GetInstance().IsLive(made));
    made->Destroy();
    // A name not yet registered makes null, not a fallback widget.
    EXPECT_EQ(registry.Create("later_type"), nullptr);
    registry.Register("later_type", &CBaseWidget::Create);
    // Registering a known name again neither moves it nor lists it twice, so only "later_type" is
    // added to the expected names.
    registry.Register("container", &CBaseWidget::Create);
    names.push_back("later_type");
    EXPECT_EQ(registry.GetTypeNames(), names);
}

// The screen files' fourteen type names, in registration order, each with the class it makes.
TEST_F(LoaderTest, TheBuiltInTypeNamesMakeTheirWidgetClassesInOrder)
{
    using IsClass = bool (*)(CBaseWidget*);
    // Every widget casts to CBaseWidget, so "container" is checked by its exact type; "image" and
    // "text" are too, since a class derived from theirs would pass a dynamic_cast. For the other
    // names a derived class is accepted.
    const std::vector<std::pair<std::string, IsClass>> table = {
        {"container", [](CBaseWidget* w) { return typeid(*w) == typeid(CBaseWidget); }},
        {"area", [](CBaseWidget* w) { return dynamic_cast<CAreaWidget*>(w) != nullptr; }},
        {"button", [](CBaseWidget* w) { return dynamic_cast<CButtonWidget*>(w) != nullptr; }},
        {"clip", [](CBaseWidget* w) { return dynamic_cast<CClipWidget*>(w) != nullptr; }},
        {"checkbox", [](CBaseWidget* w) { return dynamic_cast<CCheckboxWidget*>(w) != nullptr; }},
        {"image", [](CBaseWidget* w) { return typeid(*w) == typeid(CImageWidget); }},
        {"list", [](CBaseWidget* w) { return dynamic_cast<CListViewWidget*>(w) != nullptr; }},
        {"input_text", [](CBaseWidget* w) { return dynamic_cast<CInputTextWidget*>(w) != nullptr; }},
        {"particle", [](CBaseWidget* w) { return dynamic_cast<CEmmiterWidget*>(w) != nullptr; }},
        {"slider", [](CBaseWidget* w) { return dynamic_cast<CSliderWidget*>(w) != nullptr; }},
        {"sprite_animation", [](CBaseWidget* w) { return dynamic_cast<CSpriteAnimationWidget*>(w) != nullptr; }},
        {"text_button", [](CBaseWidget* w) { return dynamic_cast<CTextButtonWidget*>(w) != nullptr; }},
        {"text", [](CBaseWidget* w) { return typeid(*w) == typeid(CTextWidget); }},
        {"video", [](CBaseWidget* w) { return dynamic_cast<CVideoWidget*>(w) != nullptr; }},
    };
    CWidgetTypeRegistry registry;
    std::vector<std::string> names;
    for (const auto& [name, isClass] : table)
    {
        names.push_back(name);
        CBaseWidget* made = registry.Create(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(isClass(made)) << name;
        made->Destroy();
    }
    // Holds only for a registry without added types, which is why the test makes a new one instead
    // of using the shared instance.
    EXPECT_EQ(registry.GetTypeNames(), names);
    // Windows are made by code and load their own screen file.
    EXPECT_FALSE(registry.IsRegistered("window"));
}

TEST_F(LoaderTest, CommonAttributesAreAppliedAndTheClassReaderRunsBetweenLayoutAndFlags)
{
    CBaseWidget* screen = MakeRoot();
    screen->LoadFromXML("xml/screens/attributes.xml");
    EXPECT_EQ(screen->GetName(), "dialog");
    EXPECT_EQ(screen->GetSize(), Vector(400, 300, 0));
    ASSERT_EQ(screen->GetChildren().size(), 2u);

    auto* reader = dynamic_cast<ReaderProbe*>(screen->GetChildByName("reader", false));
    ASSERT_NE(reader, nullptr);
    // The attribute reads "0x10", as the probe notes below, so tags are parsed as hexadecimal when
    // they carry the prefix: 0x10 is 16.
    EXPECT_EQ(reader->GetTag(), 16);
    EXPECT_EQ(reader->GetParent(), screen);
    // Layout positions count from the parent's pivot. In the 400 x 300 screen the anchor point
    // lies 200 left of it and 150 above, so x = 12 becomes -188 and y = -8 becomes -158.
    EXPECT_FLOAT_EQ(reader->GetLayoutPosition().x, 12 - 200);
    EXPECT_FLOAT_EQ(reader->GetLayoutPosition().y, -8 - 150);
    // "scale" wins over "sx"; the angle wraps once.
    EXPECT_EQ(reader->GetScale(), Vector(2, 2, 2));
    EXPECT_FLOAT_EQ(reader->GetRotation(), 10);
    EXPECT_EQ(reader->GetLayer(), 2);
    EXPECT_EQ(reader->GetBlendMode(), 0);
    EXPECT_TRUE(reader->IsVisible());
    EXPECT_TRUE(reader->IsDebug());
    EXPECT_TRUE(reader->IsDisabled());
    EXPECT_TRUE(reader->IsCatchTouch());
    EXPECT_FALSE(reader->IsUpdatable());
    EXPECT_EQ(reader->GetOwnColor().GetPackedColor(), 0x80FF0000u);

    EXPECT_TRUE(reader->readerRan);
    // Size, position and hot spot were already in place when the reader ran, so a class reader may
    // rely on them.
    EXPECT_EQ(reader->sizeSeen, Vector(80, 40, 0));
    EXPECT_EQ(reader->positionSeen, Vector(12, -8, 0));
    EXPECT_EQ(reader->hotSpotSeen, HS_UL);
    // The flags were still at their defaults then, though the widget ends up disabled, catching
    // touches and not updatable: they are applied after the reader and override what it sets for
    // them.
    EXPECT_FALSE(reader->disabledSeen);
    EXPECT_FALSE(reader->touchSeen);
    EXPECT_TRUE(reader->updatableSeen);
    // Screen children are built after the reader, which therefore cannot look them up; OnLoaded is
    // the place for that, as its count of 1 below shows.
    EXPECT_EQ(reader->childrenSeen, 0u);
    EXPECT_EQ(reader->ownAttribute, "0x10");
    // The data element is not a widget.
    EXPECT_EQ(reader->childrenWhenLoaded, 1u);
    EXPECT_NE(reader->GetChildByTag(101, false), nullptr);

    CBaseWidget* hidden = screen->GetChildByTag(102, false);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_EQ(hidden->GetHotSpot(), HS_MID);
    EXPECT_EQ(hidden->GetScale(), Vector(3, 0.5f, 1));
    EXPECT_FALSE(hidden->GetCascadeOpacity());
    EXPECT_FALSE(hidden->IsDebug());
    // Neither state may outlast the load, whether or not it was used on the way.
    EXPECT_FALSE(hidden->IsLayoutSuspended());
    EXPECT_FALSE(hidden->IsBulkUpdate());
    // Children are sorted by layer after loading.
    EXPECT_EQ(screen->GetChildren().back(), reader);
}

TEST_F(LoaderTest, NestedObjectsAreLaidOutAgainstTheirOwnParentsAndSortedByLayer)
{
    CBaseWidget* screen = MakeRoot();
    screen->LoadFromXML("xml/screens/nested.xml");
    CBaseWidget* first = screen->GetChildByTag(1, false);
    // The second and third objects sit deeper in the tree, so these searches have to descend.
    CBaseWidget* second = screen->GetChildByTag(2, true);
    CBaseWidget* third = screen->GetChildByTag(3, true);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(third->GetParent(), second);
    EXPECT_EQ(second->GetParent(), first);
    // Against a 300 x 200 top-left-pivoted screen, then 100 x 100 and 50 x 50 centre-pivoted parents.
    EXPECT_EQ(first->GetLayoutPosition(), Vector(290, 190, 0));
    // A centre-pivoted 100 x 100 parent spans -50 to 50, so this is its top-left corner. The 50 x
    // 50 parent of the third spans -25 to 25, which puts x = 26 one unit past its right edge.
    EXPECT_EQ(second->GetLayoutPosition(), Vector(-50, -50, 0));
    EXPECT_EQ(third->GetLayoutPosition(), Vector(26, 0, 0));
    std::vector<int> tags;
    for (CBaseWidget* child : screen->GetChildren())
        tags.push_back(child->GetTag());
    // Only the screen's direct children are listed, so tags 2 and 3 are absent, and the order
    // follows the layers, not the tags.
    EXPECT_EQ(tags, (std::vector<int>{5, 4, 1}));
}

TEST_F(LoaderTest, ATemplateGivesChildrenAndPresentOnlyAttributesButNotTheAlwaysAppliedOnes)
{
    CBaseWidget* screen = MakeRoot();
    screen->LoadFromXML("xml/screens/uses_template.xml");
    ASSERT_EQ(screen->GetChildren().size(), 1u);
    CBaseWidget* panel = screen->GetChildren().front();
    // A present-only attribute is left alone when the element lacks it, so the name the template
    // gave stays.
    EXPECT_EQ(panel->GetName(), "from_template");
    EXPECT_EQ(panel->GetTag(), 8);
    EXPECT_EQ(panel->GetOwnColor().GetPackedColor(), 0xFF00FF00u);
    EXPECT_TRUE(panel->IsCatchTouch());
    // Size and position are set even where the element leaves them out, with zero for what is
    // missing; the template's values for them therefore do not last.
    EXPECT_EQ(panel->GetSize(), Vector(50, 0, 0));
    EXPECT_EQ(panel->GetPosition(), Vector(0, 0, 0));
    EXPECT_NE(panel->GetChildByName("template_child", false), nullptr);
}

TEST_F(LoaderTest, UnknownTypesAreReportedAndSkippedWithTheirChildren)
{
    CBaseWidget* screen = MakeRoot();
    qeltest::ConsoleCapture console;
    screen->LoadFromXML("xml/screens/unknown_type.xml");
    EXPECT_EQ(console.Lines(),
              (std::vector<std::string>{"ERROR: Unknown widget type \"wobble\" - the object and its children are skipped",
                                        "ERROR: Unknown widget type \"\" - the object and its children are skipped"}));
    ASSERT_EQ(screen->GetChildren().size(), 1u);
    EXPECT_EQ(screen->GetChildren().front()->GetTag(), 4);
    // Searched at every depth: a child of a skipped object is not moved up to the nearest known
    // parent either.
    EXPECT_EQ(screen->GetChildByTag(2, true), nullptr);
}

// A file to load, the exact console lines it should give and the tags of the direct children left
// afterwards, in list order.
struct CycleCase
{
    const char* path;
    std::vector<std::string> lines;
    std::vector<int> childTags;
};

// LoaderTest is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class TemplateCycleTest : public LoaderTest, public testing::WithParamInterface<CycleCase>
{
};

TEST_P(TemplateCycleTest, ATemplateThatIncludesItselfIsRefusedWithALine)
{
    CBaseWidget* widget = MakeRoot();
    qeltest::ConsoleCapture console;
    widget->LoadFromXML(GetParam().path);
    // One line per case, for the include that would close the circle. What was loaded before that
    // stays: one child for the file that includes itself, two for the loop.
    EXPECT_EQ(console.Lines(), GetParam().lines);
    std::vector<int> tags;
    for (CBaseWidget* child : widget->GetChildren())
        tags.push_back(child->GetTag());
    EXPECT_EQ(tags, GetParam().childTags);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateCycleTest,
    testing::Values(
        CycleCase{"xml/templates/self.xml",
                  {"ERROR: Template includes itself: xml/templates/self.xml - not loaded again"},
                  {301}},
        CycleCase{"xml/templates/loop_a.xml",
                  {"ERROR: Template includes itself: xml/templates/loop_a.xml - not loaded again"},
                  {402, 401}}),
    [](const testing::TestParamInfo<CycleCase>& info) { return qeltest::CaseName(info.index, info.param.path); });

TEST_F(LoaderTest, AMissingOrBrokenFileChangesNothing)
{
    CBaseWidget* widget = MakeRoot();
    // Values other than the defaults, so that a failed load which reset the widget would show.
    widget->SetSizeF(10, 10, 0);
    widget->SetTag(5);
    widget->LoadFromXML("xml/screens/missing.xml");
    widget->LoadFromXML("xml/screens/broken.xml");
    EXPECT_EQ(widget->GetSize(), Vector(10, 10, 0));
    EXPECT_EQ(widget->GetTag(), 5);
    EXPECT_TRUE(widget->GetChildren().empty());
    // The file is given back: nothing holds it once loaded.
    widget->LoadFromXML("xml/screens/nested.xml");
    auto* resource = application.GetResourceManager().GetResource("xml/screens/nested.xml");
    // The GetResource call above counts as a use itself, so 1 means the load kept none; a use left
    // behind would make it 2. The Release below gives back the test's own.
    EXPECT_EQ(resource->GetUseCount(), 1);
    resource->Release();
}

struct BoolCase
{
    const char* text;
    bool hidden;
};

void PrintTo(const BoolCase& testCase, std::ostream* out) { *out << testCase.text; }

class HideValueTest : public LoaderTest, public testing::WithParamInterface<BoolCase>
{
};

// The value is judged by its first character, not as a word: "Yup" hides because of its Y and "T"
// as "true" does, while "no", "0", "false" and an empty value leave the widget visible.
TEST_P(HideValueTest, BooleanAttributesFollowTheFirstCharacter)
{
    pugi::xml_document document;
    // The text goes into the XML unescaped, so a case must not contain an apostrophe, an ampersand
    // or a less-than sign.
    const std::string xml = std::string("<object hide='") + GetParam().text + "'/>";
    ASSERT_TRUE(document.load_string(xml.c_str()));
    CBaseWidget* widget = MakeRoot();
    widget->ApplyXMLElement(document.document_element());
    EXPECT_EQ(widget->IsVisible(), !GetParam().hidden) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, HideValueTest,
                         testing::Values(BoolCase{"yes", true}, BoolCase{"Yup", true}, BoolCase{"no", false},
                                         BoolCase{"1", true}, BoolCase{"0", false}, BoolCase{"true", true},
                                         BoolCase{"T", true}, BoolCase{"false", false}, BoolCase{"", false}),
                         [](const testing::TestParamInfo<BoolCase>& info) {
                             // The "hide " prefix gives the case with the empty text something to
                             // be named by.
                             return qeltest::CaseName(info.index, std::string("hide ") + info.param.text);
                         });
} // namespace

namespace
{
struct DamagedCase
{
    // Used both in the file name and as the gtest name, so it must suit both and be unique.
    const char* name;
    const char* contents; // null: no file
    // "%path" stands for the path of the case's own file, which is only put together in the test
    // body.
    std::vector<std::string> lines;
    size_t children;
};

class DamagedScreenTest : public LoaderTest, public testing::WithParamInterface<DamagedCase>
{
};

TEST_P(DamagedScreenTest, IsReportedAndLoadsWhatItCan)
{
    const DamagedCase& c = GetParam();
    const std::string path = std::string("xml/screens/damaged_") + c.name + ".xml";
    // Null and "" differ: null writes no file and gives "No such file", while "" writes an empty
    // one and gives "Damaged file".
    if (c.contents)
    {
        // Binary mode keeps the line-end bytes of the "NotXml" case as written on every platform,
        // and the end of the block closes the file before it is loaded.
        std::ofstream file(path, std::ios::binary);
        file << c.contents;
    }
    CBaseWidget* widget = MakeRoot();
    qeltest::ConsoleCapture console;
    widget->LoadFromXML(path);
    std::vector<std::string> expected;
    for (const std::string& line : c.lines)
        expected.push_back(ReplaceAll(line, "%path", path, true));
    EXPECT_EQ(console.Lines(), expected);
    EXPECT_EQ(widget->GetChildren().size(), c.children);
}

// A file that does not parse is refused whole: "Truncated" has begun an object, yet no child is
// made. Bad values or a missing template cost only themselves, so the object in those cases is
// still built. Of the bad values, only the colour with two elements gives a line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedScreenTest,
    testing::Values(
        DamagedCase{"Missing", nullptr, {"ERROR: No such file - %path"}, 0},
        DamagedCase{"Empty", "", {"ERROR: Damaged file - %path"}, 0},
        DamagedCase{"Truncated", "<screen><object type='container'", {"ERROR: Damaged file - %path"}, 0},
        DamagedCase{"NotXml", "\x89PNG\r\n\x1a\n", {"ERROR: Damaged file - %path"}, 0},
        DamagedCase{"BadValues",
                    "<screen><object type='container' x='abc' tag='zz' color='1 2' hot_spot='' anchor='9'/></screen>",
                    {"Error: color must contain 4 elements! - 1 2"},
                    1},
        DamagedCase{"TemplateMissing", "<screen template='xml/templates/none.xml'><object type='container'/></screen>",
                    {"ERROR: No such file - xml/templates/none.xml"},
                    1}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, UnreadableNumbersReadAsZeroAndUnknownNamesAsTheCentre)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<object x='abc' y='12px' width='w' tag='zz' layer='-2x' hot_spot='HS_ul' "
                                     "anchor='9' blend='multiply'/>"));
    CBaseWidget* widget = MakeRoot();
    widget->ApplyXMLElement(document.document_element());
    EXPECT_FLOAT_EQ(widget->GetPosition().x, 0);
    // Reading stops at the first character that does not belong to the number, so "12px" gives 12
    // and the layer "-2x" gives -2; with no digits at all, as in "abc", the result is 0.
    EXPECT_FLOAT_EQ(widget->GetPosition().y, 12);
    EXPECT_FLOAT_EQ(widget->GetSize().x, 0);
    EXPECT_EQ(widget->GetTag(), 0);
    EXPECT_EQ(widget->GetLayer(), -2);
    // Names are matched with their case, so "HS_ul" is unknown and falls back to the centre, as
    // the anchor "9" does.
    EXPECT_EQ(widget->GetHotSpot(), HS_MID);
    EXPECT_EQ(widget->GetAnchor(), HS_MID);
    EXPECT_EQ(widget->GetBlendMode(), 3);
}

struct DeepScreenCase
{
    // Objects written into the file, each inside the one before.
    int nested;
    // Objects expected to be made. The screen takes one of the 64 levels, which leaves 63 for the
    // objects below it.
    int built;
};

class DeepScreenTest : public LoaderTest, public testing::WithParamInterface<DeepScreenCase>
{
};

// Objects nested without end would exhaust the stack: the deeper ones are refused with a line naming the file.
TEST_P(DeepScreenTest, ObjectsNestedDeeperThanTheBoundAreSkippedWithALine)
{
    const DeepScreenCase& deep = GetParam();
    std::string text = "<screen>";
    for (int i = 0; i < deep.nested; ++i)
        text += "<object type=\"container\" width=\"4\" height=\"4\">";
    for (int i = 0; i < deep.nested; ++i)
        text += "</object>";
    text += "</screen>";
    // The temporary stream is destroyed at the end of this statement, so the file is complete and
    // closed before the load.
    std::ofstream("xml/screens/deep.xml") << text;

    CBaseWidget* screen = MakeRoot();
    qeltest::ConsoleCapture console;
    screen->LoadFromXML("xml/screens/deep.xml");
    int depth = 0;
    // Each level has at most one child, so following the first one down counts the whole chain.
    for (const CBaseWidget* widget = screen; !widget->GetChildren().empty(); widget = widget->GetChildren().front())
        ++depth;
    EXPECT_EQ(depth, deep.built);
    // One line however many objects are too deep: the first one refused takes its subtree with it,
    // so 5000 nested objects report no more than 64 do.
    const std::vector<std::string> expected =
        deep.nested > deep.built ? std::vector<std::string>{"ERROR: Objects nested deeper than 64 levels in "
                                                            "xml/screens/deep.xml - the deeper objects are skipped"}
                                 : std::vector<std::string>{};
    EXPECT_EQ(console.Lines(), expected);
    // A second load reports again.
    qeltest::ConsoleCapture again;
    // Loaded into a new root, so the result does not depend on the tree the first load built.
    MakeRoot()->LoadFromXML("xml/screens/deep.xml");
    EXPECT_EQ(again.Lines().size(), deep.nested > deep.built ? 1u : 0u);
}

// 63 is the deepest chain that fits, 64 the first that does not, and 5000 goes far beyond the
// bound.
INSTANTIATE_TEST_SUITE_P(Depths, DeepScreenTest,
                         testing::Values(DeepScreenCase{63, 63}, DeepScreenCase{64, 63}, DeepScreenCase{5000, 63}),
                         [](const testing::TestParamInfo<DeepScreenCase>& info) {
                             return "Nested" + std::to_string(info.param.nested);
                         });
} // namespace

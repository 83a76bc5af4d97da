/*
 * Binds the widgets of the loaded screen to the editor's actions and converts between field text
 * and numbers. Init has to run first: it loads the screen, looks the widgets up by tag and hooks
 * their callbacks. A click then reaches OnPanelEvent or OnButton, and both fetch the action table
 * through Actions() and do nothing once it returns null. The numbers are not cached, so each
 * getter reads the text its widget shows at that moment. A field or counter the screen lacks is
 * reported once by Init and afterwards reads as empty.
 */
#include "CEditorPanel.h"

#include "CEditorTile.h"
#include "EditorRules.h"

#include "CInputTextWidget.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"

#include <algorithm>

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CBaseWidget_EventData;
using QEL::veltrum::ui::CBaseWidget_EventType;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CInputTextWidget;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::ReturnCodes;

namespace
{
// Init gives the digit filter and length limit only to fields listed here, so a new field tag has
// to be added to this list as well.
constexpr int kFieldTags[] = {CEditorPanel::kPackFieldTag, CEditorPanel::kLevelFieldTag,
                              CEditorPanel::kDistanceFieldTag, CEditorPanel::kMinStepsFieldTag,
                              CEditorPanel::kMaxStepsFieldTag};
constexpr int kButtonTags[] = {CEditorPanel::kSaveButtonTag, CEditorPanel::kLoadButtonTag,
                               CEditorPanel::kClearButtonTag};
} // namespace

CEditorPanel* CEditorPanel::Create()
{
    auto* panel = new CEditorPanel();
    panel->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(panel);
    return panel;
}

void CEditorPanel::Init()
{
    // A repeated Init starts from an empty panel, so the lookups by tag below cannot find widgets
    // of an earlier load.
    RemoveAllChildren();
    LoadFromXML(kScreenFile);
    // The sender is dropped because OnPanelEvent tells its two click areas apart by the pointer
    // position alone.
    SetEventCallback([this](CBaseWidget*, CBaseWidget_EventType event, CBaseWidget_EventData data) {
        return OnPanelEvent(event, data);
    });
    for (int tag : {kVisibleFloorsTag, kFloorCountTag, kTileCountTag, kGoldCountTag})
        if (!Counter(tag))
            QEL::ConsoleError("Editor panel: no counter text " + std::to_string(tag) + " in " + kScreenFile);
    for (int tag : kFieldTags)
    {
        CInputTextWidget* field = GetField(tag);
        if (!field)
        {
            QEL::ConsoleError("Editor panel: no field " + std::to_string(tag) + " in " + kScreenFile);
            continue;
        }
        // Digits only: a field never holds a text that reads as no number, or as one beyond an int.
        field->SetAllowedChars(L"0123456789");
        // Four digits still allow 9999, far above kLargestDistance, which is why the distance
        // field also needs the handler set below.
        field->SetMaxSymbols(kFieldDigits);
    }
    if (CInputTextWidget* distance = GetField(kDistanceFieldTag))
        distance->SetEventCallback([this](QEL::veltrum::ui::CInputTextWidget_EventType, void*) { OnDistanceChanged(); });
    for (int tag : kButtonTags)
        if (CButtonWidget* button = GetButton(tag))
            button->SetCallback([this](CBaseWidget* sender, QEL::veltrum::ui::CButtonWidget_EventType event) {
                OnButton(sender, event);
            });
    m_MarkPickerArea = GetChildByTag(kMarkPickerTag, true);
    m_PreviewHolder = GetChildByTag(kPreviewHolderTag, true);
    // Tile set 1 makes CEditorTile::Init skip kGridScale, which it applies to tiles of other sets.
    m_PreviewTile = CEditorTile::Create(kPreviewTileSet);
    m_PreviewTile->SetHotSpot(QEL::veltrum::ui::HS_MID, QEL::Vector());
    m_PreviewTile->SetAnchor(QEL::veltrum::ui::HS_MID);
    // Without a holder the preview goes on the panel itself, so the face picker can still be
    // reached through it.
    if (m_PreviewHolder)
        m_PreviewHolder->AddChild(m_PreviewTile);
    else
    {
        QEL::ConsoleError(std::string("Editor panel: no preview holder in ") + kScreenFile);
        AddChild(m_PreviewTile);
    }
}

CInputTextWidget* CEditorPanel::GetField(int tag) const
{
    // The dynamic_cast gives null both for a missing tag and for a widget of another type, so
    // callers have one case to check.
    return dynamic_cast<CInputTextWidget*>(const_cast<CEditorPanel*>(this)->GetChildByTag(tag, true));
}

CButtonWidget* CEditorPanel::GetButton(int tag) const
{
    return dynamic_cast<CButtonWidget*>(const_cast<CEditorPanel*>(this)->GetChildByTag(tag, true));
}

CTextWidget* CEditorPanel::Counter(int tag) const
{
    return dynamic_cast<CTextWidget*>(const_cast<CEditorPanel*>(this)->GetChildByTag(tag, true));
}

void CEditorPanel::SetActions(EditorPanelActions actions, std::weak_ptr<const void> life)
{
    m_Actions = std::move(actions);
    m_ActionsLife = std::move(life);
}

// A weak_ptr that was never set counts as expired too, so this one test also covers a panel that
// has not had SetActions called.
const EditorPanelActions* CEditorPanel::Actions() const { return m_ActionsLife.expired() ? nullptr : &m_Actions; }

ReturnCodes CEditorPanel::OnPanelEvent(CBaseWidget_EventType event, const CBaseWidget_EventData& data)
{
    const EditorPanelActions* editor = Actions();
    if (event != QEL::veltrum::ui::CBaseWidget_EventType_MouseUpInside || !editor)
        return QEL::veltrum::ui::ReturnCodes_None;
    const std::function<void()>* showPicker = nullptr;
    // The preview is tested first and wins where the two areas overlap.
    if (m_PreviewTile && m_PreviewTile->IsPointInside(data.position))
        showPicker = &editor->showTilePicker;
    else if (m_MarkPickerArea && m_MarkPickerArea->IsPointInside(data.position))
        showPicker = &editor->showMarkPicker;
    // With no area hit, or no action set for it, the event is returned as not handled.
    if (!showPicker || !*showPicker)
        return QEL::veltrum::ui::ReturnCodes_None;
    (*showPicker)();
    return QEL::veltrum::ui::ReturnCodes_Handled;
}

void CEditorPanel::OnButton(CBaseWidget* button, QEL::veltrum::ui::CButtonWidget_EventType event)
{
    const EditorPanelActions* actions = Actions();
    if (event != QEL::veltrum::ui::CButtonWidget_EventType_Click || !button || !actions)
        return;
    const EditorPanelActions& editor = *actions;
    const int tag = button->GetTag();
    // Clear comes before the pack and level check because it needs neither number.
    if (tag == kClearButtonTag)
    {
        if (editor.confirmClear)
            editor.confirmClear();
        return;
    }
    if (!HasPackAndLevel())
    {
        if (editor.showMessage)
            editor.showMessage(kEditorNoPackOrLevel);
        return;
    }
    // Save takes its five numbers from the fields. Load also passes whether the tile counter shows
    // anything but 0, so that text must be kept current through ShowCounter.
    if (tag == kSaveButtonTag && editor.saveLevel)
        editor.saveLevel(GetPack(), GetLevel(), GetDistance(), GetMinSteps(), GetMaxSteps());
    else if (tag == kLoadButtonTag && editor.loadLevel)
        editor.loadLevel(GetPack(), GetLevel(), GetCounter(kTileCountTag) != 0);
}

int CEditorPanel::ReadField(int tag, int emptyValue) const
{
    const CInputTextWidget* field = GetField(tag);
    return field ? ReadFieldNumber(field->GetText(), emptyValue) : emptyValue;
}

void CEditorPanel::SetField(int tag, const std::wstring& text)
{
    if (CInputTextWidget* field = GetField(tag))
        field->SetText(text);
}

int CEditorPanel::GetPack() const { return ReadField(kPackFieldTag, -1); }

// The pack decides first: an empty pack with level 7 gives -1, while pack 2 with an empty level
// gives 0.
int CEditorPanel::GetLevel() const { return GetPack() == -1 ? -1 : ReadField(kLevelFieldTag, 0); }

int CEditorPanel::GetDistance() const { return ReadField(kDistanceFieldTag, 0); }

int CEditorPanel::GetMinSteps() const { return ReadField(kMinStepsFieldTag, 0); }

int CEditorPanel::GetMaxSteps() const { return ReadField(kMaxStepsFieldTag, 0); }

// Looks at the texts and not at GetLevel, since an empty level reads as 0 and could not be told
// from a typed 0.
bool CEditorPanel::HasPackAndLevel() const
{
    const CInputTextWidget* pack = GetField(kPackFieldTag);
    const CInputTextWidget* level = GetField(kLevelFieldTag);
    return pack && level && !pack->GetText().empty() && !level->GetText().empty();
}

void CEditorPanel::SetDistance(int distance)
{
    // A distance of 720 is shown as 500, and one of -3 as 0.
    SetField(kDistanceFieldTag, std::to_wstring(std::clamp(distance, 0, kLargestDistance)));
}

void CEditorPanel::SetPackAndLevel(int pack, int level)
{
    SetField(kPackFieldTag, std::to_wstring(pack));
    SetField(kLevelFieldTag, std::to_wstring(level));
}

void CEditorPanel::SetStepTargets(int minSteps, int maxSteps)
{
    // A target of -1 does not survive a round trip: it empties the field, which GetMinSteps then
    // reads as 0.
    SetField(kMinStepsFieldTag, minSteps < 0 ? std::wstring() : std::to_wstring(minSteps));
    SetField(kMaxStepsFieldTag, maxSteps < 0 ? std::wstring() : std::to_wstring(maxSteps));
}

void CEditorPanel::OnDistanceChanged()
{
    // Typing 750 is replaced by 500. The test is strictly greater, so if SetText raises the
    // field's event again, the second pass reads 500 and stops.
    if (ReadField(kDistanceFieldTag, 0) > kLargestDistance)
        SetField(kDistanceFieldTag, std::to_wstring(kLargestDistance));
}

void CEditorPanel::ShowCounter(int tag, int value)
{
    if (CTextWidget* text = Counter(tag))
        text->SetText(std::to_wstring(value));
}

int CEditorPanel::GetCounter(int tag) const
{
    const CTextWidget* text = Counter(tag);
    return text ? ReadFieldNumber(text->GetText(), 0) : 0;
}

#pragma once
// The editor's tool panel: the grid's four counters, the preview of the next tile (a click opens the face
// picker) and the mark picker's area, the level's numbers in five digit fields, and the Save, Load and Clear
// buttons.

#include "EditorPanelActions.h"

#include "CBaseWidget.h"
#include "CButtonWidget.h"

#include <memory>
#include <string>

namespace QEL::veltrum::ui
{
class CInputTextWidget;
class CTextWidget;
} // namespace QEL::veltrum::ui

class CEditorTile;

class CEditorPanel : public QEL::veltrum::ui::CBaseWidget
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/mahjong/editor/panel_toolbar.xml";
    static constexpr int kPreviewHolderTag = 101;
    static constexpr int kMarkPickerTag = 200;
    static constexpr int kSaveButtonTag = 201;
    static constexpr int kLoadButtonTag = 202;
    static constexpr int kClearButtonTag = 203;
    static constexpr int kVisibleFloorsTag = 401;
    static constexpr int kFloorCountTag = 402;
    static constexpr int kTileCountTag = 403;
    static constexpr int kGoldCountTag = 404;
    static constexpr int kPackFieldTag = 405;
    static constexpr int kLevelFieldTag = 406;
    static constexpr int kDistanceFieldTag = 407;
    static constexpr int kMinStepsFieldTag = 408;
    static constexpr int kMaxStepsFieldTag = 409;
    static constexpr int kLargestDistance = 500;
    // The fields take digits only, no more than this many.
    static constexpr int kFieldDigits = 4;
    static constexpr int kPreviewTileSet = 1;

    static CEditorPanel* Create();

    void Init() override;
    // What the panel's clicks fire, for as long as the life token of their holder lasts.
    void SetActions(EditorPanelActions actions, std::weak_ptr<const void> life);
    // A click on the preview opens the face picker, one on the mark area the mark picker.
    QEL::veltrum::ui::ReturnCodes OnPanelEvent(QEL::veltrum::ui::CBaseWidget_EventType event,
                                                const QEL::veltrum::ui::CBaseWidget_EventData& data);
    void OnButton(QEL::veltrum::ui::CBaseWidget* button, QEL::veltrum::ui::CButtonWidget_EventType event);

    // -1 when the pack field is empty.
    int GetPack() const;
    // -1 when the pack field is empty, 0 when the level field is.
    int GetLevel() const;
    // 0 when empty.
    int GetDistance() const;
    // 0 when empty: the game reads 0 and an absent target alike.
    int GetMinSteps() const;
    int GetMaxSteps() const;
    // Kept within 0 to kLargestDistance.
    void SetDistance(int distance);
    // Both fields show the numbers.
    void SetPackAndLevel(int pack, int level);
    // A target below 0 (none given) leaves its field empty.
    void SetStepTargets(int minSteps, int maxSteps);
    // Both the pack and the level field hold text.
    bool HasPackAndLevel() const;

    // The decimal number in the counter text of that tag (401 to 404).
    void ShowCounter(int tag, int value);
    // The number a counter text shows, 0 when it shows none.
    int GetCounter(int tag) const;

    QEL::veltrum::ui::CInputTextWidget* GetField(int tag) const;
    QEL::veltrum::ui::CButtonWidget* GetButton(int tag) const;
    CEditorTile* GetPreviewTile() const { return m_PreviewTile; }
    QEL::veltrum::ui::CBaseWidget* GetMarkPickerArea() const { return m_MarkPickerArea; }

  private:
    // Null once their holder is gone.
    const EditorPanelActions* Actions() const;
    void OnDistanceChanged();
    int ReadField(int tag, int emptyValue) const;
    void SetField(int tag, const std::wstring& text);
    QEL::veltrum::ui::CTextWidget* Counter(int tag) const;

    QEL::veltrum::ui::CBaseWidget* m_PreviewHolder = nullptr;
    CEditorTile* m_PreviewTile = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_MarkPickerArea = nullptr;
    EditorPanelActions m_Actions;
    std::weak_ptr<const void> m_ActionsLife;
};

#pragma once
// The level editor's test window (F6): the designer enters a number of runs, may tick relaxed mode and no
// shuffle, and starts the automatic tester on the level just saved; the window shows the wins over the runs, the
// fewest and the most steps of a win and the three most frequent step counts. Its texts are fixed English.

#include "CSceneMahjongLevelTester.h"

#include "CButtonWidget.h"
#include "CCheckboxWidget.h"
#include "CWindowWidget.h"

#include <string>
#include <vector>

namespace QEL::veltrum::ui
{
class CInputTextWidget;
class CTextWidget;
} // namespace QEL::veltrum::ui

class CTestLevelWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/mahjong/editor/test_level_window.xml";
    static constexpr int kRunButton = 100;
    static constexpr int kCloseButton = 101;
    static constexpr int kRelaxedCheckbox = 102;
    static constexpr int kNoShuffleCheckbox = 103;
    static constexpr int kResultsContainer = 200;
    static constexpr int kRunsField = 400;
    static constexpr int kWinsText = 401;
    static constexpr int kFewestText = 402;
    static constexpr int kMostText = 403;
    static constexpr int kFrequentText = 404;
    static constexpr int kFewestShareText = 405;
    // A count above the tester's most is refused.
    static constexpr int kMaxRuns = CSceneMahjongLevelTester::kMostRuns;
    static constexpr int kShownFrequencies = 3;
    static constexpr const wchar_t* kRunsRefused = L"Runs: 0 to 100000";

    // The window, made on first use and kept for the rest of the program.
    static CTestLevelWindow* GetInstance();
    static CTestLevelWindow* Create();

    void Init() override;
    void OnHidden() override;

    // The level the next test plays.
    void SetLevel(int pack, int level);
    // Reads the runs field and tests the level that many times; an empty field does nothing, a text that is no
    // count from 0 to kMaxRuns is refused in the wins text.
    void RunTests();
    // The figures of those runs in the texts; the results are shown only when a run was won.
    void ShowResults(const std::vector<TestRunResult>& results);

    // The runs text as a decimal count: leading blanks skipped, the digits up to the first other character. False
    // when it does not begin with a digit or passes kMaxRuns.
    static bool ParseRuns(const std::wstring& text, int& runs);

    int GetPack() const { return m_Pack; }
    int GetLevel() const { return m_Level; }
    bool IsNoShuffle() const { return m_NoShuffle; }
    bool IsRelaxed() const { return m_Relaxed; }
    int GetFewestSteps() const { return m_FewestSteps; }
    int GetMostSteps() const { return m_MostSteps; }

  private:
    void OnButton(QEL::veltrum::ui::CBaseWidget* sender, QEL::veltrum::ui::CButtonWidget_EventType event);
    void OnCheckbox(QEL::veltrum::ui::CBaseWidget* sender, QEL::veltrum::ui::CCheckboxWidget_EventType event);
    void SetText(QEL::veltrum::ui::CTextWidget* text, const std::wstring& value);

    QEL::veltrum::ui::CButtonWidget* m_RunButton = nullptr;
    QEL::veltrum::ui::CCheckboxWidget* m_RelaxedBox = nullptr;
    QEL::veltrum::ui::CCheckboxWidget* m_NoShuffleBox = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_Results = nullptr;
    QEL::veltrum::ui::CTextWidget* m_WinsText = nullptr;
    QEL::veltrum::ui::CTextWidget* m_FewestText = nullptr;
    QEL::veltrum::ui::CTextWidget* m_MostText = nullptr;
    QEL::veltrum::ui::CTextWidget* m_FrequentText = nullptr;
    QEL::veltrum::ui::CTextWidget* m_FewestShareText = nullptr;
    QEL::veltrum::ui::CInputTextWidget* m_RunsField = nullptr;
    int m_Pack = -1;
    int m_Level = -1;
    int m_FewestSteps = 99999;
    int m_MostSteps = -99999;
    bool m_NoShuffle = false;
    bool m_Relaxed = false;
};

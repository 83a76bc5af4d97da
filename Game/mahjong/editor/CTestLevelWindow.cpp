/*
 * Takes one level test from a click to the figures on screen. Init loads the screen and looks its
 * widgets up by tag; SetLevel and the checkboxes then only store choices, which the next click on
 * the run button reads. That click parses the runs field, passes level, count and options to the
 * tester and turns the returned list into texts. A widget the screen lacks leaves a null pointer,
 * so each is tested before it is used. SetLevel has to come before the first test, since pack and
 * level start at -1.
 */
#include "CTestLevelWindow.h"

#include "shell/windows/ShellWindows.h"

#include "CGameApplication.h"
#include "CInputTextWidget.h"
#include "CTextWidget.h"
#include "ConsoleOutput.h"

#include <cwctype>

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CCheckboxWidget;
using QEL::veltrum::ui::CCheckboxWidget_EventType;
using QEL::veltrum::ui::CInputTextWidget;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::CWindowWidget;

namespace
{
CWindowWidget* g_TestLevelWindow = nullptr;

// "24 (71%)": a step count and its share of the wins.
std::wstring WithShare(int steps, int count, int wins)
{
    return std::to_wstring(steps) + L" (" + std::to_wstring(SharePercent(count, wins)) + L"%)";
}
} // namespace

CTestLevelWindow* CTestLevelWindow::GetInstance() { return GetShellWindow<CTestLevelWindow>(g_TestLevelWindow); }

CTestLevelWindow* CTestLevelWindow::Create() { return MakeShellWindow<CTestLevelWindow>(); }

void CTestLevelWindow::Init()
{
    // Init may run again on the same window: the old children go first, so a second load does not
    // stack on the first.
    RemoveAllChildren();
    m_NoShuffle = m_Relaxed = false;
    CWindowWidget::Init();
    LoadFromXML(kScreenFile);
    // A missing tag is logged and gives null. A widget of another type is found without a message,
    // but the dynamic_cast around the call turns it into null as well.
    const auto find = [this](int tag, const char* what) {
        CBaseWidget* widget = GetChildByTag(tag, true);
        if (!widget)
            QEL::ConsoleError(std::string("Test level window: no ") + what + " (tag " + std::to_string(tag) + ")");
        return widget;
    };
    m_RunButton = dynamic_cast<CButtonWidget*>(find(kRunButton, "run button"));
    if (m_RunButton)
        m_RunButton->SetCallback([this](CBaseWidget* sender, CButtonWidget_EventType event) { OnButton(sender, event); });
    if (auto* close = dynamic_cast<CButtonWidget*>(find(kCloseButton, "close button")))
        close->SetCallback([this](CBaseWidget* sender, CButtonWidget_EventType event) { OnButton(sender, event); });
    m_RelaxedBox = dynamic_cast<CCheckboxWidget*>(find(kRelaxedCheckbox, "relaxed box"));
    m_NoShuffleBox = dynamic_cast<CCheckboxWidget*>(find(kNoShuffleCheckbox, "no shuffle box"));
    for (CCheckboxWidget* box : {m_RelaxedBox, m_NoShuffleBox})
        if (box)
            box->SetCallback([this](CBaseWidget* sender, CCheckboxWidget_EventType event) { OnCheckbox(sender, event); });
    m_Results = find(kResultsContainer, "results container");
    m_WinsText = dynamic_cast<CTextWidget*>(find(kWinsText, "wins text"));
    m_FewestText = dynamic_cast<CTextWidget*>(find(kFewestText, "fewest steps text"));
    m_MostText = dynamic_cast<CTextWidget*>(find(kMostText, "most steps text"));
    m_FrequentText = dynamic_cast<CTextWidget*>(find(kFrequentText, "frequent steps text"));
    m_FewestShareText = dynamic_cast<CTextWidget*>(find(kFewestShareText, "fewest share text"));
    m_RunsField = dynamic_cast<CInputTextWidget*>(find(kRunsField, "runs field"));
    if (m_Results)
        m_Results->SetVisible(false);
    SetPersistent(true);
}

void CTestLevelWindow::OnHidden() { DetachFromParent(this); }

void CTestLevelWindow::SetLevel(int pack, int level)
{
    m_Pack = pack;
    m_Level = level;
}

void CTestLevelWindow::OnButton(CBaseWidget* sender, CButtonWidget_EventType event)
{
    if (event != QEL::veltrum::ui::CButtonWidget_EventType_Click || !sender)
        return;
    if (sender->GetTag() == kRunButton)
        RunTests();
    else if (sender->GetTag() == kCloseButton)
        Hide();
}

void CTestLevelWindow::OnCheckbox(CBaseWidget* sender, CCheckboxWidget_EventType event)
{
    // Whatever event is not Checked counts as unchecked.
    const bool checked = event == QEL::veltrum::ui::CCheckboxWidget_EventType_Checked;
    if (sender == m_NoShuffleBox)
        m_NoShuffle = checked;
    else if (sender == m_RelaxedBox)
        m_Relaxed = checked;
}

bool CTestLevelWindow::ParseRuns(const std::wstring& text, int& runs)
{
    // Stays 0 on each refusal: "  12x" gives 12, while "", "-5" and "x12" return false.
    runs = 0;
    size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at])))
        ++at;
    if (at == text.size() || text[at] < L'0' || text[at] > L'9')
        return false;
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at)
    {
        value = value * 10 + (text[at] - L'0');
        // Tested after each digit, so value never passes ten times kMaxRuns plus 9 and cannot
        // overflow, however long the text is.
        if (value > kMaxRuns)
            return false;
    }
    runs = static_cast<int>(value);
    return true;
}

void CTestLevelWindow::SetText(CTextWidget* text, const std::wstring& value)
{
    if (text)
        text->SetText(value);
}

void CTestLevelWindow::RunTests()
{
    if (!m_RunsField || m_RunsField->GetText().empty())
        return;
    // The old figures go before the text is read, so a refused count does not leave them on show.
    // An empty field has already returned and leaves them as they are.
    if (m_Results)
        m_Results->SetVisible(false);
    int runs = 0;
    if (!ParseRuns(m_RunsField->GetText(), runs))
    {
        SetText(m_WinsText, kRunsRefused);
        return;
    }
    if (m_RunButton)
        m_RunButton->SetDisabled(true);
    std::vector<TestRunResult> results;
    // The results are read straight after this call, so the run button is disabled just while the
    // tester works.
    CSceneMahjongLevelTester::GetInstance()->Run(m_Pack, m_Level, runs, results, m_NoShuffle, m_Relaxed);
    ShowResults(results);
    if (g_GameApplication)
        g_GameApplication->Trace("Level test of " + MahjongLevelPath(m_Pack, m_Level) + ": " +
                                 std::to_string(SummariseTestRuns(results).wins) + "/" + std::to_string(runs) + " wins");
    if (m_RunButton)
        m_RunButton->SetDisabled(false);
}

void CTestLevelWindow::ShowResults(const std::vector<TestRunResult>& results)
{
    const TestSummary summary = SummariseTestRuns(results);
    // With no win the pair is reversed, fewest above most, which no real set of wins can give.
    m_FewestSteps = summary.wins > 0 ? summary.fewest : 999999;
    m_MostSteps = summary.wins > 0 ? summary.most : -999999;
    std::wstring frequent;
    // Takes the first entries as they come, so the histogram has to arrive with the most frequent
    // count first. One win in 24 steps out of two wins reads "steps 24: 1 (50%)".
    for (size_t i = 0; i < summary.histogram.size() && i < size_t(kShownFrequencies); ++i)
    {
        const StepCount& entry = summary.histogram[i];
        frequent += (i > 0 ? L"\n" : L"") + (L"steps " + std::to_wstring(entry.steps) + L": " +
                                            std::to_wstring(entry.count) + L" (" +
                                            std::to_wstring(SharePercent(entry.count, summary.wins)) + L"%)");
    }
    // Written before the test for wins, so a test without one still reports, such as "0/50"; the
    // texts below then keep their earlier values.
    SetText(m_WinsText, std::to_wstring(summary.wins) + L"/" + std::to_wstring(summary.runs));
    if (summary.wins == 0)
    {
        if (m_Results)
            m_Results->SetVisible(false);
        return;
    }
    SetText(m_FrequentText, frequent);
    SetText(m_FewestShareText, WithShare(summary.fewest, summary.fewestCount, summary.wins));
    SetText(m_FewestText, std::to_wstring(summary.fewest));
    SetText(m_MostText, std::to_wstring(summary.most));
    if (m_Results)
        m_Results->SetVisible(true);
}

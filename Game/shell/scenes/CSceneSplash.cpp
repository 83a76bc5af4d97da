#include "CSceneSplash.h"

#include "CActionQueue.h"
#include "CCallbackAction.h"
#include "CFileSystem.h"
#include "CGameApplication.h"
#include "CHideAction.h"
#include "CImageWidget.h"
#include "CScenesManager.h"
#include "CShowAction.h"
#include "CSleepAction.h"
#include "CWidgetPool.h"

using QEL::veltrum::helpers::CCallbackAction;
using QEL::veltrum::helpers::CHideAction;
using QEL::veltrum::helpers::CShowAction;
using QEL::veltrum::helpers::CSleepAction;
using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CImageWidget;
using QEL::veltrum::ui::ReturnCodes;

namespace
{
constexpr const char* kSlideFolder = "Branch/";
constexpr const char* kSlideExtensions[] = {".jpg", ".png", ".jpeg"};
} // namespace

CSceneSplash* CSceneSplash::Create()
{
    auto* scene = new CSceneSplash();
    scene->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(scene);
    return scene;
}

std::vector<std::string> CSceneSplash::FindSlideFiles()
{
    std::vector<std::string> files;
    if (!g_GameApplication)
        return files;
    QEL::IFileSystem& fileSystem = g_GameApplication->GetFileSystem();
    for (int number = 1; number <= kHighestSlideNumber; ++number)
        for (const char* extension : kSlideExtensions)
        {
            const std::string path = kSlideFolder + std::to_string(number) + extension;
            if (fileSystem.IsFileExists(path))
                files.push_back(path);
        }
    return files;
}

CSceneSplash::~CSceneSplash()
{
    if (m_SlideQueue)
        m_SlideQueue->SetDestroyCallback(nullptr);
}

void CSceneSplash::Init()
{
    // Built again (the developer reload): the old queue goes with the old slides and must not clear the new one.
    if (m_SlideQueue)
        m_SlideQueue->SetDestroyCallback(nullptr);
    m_SlideQueue = nullptr;
    RemoveAllChildren();
    m_Slides.clear();
    StartSlideShow();
}

void CSceneSplash::StartSlideShow()
{
    for (const std::string& file : FindSlideFiles())
    {
        CImageWidget* slide = CImageWidget::Create();
        slide->SetTexture(file);
        slide->SetOpacity(0.0f);
        m_Slides.push_back(slide);
    }
    for (CImageWidget* slide : m_Slides)
        AddChild(slide);

    m_SlideQueue = CActionQueue::Create();
    // A queue that runs out by itself is deleted by the pool; the scene stays when there is no next scene.
    m_SlideQueue->SetDestroyCallback([this] { m_SlideQueue = nullptr; });
    for (CImageWidget* slide : m_Slides)
        m_SlideQueue->AddActions({CShowAction::Create(slide, QEL::veltrum::helpers::EasingType_Linear, kFadeSeconds, kFadeSeconds),
                                  CSleepAction::Create(m_HoldSeconds),
                                  CHideAction::Create(slide, QEL::veltrum::helpers::EasingType_Linear, kFadeSeconds, kFadeSeconds)});
    m_SlideQueue->AddAction(CCallbackAction::Create([this] { SwitchToNextScene(); }));
    AddChild(m_SlideQueue);
}

ReturnCodes CSceneSplash::OnMouseUp(const QEL::Vector& pointer, int button)
{
    const ReturnCodes result = CBaseWidget::OnMouseUp(pointer, button);
    if (result != QEL::veltrum::ui::ReturnCodes_None)
        return result;
    if (m_SlideQueue)
    {
        CActionQueue* queue = m_SlideQueue;
        m_SlideQueue = queue->SkipAction();
        // Emptied: the queue goes with the end of the frame and no longer speaks to the scene.
        if (!m_SlideQueue)
            queue->SetDestroyCallback(nullptr);
    }
    return QEL::veltrum::ui::ReturnCodes_None;
}

void CSceneSplash::SwitchToNextScene()
{
    std::string next;
    if (g_GameApplication)
        g_GameApplication->GetConfig().GetString("after_splash_scene", &next);
    QEL::veltrum::managers::CScenesManager::GetInstance().SwitchScene(next);
}

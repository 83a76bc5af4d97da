#pragma once
// Helpers for the action and window tests: a queue under a root that a test drives frame by frame (update,
// then the end-of-frame clean-up and pool flush), actions that count their deletions, and a sound bank of the
// built window sounds in the test's own folder, played by the test application's sound manager.

#include "ui/widgets/WidgetFixture.h"

#include "CActionQueue.h"
#include "CBaseAction.h"
#include "CCallbackAction.h"
#include "CScenesManager.h"
#include "support/TestPaths.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qeltest
{
// Ends at once like a callback; counts how often it was deleted.
class CountedAction : public QEL::veltrum::helpers::CBaseAction
{
  public:
    explicit CountedAction(int* deletions) : m_Deletions(deletions) {}
    ~CountedAction() override { ++*m_Deletions; }

  private:
    int* m_Deletions;
};

class ActionTest : public WidgetTest
{
  protected:
    // The scene manager, made by the first flush that deletes something, brings widgets of its own; it is made
    // first so that counts of live widgets see only what a test makes.
    ActionTest() : root(MakeRoot()) { QEL::veltrum::managers::CScenesManager::GetInstance(); }

    // A new queue under the root.
    QEL::veltrum::ui::CActionQueue* MakeQueue()
    {
        QEL::veltrum::ui::CActionQueue* queue = QEL::veltrum::ui::CActionQueue::Create();
        root->AddChild(queue);
        return queue;
    }

    // One frame: the tree's update, then the end of the frame.
    void Frame(float dt)
    {
        ++frame;
        root->Update(dt);
        EndOfFrame(root);
    }

    // A callback that notes "<frame> <text>" in the journal.
    QEL::veltrum::helpers::CCallbackAction* Note(const std::string& text)
    {
        return new QEL::veltrum::helpers::CCallbackAction(
            [this, text] { journal.push_back(std::to_string(frame) + " " + text); });
    }

    // The widgets in the tree under the root, the root not counted.
    static std::size_t TreeSize(const QEL::veltrum::ui::CBaseWidget* widget)
    {
        std::size_t count = 0;
        for (const QEL::veltrum::ui::CBaseWidget* child : widget->GetChildren())
            count += 1 + TreeSize(child);
        return count;
    }

    // The built window sounds under the names "open_window" and "close_window", loaded into the application's
    // sound manager (which reads from the working directory, the test's own folder).
    void LoadWindowSounds()
    {
        std::filesystem::create_directories("sounds");
        std::filesystem::create_directories("xml");
        for (const char* name : {"open_window", "close_window"})
            std::filesystem::copy_file(BuiltResourcesPath(std::string("sounds/") + name + ".ogg"),
                                       std::string("sounds/") + name + ".ogg",
                                       std::filesystem::copy_options::overwrite_existing);
        std::ofstream("xml/sounds.xml") << "<?xml version=\"1.0\"?>\n<sounds>\n"
                                           "  <sound name=\"open_window\" path=\"sounds/open_window.ogg\"/>\n"
                                           "  <sound name=\"close_window\" path=\"sounds/close_window.ogg\"/>\n"
                                           "</sounds>\n";
        application.GetSoundManager().Init();
        application.GetSoundManager().LoadFromXML("xml/sounds.xml");
    }

    QEL::veltrum::ui::CBaseWidget* root;
    int frame = 0;
    std::vector<std::string> journal;
};
} // namespace qeltest

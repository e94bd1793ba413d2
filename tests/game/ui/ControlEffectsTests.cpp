// The menu buttons' effects: underline and sound on hover and selection, no
// sound for what happens while the menu opens.
#include "MenuFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/ExecuteEvents.h"
#include "sound/manager/RuntimeSoundPool.h"

namespace qm::ui_test {
namespace {

size_t Sounds() { return RuntimeSoundPool::Instance()->ActiveInstances().size(); }

TEST_F(MenuTest, ButtonsUnderlineOnHoverAndSoundOnlyAfterTheFirstFifthOfASecond) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Demo Level"));
    Frame();  // the main menu opens and selects Play
    const size_t quiet = Sounds();
    EXPECT_EQ(Find("Main Menu/Play/Label")->GetComponent<Text>()->fontStyle(), FontStyle::Underline);
    PointerEventData hover(EventSystem::current());
    ExecuteEvents::Execute<IPointerEnterHandler>(Find("Main Menu/How To Play"), hover, &IPointerEnterHandler::OnPointerEnter);
    EXPECT_EQ(Find("Main Menu/How To Play/Label")->GetComponent<Text>()->fontStyle(), FontStyle::Underline);
    EXPECT_EQ(Sounds(), quiet) << "within 0.2 s of the load";
    EXPECT_EQ(Selected(), nullptr) << "pointing ends the keyboard selection";
    EXPECT_EQ(Find("Main Menu/Play/Label")->GetComponent<Text>()->fontStyle(), FontStyle::Normal);

    Run(0.3f);
    EventSystem::current()->SetSelectedGameObject(Find("Main Menu/Credits"));
    EXPECT_EQ(Sounds(), quiet + 1);
    EXPECT_EQ(Find("Main Menu/Credits/Label")->GetComponent<Text>()->fontStyle(), FontStyle::Underline);
}

}  // namespace
}  // namespace qm::ui_test

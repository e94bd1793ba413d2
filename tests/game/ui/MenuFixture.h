/*
 * Gives the menu tests a loaded level with no game mode chosen and short ways to find objects by
 * their path under the UI, judge a panel by its CanvasGroup, and act through click events or
 * injected keys. Objects are looked up anew on each call, so the helpers also work after a test
 * reloads the level.
 */
#pragma once
// The real "Demo Level" with its UI and the play tests' stand-in bodies; keys
// and pads are injected as a player's would arrive.
#include <string>

#include "engine/input/InputInjection.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/play/PlayLevel.h"
#include "game/ui/UI.h"

namespace qm::ui_test {

class MenuTest : public play_test::PlayLevelTest {
protected:
    void SetUp() override {
        PlayLevelTest::SetUp();
        LoadLevel(GameMode::None);
        Run(0.1f);
    }
    UI* Ui() const { return UI::Instance(); }
    // A path that isn't there is recorded as a failure that names it, and null comes back.
    GameObject* Find(const std::string& path) const {
        Transform* t = Ui() ? Ui()->transform()->Find(path) : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    }
    bool Shown(const std::string& panel) const {
        auto* g = Find(panel)->GetComponent<CanvasGroup>();
        return g->alpha() == 1.0f && g->interactable() && g->blocksRaycasts();
    }
    // Not the opposite of Shown: a half-faded panel is neither.
    bool Hidden(const std::string& panel) const {
        auto* g = Find(panel)->GetComponent<CanvasGroup>();
        return g->alpha() == 0.0f && !g->interactable() && !g->blocksRaycasts();
    }
    GameObject* Selected() const { return EventSystem::current() ? EventSystem::current()->currentSelectedGameObject() : nullptr; }
    void Click(const std::string& path) { Find(path)->GetComponent<Button>()->onClick().Invoke(); }
    // Down and up get a frame each, so the same key can be pressed again at once.
    void Press(KeyCode key) {
        InputInjection::InjectKey(key, true);
        Frame();
        InputInjection::InjectKey(key, false);
        Frame();
    }
    void Frame() { host->Step(1, FRAME); }
    std::string TextOf(const std::string& path) const { return Find(path)->GetComponent<Text>()->text(); }
};

}  // namespace qm::ui_test

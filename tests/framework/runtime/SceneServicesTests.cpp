/*
 * Exercises scene searches, transform ancestry, scene references, the main camera lookup, the
 * render target scope and resolution choices against a running test world. Most tests build
 * objects by hand, call a helper and compare the result, calling Step wherever an effect arrives
 * only with a later frame, such as destruction or loading. Marker and its interface are the search
 * targets, while LevelLoader drives a load from its own Update so that progress can be compared
 * frame by frame. Time scale, content loader, screen mode and active scene are reached through
 * static calls, so tests that change the time scale, loader or screen put them back before they
 * end. The last test needs no world, since it works on resolution values alone.
 */
#include <cmath>

#include "RuntimeTestSupport.h"
#include "engine/base/Exceptions.h"
#include "engine/core/SceneManager.h"
#include "framework/runtime/ResolutionOption.h"
#include "framework/runtime/SceneUtils.h"
#include "framework/runtime/ScopedState.h"

namespace qm::runtime_test {

// Has no object base, so a search by this interface has to reach components through their
// registered interface and not through their class chain.
class IMarked {
    QM_TYPE(IMarked, NoBase)
public:
    // Also makes the type polymorphic, which the dynamic_cast from the interface back to Marker
    // needs.
    virtual ~IMarked() = default;
};

class Marker : public ScriptBehaviour, public IMarked {
    QM_OBJECT(Marker, ScriptBehaviour)
};

QM_REGISTER(IMarked) { t.Name("IMarked").Namespace("RuntimeTests").Interface(); }
QM_REGISTER(Marker) { t.Name("Marker").Namespace("RuntimeTests").Implements<IMarked>(); }

using SceneUtilsTest = WorldTest;

// Creation order matters here: the expected lists name the objects in the order sleeping, awake,
// child.
TEST_F(SceneUtilsTest, SearchesSkipInactiveRootsUnlessAsked) {
    GameObject* sleeping = GameObject::Create("Sleeping");
    sleeping->AddComponent<Marker>();
    sleeping->SetActive(false);
    GameObject* awake = GameObject::Create("Awake");
    awake->AddComponent<Marker>();
    awake->AddComponent<Marker>();
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(awake->transform());
    Marker* childMarker = child->AddComponent<Marker>();

    EXPECT_EQ(SceneUtils::FindGameObjectsWithType<Marker>(false), (std::vector<GameObject*>{awake, child}))
        << "an object with two markers is listed once";
    EXPECT_EQ(SceneUtils::FindGameObjectsWithType<Marker>(true), (std::vector<GameObject*>{sleeping, awake, child}));
    const auto marked = SceneUtils::FindComponentsWithInterface<IMarked>(false);
    // Counts components, not objects: two on awake and one on child. The sleeping marker is left
    // out.
    ASSERT_EQ(marked.size(), 3u);
    EXPECT_EQ(dynamic_cast<Marker*>(marked.back()), childMarker);

    // Puts the child 1 unit from the query point at x = 9, while awake, still at the origin, is 9
    // units away.
    child->transform()->SetPosition({10, 0, 0});
    EXPECT_EQ(SceneUtils::FindNearest<Marker>({9, 0, 0}), childMarker);
    // Both markers on awake are 1 unit from x = -1 and the child is 11 away. The sleeping marker
    // is just as near and older, so this also shows that inactive objects do not compete.
    EXPECT_EQ(SceneUtils::FindNearest<Marker>({-1, 0, 0}), awake->GetComponent<Marker>()) << "the first of equals";

    // Destruction takes effect with the frame, hence the Step before the check. The search after
    // it includes inactive objects, so it proves that the sleeping marker was destroyed too.
    SceneUtils::DestroyAllGameObjectsWith<Marker>();
    Step();
    EXPECT_TRUE(SceneUtils::FindGameObjectsWithType<Marker>(true).empty());
}

TEST_F(SceneUtilsTest, AncestryAndDepth) {
    Transform* root = GameObject::Create("Root")->transform();
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B")->transform();
    Transform* c = GameObject::Create("C")->transform();
    Transform* other = GameObject::Create("Other")->transform();
    // Builds root > a > {b, c} and leaves other as a separate tree.
    a->SetParent(root);
    b->SetParent(a);
    c->SetParent(a);
    EXPECT_EQ(SceneUtils::GetChildDepth(root, root), 0);
    // Counts the parent steps from b up to root: b to a, then a to root. A transform is at depth 0
    // from itself, and -1 means that the walk never meets the given parent.
    EXPECT_EQ(SceneUtils::GetChildDepth(root, b), 2);
    EXPECT_EQ(SceneUtils::GetChildDepth(root, other), -1);
    EXPECT_TRUE(SceneUtils::IsAncestor(root, c));
    EXPECT_FALSE(SceneUtils::IsAncestor(c, root));
    EXPECT_EQ(SceneUtils::GetCommonAncestor({b, c}), a);
    // Transforms in separate trees have no ancestor in common, which gives null just as an empty
    // list does.
    EXPECT_EQ(SceneUtils::GetCommonAncestor({b, other}), nullptr);
    EXPECT_EQ(SceneUtils::GetCommonAncestor({}), nullptr);
    // An ancestor has to be strictly above each listed transform, so a fails because it is in the
    // list itself.
    EXPECT_FALSE(SceneUtils::IsCommonAncestor(a, {a, b}));
    EXPECT_TRUE(SceneUtils::IsCommonAncestor(root, {b, c}));

    Marker* made = SceneUtils::CreateGameObject<Marker>(Vector3(1, 2, 3));
    // Without a given name, the new object is named after its component type.
    EXPECT_EQ(made->gameObject()->name(), "Marker");
    EXPECT_EQ(made->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(SceneUtils::CreateGameObject<Marker>(std::string("Named"))->gameObject()->name(), "Named");
}

TEST_F(SceneUtilsTest, SceneReferencesByName) {
    // A default reference names no scene; queries and activation answer false instead of throwing.
    SceneReference none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.IsActiveScene());
    EXPECT_FALSE(none.SetAsActiveScene());
    Scene extra = SceneManager::CreateScene("Extra");
    SceneReference ref("Extra"), same("Extra");
    EXPECT_EQ(ref, same);
    // Equal references must hash alike, or a hashed container would treat two references to one
    // scene as different keys.
    EXPECT_EQ(std::hash<SceneReference>()(ref), std::hash<SceneReference>()(same));
    EXPECT_TRUE(ref.IsLoaded());
    // Creating a scene loads it but leaves the active scene as it was, so activation is a separate
    // step.
    EXPECT_FALSE(ref.IsActiveScene());
    EXPECT_TRUE(ref.SetAsActiveScene());
    EXPECT_TRUE(ref.IsActiveScene());
    EXPECT_EQ(SceneManager::GetActiveScene(), extra);
    EXPECT_FALSE(SceneReference("Nowhere").IsLoaded());
}

// A menu that loads its level through a reference from Update, in a paused
// game, and a loading bar that reads the progress every frame.
class LevelLoader : public ScriptBehaviour {
    QM_LOCAL_OBJECT(LevelLoader, ScriptBehaviour, "RuntimeTests.LevelLoader")

public:
    SceneReference level{"Level"};
    // Null until the first Update starts the load, and tested there so that later frames do not
    // start another.
    std::shared_ptr<AsyncOperation> loading;
    std::vector<float> progress;
    int completions = 0;
    void Update() override {
        if (!loading) {
            loading = level.LoadAsync();
            // The handler captures this, so the component must still exist when the load
            // completes. The test ensures that by keeping the menu object across the scene change.
            loading->completed.Subscribe([this](AsyncOperation*) { ++completions; });
        }
        // Runs in the same Update that starts the load, so the first entry is the progress before
        // any loading frame has passed.
        progress.push_back(loading->progress());
    }
};

TEST_F(SceneUtilsTest, ASceneReferenceLoadsOverFramesFromUpdateInAPausedGame) {
    // Supplies the loadable scene names and a callback that fills a scene. The object named "Level
    // Root" later shows that the callback ran.
    SceneManager::SetContentLoader({[] { return std::vector<std::string>{"Menu", "Level"}; },
                                    [](const std::string& name, Scene) { GameObject::Create(name + " Root"); }});
    // With scaled time standing still, the load can finish only if it advances by frames and not
    // by game time.
    Time::SetTimeScale(0.0f);
    GameObject* menu = GameObject::Create("Menu");
    // The loader sits on this object and its fields are read after the new scene has come in, so
    // it must survive the change.
    DontDestroyOnLoad(menu);
    auto* loader = menu->AddComponent<LevelLoader>();
    // First frame: Update starts the load and records 0.0. The reference already counts as loaded,
    // but cannot be made active yet.
    Step();
    EXPECT_TRUE(loader->level.IsLoaded()) << "being loaded counts";
    EXPECT_FALSE(loader->level.IsActiveScene());
    EXPECT_FALSE(loader->level.SetAsActiveScene()) << "not before it is in";
    // Two more frames record 0.9 and then 1.0, after which the scene is active without a call to
    // SetAsActiveScene.
    Step(2);
    EXPECT_EQ(loader->progress, (std::vector<float>{0.0f, 0.9f, 1.0f}));
    EXPECT_TRUE(loader->loading->isDone());
    EXPECT_EQ(loader->completions, 1);
    EXPECT_TRUE(loader->level.IsActiveScene());
    EXPECT_NE(GameObject::Find("Level Root"), nullptr);
    LogCapture log;
    // A name that the content loader does not list yields null and an error log entry, so callers
    // have to check the result before using it.
    EXPECT_EQ(SceneReference("Nowhere").LoadAsync(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot load scene 'Nowhere'"));
    // Time scale and content loader outlast the test's objects, so they are reset for the tests
    // that follow.
    Time::SetTimeScale(1.0f);
    SceneManager::SetContentLoader({});
}

TEST_F(SceneUtilsTest, TheMainCameraIsCachedAndLookedUpAgainWhenItStops) {
    SceneUtils::Init();
    EXPECT_EQ(SceneUtils::MainCamera(), nullptr);
    GameObject* mainObject = GameObject::Create("Main");
    // The tag is what makes this camera preferred; the side camera stays untagged and serves as
    // the fallback.
    mainObject->SetTag(Camera::MAIN_CAMERA_TAG);
    Camera* main = mainObject->AddComponent<Camera>();
    Camera* side = GameObject::Create("Side")->AddComponent<Camera>();
    EXPECT_EQ(SceneUtils::MainCamera(), main);
    main->SetEnabled(false);
    EXPECT_EQ(SceneUtils::MainCamera(), side) << "not the disabled one";
    // Enabling the tagged camera again does not displace the cached one. The cache is given up
    // only when its camera stops being usable.
    main->SetEnabled(true);
    EXPECT_EQ(SceneUtils::MainCamera(), side) << "kept while it stays active and enabled";
    // Deactivating the object makes the cached camera unusable, so the next call searches again
    // and finds the tagged one.
    side->gameObject()->SetActive(false);
    EXPECT_EQ(SceneUtils::MainCamera(), main);
    Object::Destroy(mainObject);
    Step();
    EXPECT_EQ(SceneUtils::MainCamera(), nullptr) << "only a camera of an inactive object is left";
}

TEST_F(SceneUtilsTest, TheActiveRenderTargetComesBackAfterItsScope) {
    RenderTexture* before = RenderTexture::active();
    RenderTexture* target = RenderTexture::Create(16, 16);
    TemporaryActiveRenderTexture scope(target);
    EXPECT_EQ(RenderTexture::active(), target);
    // Disposing by hand lets the restored target be checked while the scope object still exists.
    scope.Dispose();
    EXPECT_EQ(RenderTexture::active(), before);
}

TEST_F(SceneUtilsTest, ResolutionsFromTheScreen) {
    const ResolutionOption current = ResolutionOption::GetCurrentResolution();
    EXPECT_EQ(current.Width(), Screen::width());
    EXPECT_EQ(ResolutionOption::CountSupportedResolutions(), static_cast<int>(Screen::resolutions().size()));
    EXPECT_TRUE(current.IsSupported()) << "headless, the current mode is the one mode";
    // With a single screen mode, the largest supported resolution must be the current one.
    EXPECT_EQ(ResolutionOption::GetLargestSupportedResolution(), current);
    const FullScreenMode mode = Screen::fullScreenMode();
    current.Apply(mode);
    EXPECT_EQ(Screen::fullScreenMode(), mode);
    // Picks a mode that differs from the current one, so that the next Apply makes a visible
    // change.
    const FullScreenMode other = mode == FullScreenMode::Windowed ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed;
    current.Apply(other);
    EXPECT_EQ(Screen::fullScreenMode(), other);
    ResolutionOption(800, 600, 60).Apply(other);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    // Restores the size and mode found at the start, since the screen is shared with other tests.
    current.Apply(mode);
    EXPECT_EQ(Screen::width(), current.Width());
}

TEST(ResolutionOptionTest, OrderTextAndChoices) {
    const ResolutionOption fullHd(1920, 1080, 60), tall(1080, 1920, 144), uxga(1600, 1200, 60), fast(1920, 1080, 144);
    // 1920 x 1080 is 2,073,600 pixels against 1,920,000 for 1600 x 1200. The tall mode ties on
    // area and loses on width, although its rate of 144 is higher.
    EXPECT_GT(fullHd, uxga) << "area first";
    EXPECT_GT(fullHd, tall) << "then width, whatever the rates";
    EXPECT_LT(tall, fullHd);
    EXPECT_GT(fast, fullHd);
    EXPECT_EQ(fullHd.ToString(), "1920 x 1080 (60Hz)");
    // 60000 / 1001 is about 59.94006. Comparing the first 18 characters leaves open how many
    // decimals follow.
    EXPECT_EQ(ResolutionOption(1920, 1080, 60000, 1001).ToString().substr(0, 18), "1920 x 1080 (59.94");
    const ResolutionOption qhd(2560, 1440, 60);
    EXPECT_EQ(ResolutionOption::GetFromString(qhd.ToString()), qhd);
    // Text without the spaces and the rate does not fit the layout at all. The next case has the
    // layout, but its fractional rate is rejected; a whole rate such as 60 reads back.
    EXPECT_THROW(ResolutionOption::GetFromString("1920x1080"), ArgumentOutOfRangeException);
    EXPECT_THROW(ResolutionOption::GetFromString("1920 x 1080 (59.94Hz)"), ArgumentException);
    EXPECT_EQ(fullHd.GetHashCode(), ResolutionOption(1920, 1080, 60).GetHashCode());
    // Folds width, height, numerator and denominator in that order: 397 ^ 2 = 399, then 158403 ^ 3
    // = 158400, then 62884800 ^ 4 = 62884804. Unsigned arithmetic lets larger values wrap without
    // undefined behaviour.
    EXPECT_EQ(ResolutionOption(1, 2, 3, 4).GetHashCode(), static_cast<int32_t>(((((1u * 397u) ^ 2u) * 397u ^ 3u) * 397u) ^ 4u));

    const std::vector<ResolutionOption> modes = {fullHd, uxga, fast, fullHd, tall};
    // The list comes back in ascending order with the repeated fullHd dropped.
    EXPECT_EQ(ResolutionOption::GetSupportedResolutions(modes), (std::vector<ResolutionOption>{uxga, tall, fullHd, fast}));
    EXPECT_EQ(ResolutionOption::GetLargestSupportedResolution(modes, uxga), fast);
    // The second argument is only a fallback for an empty list; with modes present, the largest
    // mode wins over it.
    EXPECT_EQ(ResolutionOption::GetLargestSupportedResolution({}, uxga), uxga);
    const ResolutionOption near60(1920, 1080, 60), near75(1920, 1080, 75);
    // Both candidates have the same size, so the rate of 75 decides.
    EXPECT_EQ(ResolutionOption::GetNearestSupportedResolution(ResolutionOption(1900, 1000, 75), {near60, near75}), near75);
    EXPECT_EQ(ResolutionOption::GetNearestSupportedResolution(qhd, {}), qhd);
    // A zero denominator makes the rate NaN, so the mode is not supported even when the list holds
    // the same four numbers.
    EXPECT_FALSE(ResolutionOption(1920, 1080, 60, 0).IsSupported({ResolutionOption(1920, 1080, 60, 0)}));
    EXPECT_TRUE(fullHd.IsSupported(modes));
    EXPECT_TRUE(std::isnan(ResolutionOption(1, 1, 60, 0).RefreshRate()));
    EXPECT_LT(ResolutionOption(1, 1, 60, 0), ResolutionOption(1, 1, 1, 1)) << "a rate that is no number orders lowest";
}

}  // namespace qm::runtime_test

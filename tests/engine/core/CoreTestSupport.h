/*
 * Gives the core tests one shared journal, components that write a line to it from their
 * callbacks, and a fixture that runs the engine in steps. A test builds objects, steps the host
 * and compares the journal with the expected lines, so the order of callbacks becomes plain text.
 * The journal outlives a test; CoreTest clears it in SetUp and in Restart.
 */
#pragma once
// Test components that record their callbacks in one journal.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/base/Exceptions.h"
#include "engine/core/Instantiate.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Time.h"

namespace qm::core_test {

// A function-local static in an inline function, so the test files that include this header share
// one journal.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Journal entries that start with the prefix.
inline std::vector<std::string> JournalOf(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : Journal())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

class Recorder;

// A value type holding a reference, kept in lists.
struct Link {
    QM_TYPE(Link, NoBase)
    Ref<Recorder> to;
    float weight = 0;
};

class Recorder : public ScriptBehaviour {
    QM_OBJECT(Recorder, ScriptBehaviour)
    std::string label = "r";
    Ref<Recorder> peer;
    Ref<GameObject> target;
    std::vector<Ref<Component>> list;
    std::vector<Link> links;
    std::deque<Link> queue;
    // This and throwIn are left out of the registration in the .cpp file, unlike the fields above.
    bool throwInUpdate = false;
    std::string throwIn;  // a callback name: that callback throws after noting itself

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (throwInUpdate) throw InvalidOperationException("boom in " + label);
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }
    // Writes the entry before it may throw, so a failing callback still shows in the journal and
    // counts as having run. With label "bad" and throwIn "Start" the journal gets "bad:Start" and
    // the message reads "boom in bad Start".
    void Note(const std::string& what) {
        Journal().push_back(label + ":" + what);
        if (what == throwIn) throw InvalidOperationException("boom in " + label + " " + what);
    }
    void Ping() { Note("Ping"); }
};

// Records only the frame callbacks, at a chosen execution order.
template <int32_t ORDER>
class Ordered : public ScriptBehaviour {
public:
    // Empty until the test sets it after AddComponent, which is early enough because the callbacks
    // below run in a later step.
    std::string label;
    void Update() override { Journal().push_back(label + ":Update"); }
    void LateUpdate() override { Journal().push_back(label + ":LateUpdate"); }
    void FixedUpdate() override { Journal().push_back(label + ":FixedUpdate"); }
    using QmBase = ScriptBehaviour;
    using QmSelf = Ordered;
    static const Type& StaticType();
    const Type& GetType() const override { return StaticType(); }
};

class Plain : public ScriptBehaviour {
    QM_OBJECT(Plain, ScriptBehaviour)
};

// An interface implemented by a component.
class IMarker {
    QM_TYPE(IMarker, NoBase)
    virtual ~IMarker() = default;
    virtual int Mark() const = 0;
};

class Marked : public ScriptBehaviour, public IMarker {
    QM_OBJECT(Marked, ScriptBehaviour)
    int Mark() const override { return 7; }
};

// Counts its callbacks instead of writing to the journal; the counters are not registered, while
// volume and other are.
class Settings : public ScriptableObject {
    QM_OBJECT(Settings, ScriptableObject)
    int enabledCount = 0;
    int destroyedCount = 0;
    float volume = 1;
    Ref<Settings> other;
    void OnEnable() override { ++enabledCount; }
    void OnDestroy() override { ++destroyedCount; }
};

class CoreTest : public ::testing::Test {
protected:
    // A fresh world, stepped by hand with simulated real time.
    static void Restart() {
        // Load phases are off, so hooks that another test has registered with LoadPhases do not
        // run here.
        Engine::Start({.runLoadPhases = false, .fixedFrameDelta = 1.0f / 60.0f});
        Journal().clear();
    }
    void SetUp() override { Journal().clear(); }
    EngineTestHost host;
};

}  // namespace qm::core_test

#pragma once
// A world stepped by hand (1/60 s frames, simulated real time) and a journal
// the test components and callbacks write into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Time.h"

namespace qm::runtime_test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

inline void Note(const std::string& entry) { Journal().push_back(entry); }

// A component with nothing of its own: a host for routines.
class Host : public ScriptBehaviour {
    QM_OBJECT(Host, ScriptBehaviour)
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    void Step(int frames = 1, float dt = 1.0f / 60.0f) { host.Step(frames, dt); }
    static Host* NewHost(const std::string& name = "Host") { return GameObject::Create(name)->AddComponent<Host>(); }

    EngineTestHost host;
};

}  // namespace qm::runtime_test

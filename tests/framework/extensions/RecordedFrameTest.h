#pragma once
// A fixture that keeps the geometry of every draw: an 800x600 screen, a
// recording backend and a camera at (0, 0, -10).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screen.h"
#include "framework/extensions/ExtensionsTestScene.h"

namespace qm::test {

struct RecordedFrameTest : ::testing::Test {
    EngineTestHost host{Headless()};
    NullBackend* backend = nullptr;
    Camera* camera = nullptr;
    void SetUp() override {
        auto b = std::make_unique<NullBackend>();
        b->SetKeepGeometry(true);
        backend = b.get();
        RenderPipeline::SetBackend(std::move(b));
        Screen::SetResolution(800, 600, false);
        GameObject* g = GameObject::Create("camera");
        g->transform()->SetPosition(Vector3(0, 0, -10));
        camera = g->AddComponent<Camera>();
    }
    // The red vertices drawn in the last frame.
    std::vector<Vertex2D> RedVertices() const {
        std::vector<Vertex2D> red;
        for (const DrawRecord& r : backend->records())
            for (const Vertex2D& v : r.vertices)
                if (v.color == Color32(255, 0, 0, 255)) red.push_back(v);
        return red;
    }
};

}  // namespace qm::test

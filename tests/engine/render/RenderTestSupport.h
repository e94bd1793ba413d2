#pragma once
// A headless engine drawing through the null backend, with the shaders of
// the project's assets and an 800x600 screen.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace qm::test {

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetAssetRoot(QM_SOURCE_DIR "/assets");
        Shader::ClearCache();
        auto b = std::make_unique<NullBackend>();
        backend = b.get();
        RenderPipeline::SetBackend(std::move(b));
        Screen::SetResolution(800, 600, false);
    }
    void TearDown() override { SetAssetRoot(""); }

    Camera* MakeCamera(const char* name = "Camera", Vector3 position = {0, 0, -10}, float size = 5.0f) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(position);
        Camera* c = g->AddComponent<Camera>();
        c->SetOrthographicSize(size);
        return c;
    }
    // A 64x64 white texture as a sprite of 1x1 units with its pivot in the middle.
    Sprite* MakeSprite(const char* name = "square", int pixels = 64, Vector4 border = {}) {
        Texture2D* t = Texture2D::Create(pixels, pixels);
        t->SetName(std::string(name) + "-texture");
        std::vector<Color32> px(static_cast<size_t>(pixels * pixels), Color32(255, 255, 255, 255));
        t->SetPixels32(px);
        t->Apply();
        Sprite* s = Sprite::Create(t, Rect(0, 0, static_cast<float>(pixels), static_cast<float>(pixels)), {0.5f, 0.5f},
                                   static_cast<float>(pixels), border);
        s->SetName(name);
        return s;
    }
    SpriteRenderer* MakeSpriteObject(const char* name, Sprite* sprite, Vector3 position = {}) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(position);
        auto* r = g->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        return r;
    }
    // Object ids drawn, in order, across every call of the last frame.
    std::vector<int32_t> DrawnObjects(int32_t cameraId = 0) const {
        std::vector<int32_t> out;
        for (const DrawRecord& r : backend->records())
            if (cameraId == 0 || r.cameraId == cameraId)
                for (const DrawRecord::Item& i : r.items) out.push_back(i.objectId);
        return out;
    }

    EngineTestHost host;
    NullBackend* backend = nullptr;
};

}  // namespace qm::test

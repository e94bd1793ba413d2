// Applies arbitrary world packets on a frozen joiner's mirror of a small level
// with every replicated component kind and one catalogue template. The input's
// first byte picks the packet's type and whether the rest is a whole packet or
// a body to compress behind a valid header. Bad data must fail with an
// InvalidDataException and nothing else; the level is rebuilt for each input.
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/RawDeflate.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "mobile/world/LanWorld.h"

namespace {

using namespace qm;

struct Harness {
    EngineTestHost engine;
    LanAssets* assets = ScriptableObject::CreateInstance<LanAssets>();
    std::unique_ptr<LanWorld> world;
    Scene scene = SceneManager::CreateScene("Fuzz Level");
    std::vector<GameObject*> roots;

    Harness() {
        Sprite* sprite = Sprite::Create(Texture2D::Create(4, 4), Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f));
        assets->sprites = {sprite};
        GameObject* crate = GameObject::CreateTemplate("Crate");
        crate->AddComponent<SpriteRenderer>();
        GameObject* lid = GameObject::CreateTemplate("Lid");
        lid->transform()->SetParent(crate->transform(), false);
        lid->AddComponent<LineRenderer>();
        assets->prefabs = {crate};
        assets->Initialize();
        world = std::make_unique<LanWorld>(assets);
        world->SetClock([] { return 100.0; });
    }

    void Rebuild() {
        for (GameObject* r : roots)
            if (r->IsAlive()) Object::DestroyImmediate(r);
        roots.clear();
        auto add = [&](const char* name, GameObject* parent = nullptr) {
            GameObject* g = GameObject::Create(name, scene);
            if (parent) g->transform()->SetParent(parent->transform(), false);
            else roots.push_back(g);
            return g;
        };
        GameObject* hero = add("Hero");
        hero->AddComponent<SpriteRenderer>();
        add("Hand", hero)->AddComponent<LineRenderer>();
        add("Cam")->AddComponent<Camera>();
        GameObject* canvas = add("Canvas");
        RectTransform::Ensure(canvas);
        canvas->AddComponent<CanvasGroup>();
        GameObject* label = add("Label", canvas);
        RectTransform::Ensure(label);
        label->AddComponent<Text>();
        GameObject* bar = add("Bar", canvas);
        RectTransform::Ensure(bar);
        bar->AddComponent<Image>();
        add("Mask")->AddComponent<SpriteMask>();
        add("Sparks")->AddComponent<ParticleSystem>();
        world->Begin(roots, "Fuzz Level", true, 7);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness h;
    if (size < 1) return 0;
    h.Rebuild();
    const uint8_t mode = data[0];
    std::vector<uint8_t> rest(data + 1, data + size);
    std::vector<uint8_t> packet;
    if (mode & 0x80) {
        packet = rest;
    } else {
        LanWriter w(packet);
        w.WriteByte((mode & 1) ? LanWorld::FRAME : LanWorld::KEYFRAME);
        w.WriteInt32(7);
        w.WriteString("Fuzz Level");
        w.WriteInt32(1);
        w.WriteDouble(10.0);
        RawDeflate::Compress(rest, packet);
    }
    for (int pass = 0; pass < 2; ++pass) {  // a second packet lands on what the first left
        try {
            h.world->Apply(packet, nullptr, 100.0 + pass);
        } catch (const InvalidDataException&) {
        }
        h.world->Render(100.05 + pass);
    }
    return 0;
}

/*
 * Numbers a hierarchy of transforms, writes each one's visible state as a byte record and packs
 * the records that matter into a compressed packet. Begin resets all state and must come first,
 * because Spawned ignores clones until then. Capture compares fresh records with those of the last
 * keyframe to choose what to send. _nodes owns the nodes, _order holds raw pointers into it and
 * _ids maps transform addresses back to ids, so a change to one table usually needs the same
 * change in the others.
 */
#include "mobile/world/LanWorld.h"

#include <algorithm>
#include <chrono>
#include <cctype>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/RawDeflate.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace qm {

namespace {

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// These helpers fix the component order on the wire, x y z w or r g b a; a reader must take the
// floats in the same order.
void WriteV2(LanWriter& w, const Vector2& v) {
    w.WriteFloat(v.x);
    w.WriteFloat(v.y);
}
void WriteV3(LanWriter& w, const Vector3& v) {
    w.WriteFloat(v.x);
    w.WriteFloat(v.y);
    w.WriteFloat(v.z);
}
void WriteV4(LanWriter& w, const Vector4& v) {
    w.WriteFloat(v.x);
    w.WriteFloat(v.y);
    w.WriteFloat(v.z);
    w.WriteFloat(v.w);
}
void WriteQ(LanWriter& w, const Quaternion& q) {
    w.WriteFloat(q.x);
    w.WriteFloat(q.y);
    w.WriteFloat(q.z);
    w.WriteFloat(q.w);
}
void WriteC(LanWriter& w, const Color& c) {
    w.WriteFloat(c.r);
    w.WriteFloat(c.g);
    w.WriteFloat(c.b);
    w.WriteFloat(c.a);
}

bool ContainsMusic(const std::string& name) {
    std::string lower(name);
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char may hold in non-ASCII names.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("music") != std::string::npos;
}

// The type or one of its bases only presents.
bool PresentsOnly(const Type* t) {
    for (; t != nullptr; t = t->BaseType())
        if (t->IsPresentationOnly()) return true;
    return false;
}

}  // namespace

// The default clock can be replaced through SetClock; capture times and the keyframe and audio
// periods all run on it.
LanWorld::LanWorld(LanAssets* assets) : _assets(assets) {
    _nodeMemory.reserve(512);
    _clock = [] { return Time::realtimeSinceStartupAsDouble(); };
}

LanWorld::~LanWorld() { Dispose(); }

// Can run more than once, as the destructor calls it again; clearing empty tables does nothing.
void LanWorld::Dispose() {
    ClearAudio();
    _nodes.clear();
    _order.clear();
    _ids.clear();
    _spawns.clear();
    _baseline.clear();
    _moving.clear();
    _nodeMemory.clear();
    _nodeMemory.shrink_to_fit();
}

// Destroys the player's whole game object, not just its audio component. A player that is already
// gone yields null and is simply dropped from the map.
void LanWorld::ClearAudio() {
    for (auto& [id, player] : _remoteAudio)
        if (AudioSource* s = player.Get()) Object::Destroy(s->gameObject());
    _remoteAudio.clear();
}

const LanWorld::Node* LanWorld::Find(int32_t id) const {
    auto it = _nodes.find(id);
    return it == _nodes.end() ? nullptr : it->second.get();
}

// Returns 0 for an unknown transform; no node has that id, because Begin counts from 1.
int32_t LanWorld::IdOf(const Transform* t) const {
    auto it = _ids.find(t);
    return it == _ids.end() ? 0 : it->second;
}

size_t LanWorld::SoundPlayerCount() const { return _remoteAudio.size(); }

AudioSource* LanWorld::SoundPlayer(int32_t sourceId) const {
    auto it = _remoteAudio.find(sourceId);
    return it == _remoteAudio.end() ? nullptr : it->second.Get();
}

// Looks the components up once, so one added to the object later is not mirrored. The id must be
// unused: replacing a node in _nodes would free it while _order still points to it.
LanWorld::Node& LanWorld::Add(int32_t id, Transform* t) {
    auto node = std::make_unique<Node>();
    Node& n = *node;
    n.id = id;
    n.t = t;
    n.key = t;
    GameObject* go = t->gameObject();
    n.rectTransform = go->GetComponent<RectTransform>();
    n.rect = n.rectTransform.Get() != nullptr;
    n.renderer = go->GetComponent<Renderer>();
    n.sprite = go->GetComponent<SpriteRenderer>();
    n.graphic = go->GetComponent<Graphic>();
    n.image = go->GetComponent<Image>();
    n.group = go->GetComponent<CanvasGroup>();
    n.text = go->GetComponent<Text>();
    n.camera = go->GetComponent<Camera>();
    n.particles = go->GetComponent<ParticleSystem>();
    n.line = go->GetComponent<LineRenderer>();
    n.mask = go->GetComponent<SpriteMask>();
    _ids[t] = id;
    // The pointer stays valid after the move below, since only the unique_ptr moves and the node
    // stays at its heap address.
    _order.push_back(&n);
    _nodes[id] = std::move(node);
    return n;
}

// Accepts a game object or any of its components; null and other objects give nullptr.
GameObject* LanWorld::GameObjectOf(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    return nullptr;
}

// Lists a parent before its children and siblings by index. Ids are given in this order, so two
// equal hierarchies get equal ids.
void LanWorld::ListTransforms(Transform* root, std::vector<Transform*>& out) {
    out.push_back(root);
    for (int i = 0; i < root->childCount(); ++i) ListTransforms(root->GetChild(i), out);
}

void LanWorld::Begin(Scene scene, bool peer, int32_t generation) {
    Begin(scene.GetRootGameObjects(), scene.name(), peer, generation);
}

void LanWorld::Begin(const std::vector<GameObject*>& roots, const std::string& sceneName, bool peer,
                     int32_t generation) {
    _lastError.clear();
    _started = _ended = _paused = false;
    _failures = 0;
    _appliedNodes = _particleRestarts = 0;
    _lastApplyMilliseconds = 0;
    // An empty baseline makes the first Capture after this a keyframe.
    _baseline.clear();
    _moving.clear();
    _keyVersion = _appliedKey = 0;
    _keyApplied = false;
    _lastSpawnCount = -1;
    _nextKeyTime = 0;
    _lastArrival = -1;
    _latestServerTime = 0;
    _audioCandidates.clear();
    _nextAudioScan = 0;
    _captureFailed = false;

    // On the joiner the engine stops stepping physics by itself, so simulation does not compete
    // with the mirrored poses.
    Physics::SetSimulationMode(peer ? SimulationMode::Script : SimulationMode::FixedUpdate);

    ClearAudio();
    _nodes.clear();
    _order.clear();
    _ids.clear();
    _spawns.clear();
    _created.clear();
    _retire.clear();

    _epoch = generation;
    // Clone ids start far above the scene's, and the numbering restarts with every Begin.
    _next = FIRST_CLONE_ID;
    _sceneName = sceneName;
    _peer = peer;

    std::vector<Transform*> all;
    for (GameObject* root : roots) ListTransforms(root->transform(), all);
    // Scene ids run on across the roots: root A with child B, then root C, get 1, 2 and 3. The
    // last id is therefore also the scene's transform count.
    int32_t id = 0;
    for (Transform* t : all) Add(++id, t);
    _sceneCount = id;
    _begun = true;

    if (peer)
        for (GameObject* root : roots) Freeze(root);
}

void LanWorld::Spawned(Object* source, Object* clone) {
    if (_peer || !_begun) return;
    GameObject* from = GameObjectOf(source);
    GameObject* made = GameObjectOf(clone);
    if (from == nullptr || made == nullptr) return;

    Spawn s;
    // A source is looked up in the catalogue first, then among the numbered transforms, which
    // include earlier clones. The two number ranges overlap, so sceneSource records which one the
    // number belongs to: 5 can be catalogue entry 5 or transform 5.
    const int32_t catalogue = _assets ? _assets->Id(from) : -1;
    if (catalogue >= 0) {
        s.source = catalogue;
    } else if (int32_t id = IdOf(from->transform()); id != 0) {
        s.source = id;
        s.sceneSource = true;
    } else {
        // A source found in neither place cannot be named to the joiner, so its clone gets no ids
        // and no spawn entry.
        _lastError = "未登记的生成资源：" + from->name();
        Debug::LogError(_lastError);
        return;
    }

    std::vector<Transform*> listed;
    ListTransforms(from->transform(), listed);
    const int64_t count = static_cast<int64_t>(listed.size());
    // The sum is made in 64 bits, because in 32 bits it could overflow before the comparison.
    if (static_cast<int64_t>(_next) + count > std::numeric_limits<int32_t>::max()) {
        _lastError = "Replicated ids exhausted";
        Debug::LogError(_lastError);
        return;
    }
    // Reserves one id per source transform, even where the clone lacks a counterpart. With _next
    // at 1000000 and five transforms, the clone owns 1000000 to 1000004 and _next becomes 1000005.
    s.first = _next;
    s.count = static_cast<int32_t>(count);
    _next += s.count;

    // The clone's transform at the same place in its hierarchy as each listed one.
    Transform* sourceRoot = from->transform();
    std::vector<int> path;
    // Ids follow the source's listing, not the clone's, whose children may differ by now. The path
    // is gathered upwards and walked backwards: for child 1 of the root's child 2 it holds 1, 2,
    // and the walk takes GetChild(2), then GetChild(1). A place the clone does not have leaves its
    // id without a node.
    for (int32_t i = 0; i < s.count; ++i) {
        path.clear();
        for (Transform* t = listed[static_cast<size_t>(i)]; t != sourceRoot; t = t->parent())
            path.push_back(t->GetSiblingIndex());
        Transform* at = made->transform();
        for (auto it = path.rbegin(); it != path.rend() && at != nullptr; ++it)
            at = *it < at->childCount() ? at->GetChild(*it) : nullptr;
        // A transform that already has an id keeps it, so no transform is entered twice.
        if (at != nullptr && _ids.find(at) == _ids.end()) Add(s.first + i, at);
    }
    _spawns.push_back(s);
}

// Works in place and cannot be undone, as behaviours are destroyed rather than disabled. Particle
// systems are left alone here.
void LanWorld::Freeze(GameObject* root) {
    if (root == nullptr) return;
    for (auto* e : root->GetComponentsInChildren<EventSystem>(true)) e->SetEnabled(false);
    for (auto* m : root->GetComponentsInChildren<BaseInputModule>(true)) m->SetEnabled(false);
    for (auto* b : root->GetComponentsInChildren<ScriptBehaviour>(true)) {
        // Event systems and input modules were disabled above and stay as components; types that
        // only present, by themselves or through a base, are kept as well.
        if (dynamic_cast<EventSystem*>(b) || dynamic_cast<BaseInputModule*>(b) || PresentsOnly(&b->GetType())) continue;
        // Pending invokes and coroutines are stopped first so that none outlives the behaviour.
        b->CancelInvoke();
        b->StopAllCoroutines();
        Object::DestroyImmediate(b);
    }
    for (auto* s : root->GetComponentsInChildren<Selectable>(true)) s->SetInteractable(false);
    for (auto* g : root->GetComponentsInChildren<Graphic>(true)) g->SetRaycastTarget(false);
    // A kinematic body without interpolation no longer moves its own transform, which leaves the
    // pose to the packets.
    for (auto* r : root->GetComponentsInChildren<Rigidbody>(true)) {
        r->SetInterpolation(RigidbodyInterpolation::None);
        r->SetIsKinematic(true);
        r->SetDetectCollisions(false);
    }
    for (auto* c : root->GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
    // A running animator would overwrite the mirrored poses every frame.
    for (auto* a : root->GetComponentsInChildren<Animator>(true)) a->SetEnabled(false);
    for (auto* a : root->GetComponentsInChildren<Animation>(true)) {
        a->Stop();
        a->SetEnabled(false);
    }
    for (auto* s : root->GetComponentsInChildren<AudioSource>(true)) {
        s->Stop();
        s->SetEnabled(false);
    }
}

// Capture compares these bytes to detect change, so equal state must always give equal bytes. A
// destroyed transform shrinks to its id and false, which differs from its living record and so
// gets sent.
void LanWorld::WriteNode(LanWriter& w, const Node& n) {
    w.WriteInt32(n.id);
    Transform* t = n.t.Get();
    w.WriteBool(t != nullptr);
    if (t == nullptr) return;
    // Parent 0 means a root or a parent without an id. The joiner could not resolve local values
    // against such a parent, so world values are written instead.
    const int32_t parent = t->parent() ? IdOf(t->parent()) : 0;
    w.WriteInt32(parent);
    if (parent != 0) {
        WriteV3(w, t->localPosition());
        WriteQ(w, t->localRotation());
        WriteV3(w, t->localScale());
    } else {
        WriteV3(w, t->position());
        WriteQ(w, t->rotation());
        WriteV3(w, t->lossyScale());
    }
    w.WriteBool(t->gameObject()->activeSelf());

    Renderer* renderer = n.renderer.Get();
    SpriteRenderer* sprite = n.sprite.Get();
    CanvasGroup* group = n.group.Get();
    Text* text = n.text.Get();
    Camera* camera = n.camera.Get();
    ParticleSystem* particles = n.particles.Get();
    LineRenderer* line = n.line.Get();
    SpriteMask* mask = n.mask.Get();
    Graphic* graphic = n.graphic.Get();
    // The flags tell a reader which blocks follow; a renderer with a sprite and nothing else gives
    // 0x003. A new block needs its bit here and its data at the matching place below.
    uint16_t flags = 0;
    if (renderer) flags |= BlockRenderer;
    if (sprite) flags |= BlockSprite;
    if (group) flags |= BlockGroup;
    if (text) flags |= BlockText;
    if (camera) flags |= BlockCamera;
    if (particles) flags |= BlockParticles;
    if (line) flags |= BlockLine;
    if (mask) flags |= BlockMask;
    if (n.rectTransform.Get()) flags |= BlockRect;
    if (graphic) flags |= BlockGraphic;
    w.WriteUInt16(flags);

    if (renderer) {
        w.WriteBool(renderer->enabled());
        w.WriteInt32(renderer->sortingLayerID());
        w.WriteInt32(renderer->sortingOrder());
        Material* m = renderer->sharedMaterial();
        w.WriteInt32(_assets ? _assets->MaterialId(m) : -1);
        // The bool announces seven more floats. Only _Darkness is tested, so a material that has
        // it must have the three light properties too.
        const bool darkness = m != nullptr && m->HasProperty("_Darkness");
        w.WriteBool(darkness);
        if (darkness) {
            w.WriteFloat(m->GetFloat("_Darkness"));
            w.WriteFloat(m->GetFloat("_LightRadius"));
            w.WriteFloat(m->GetFloat("_LightRotation"));
            WriteV4(w, m->GetVector("_LightPosition"));
        }
    }
    if (sprite) {
        w.WriteInt32(_assets ? _assets->Id(sprite->sprite()) : -1);
        WriteC(w, sprite->color());
        w.WriteBool(sprite->flipX());
        w.WriteBool(sprite->flipY());
        w.WriteByte(static_cast<uint8_t>(sprite->drawMode()));
        WriteV2(w, sprite->size());
        w.WriteByte(static_cast<uint8_t>(sprite->maskInteraction()));
    }
    if (group) w.WriteFloat(group->alpha());
    if (text) {
        w.WriteString(text->text());
        WriteC(w, text->color());
        w.WriteBool(text->enabled());
        w.WriteFloat(static_cast<float>(text->fontSize()));
    }
    if (camera) {
        w.WriteBool(camera->enabled());
        w.WriteBool(camera->orthographic());
        w.WriteFloat(camera->orthographicSize());
        w.WriteFloat(camera->fieldOfView());
        WriteC(w, camera->backgroundColor());
        w.WriteInt32(camera->cullingMask());
        w.WriteByte(static_cast<uint8_t>(camera->clearFlags()));
        w.WriteFloat(camera->nearClipPlane());
        w.WriteFloat(camera->farClipPlane());
    }
    if (particles) {
        w.WriteBool(particles->isPlaying());
        w.WriteBool(particles->isPaused());
        // The time advances during play, so a playing system soon differs from its keyframe record
        // and travels in the frames that follow.
        w.WriteFloat(particles->time());
        w.WriteUInt32(particles->randomSeed());
    }
    if (line) {
        // A line of 600 points is cut to its first 512.
        const int count = std::min(line->positionCount(), MAX_LINE_POINTS);
        w.WriteInt32(count);
        w.WriteBool(line->useWorldSpace());
        for (int i = 0; i < count; ++i) WriteV3(w, line->GetPosition(i));
    }
    if (mask) {
        w.WriteBool(mask->enabled());
        w.WriteInt32(_assets ? _assets->Id(mask->sprite()) : -1);
        w.WriteFloat(mask->alphaCutoff());
    }
    if (RectTransform* r = n.rectTransform.Get()) {
        WriteV2(w, r->anchorMin());
        WriteV2(w, r->anchorMax());
        WriteV2(w, r->pivot());
        WriteV2(w, r->sizeDelta());
        WriteV2(w, r->anchoredPosition());
    }
    if (graphic) {
        WriteC(w, graphic->color());
        w.WriteBool(graphic->enabled());
        // Image data travels inside the graphic block behind a flag of its own, as a graphic need
        // not be an image.
        Image* image = n.image.Get();
        w.WriteBool(image != nullptr);
        if (image) {
            w.WriteInt32(_assets ? _assets->Id(image->sprite()) : -1);
            w.WriteFloat(image->fillAmount());
        }
    }
}

void LanWorld::WriteSounds(LanWriter& w, double now) {
    // The search through all audio sources runs at most once per 0.1 s, so a new source may be
    // missed for that long. In between, destroyed candidates yield null and are skipped.
    if (now >= _nextAudioScan) {
        _audioCandidates.clear();
        for (AudioSource* s : Object::FindObjectsByType<AudioSource>(true)) _audioCandidates.emplace_back(s);
        _nextAudioScan = now + AUDIO_SCAN_PERIOD;
    }
    auto counts = [&](AudioSource* s) {
        return s != nullptr && s->enabled() && s->isPlaying() && s->clip() != nullptr && _assets &&
               _assets->Id(s->clip()) >= 0;
    };
    // The count precedes the records, hence two passes with the same test. Of 200 matching sources
    // the first 128 are written, and the second pass stops at that number.
    int32_t count = 0;
    for (auto& c : _audioCandidates)
        if (count < MAX_SOUNDS && counts(c.Get())) ++count;
    w.WriteInt32(count);
    int32_t written = 0;
    for (auto& c : _audioCandidates) {
        if (written == count) break;
        AudioSource* s = c.Get();
        if (!counts(s)) continue;
        // The instance id tells apart two sources that play the same clip.
        w.WriteInt32(s->GetInstanceID());
        w.WriteInt32(_assets->Id(s->clip()));
        w.WriteFloat(s->time());
        w.WriteFloat(s->volume());
        w.WriteFloat(s->pitch());
        w.WriteBool(s->loop());
        w.WriteFloat(s->spatialBlend());
        WriteV3(w, s->transform()->position());
        const AudioMixerGroup* group = s->outputAudioMixerGroup();
        // 1 marks a mixer group with "music" in its name, in any letter case; 2 marks any other
        // group or none.
        w.WriteByte(group != nullptr && ContainsMusic(group->name()) ? 1 : 2);
        ++written;
    }
}

void LanWorld::PruneDeadClones() {
    // A clone whose transforms are all gone leaves the tables; the next
    // keyframe no longer lists it, and the joiner drops its copy.
    auto dead = [&](const Spawn& s) {
        // One living transform keeps the whole clone, and its dead nodes go on writing short
        // records. A spawn for which no id has a node counts as dead.
        for (int32_t i = 0; i < s.count; ++i) {
            const Node* n = Find(s.first + i);
            if (n != nullptr && n->t.Get() != nullptr) return false;
        }
        return true;
    };
    // Holds addresses of nodes that are freed below. They are only compared when _order is
    // filtered, never dereferenced, and _order must be filtered before anything walks it again.
    std::unordered_set<const Node*> removed;
    for (auto it = _spawns.begin(); it != _spawns.end();) {
        if (!dead(*it)) {
            ++it;
            continue;
        }
        for (int32_t i = 0; i < it->count; ++i) {
            _baseline.erase(it->first + i);
            _moving.erase(it->first + i);
            if (auto n = _nodes.find(it->first + i); n != _nodes.end()) {
                removed.insert(n->second.get());
                _nodes.erase(n);
            }
        }
        it = _spawns.erase(it);
    }
    if (!removed.empty()) std::erase_if(_order, [&](const Node* n) { return removed.contains(n); });
}

LanPacket LanWorld::Capture(bool started, bool ended, bool paused, int32_t failures) {
    if (_captureFailed) return {};
    const auto began = std::chrono::steady_clock::now();
    const double now = _clock();

    // Forget the addresses of destroyed transforms before they can be reused.
    for (Node* n : _order)
        if (n->key != nullptr && n->t.Get() == nullptr) {
            // The entry goes only while it still names this node. Clearing the key then makes this
            // a one-time step per node.
            auto it = _ids.find(n->key);
            if (it != _ids.end() && it->second == n->id) _ids.erase(it);
            n->key = nullptr;
        }
    // Must come before the keyframe decision: with three spawns in the last keyframe and one now
    // dead, 2 differs from 3 and forces the keyframe that tells the joiner.
    PruneDeadClones();

    const bool keyframe =
        _baseline.empty() || now >= _nextKeyTime || static_cast<int32_t>(_spawns.size()) != _lastSpawnCount;
    if (keyframe) {
        // Frames carry the version of the keyframe they build on, which ties each to its baseline.
        ++_keyVersion;
        _nextKeyTime = now + KEYFRAME_PERIOD;
        _lastSpawnCount = static_cast<int32_t>(_spawns.size());
        _baseline.clear();
        _moving.clear();
    }

    LanPacket body;
    LanWriter w(body);
    w.WriteInt32(_epoch);
    w.WriteString(_sceneName);
    w.WriteInt32(_sceneCount);
    w.WriteBool(started);
    w.WriteBool(ended);
    w.WriteBool(paused);
    w.WriteInt32(failures);
    // In a frame, 0 means that the spawns are not listed, not that there are none.
    w.WriteInt32(keyframe ? static_cast<int32_t>(_spawns.size()) : 0);
    if (keyframe)
        for (const Spawn& s : _spawns) {
            w.WriteInt32(s.first);
            w.WriteInt32(s.source);
            w.WriteBool(s.sceneSource);
            w.WriteInt32(s.count);
        }
    const size_t countAt = body.size();
    // Holds the place of the node count, which is known only after the loop.
    w.WriteInt32(0);
    int32_t written = 0;
    for (Node* n : _order) {
        _nodeMemory.clear();
        LanWriter nw(_nodeMemory);
        WriteNode(nw, *n);
        if (keyframe) {
            _baseline[n->id] = _nodeMemory;
        } else if (!_moving.contains(n->id)) {
            // Once a node differs it is sent in full until the next keyframe, even if it returns
            // to its old state. If x goes 0, 5, 0, the last 0 must still be sent, or the joiner
            // would stay at 5. A node without a baseline counts as changed.
            auto base = _baseline.find(n->id);
            if (base == _baseline.end() || base->second != _nodeMemory) _moving.insert(n->id);
        }
        if (keyframe || _moving.contains(n->id)) {
            w.WriteBytes(_nodeMemory);
            ++written;
        }
    }
    // Patches the count in, lowest byte first: 300 becomes 44, 1, 0, 0. This has to match the way
    // WriteInt32 lays out its bytes.
    for (int i = 0; i < 4; ++i) body[countAt + static_cast<size_t>(i)] = static_cast<uint8_t>(written >> (8 * i));
    _lastCaptureNodes = written;
    WriteSounds(w, now);
    // Set before the size checks, so after a refusal it shows the size that was too large, while
    // the packet size and duration keep their earlier values.
    _lastBodyBytes = body.size();

    LanPacket packet;
    try {
        // This limit is for the uncompressed body and the later one for the finished packet; a
        // size exactly at either limit passes.
        if (body.size() > BODY_BUDGET) throw InvalidDataException("World state exceeds budget");
        // The header stays uncompressed, so generation, scene and key version can be read without
        // inflating the body.
        LanWriter h(packet);
        h.WriteByte(keyframe ? KEYFRAME : FRAME);
        h.WriteInt32(_epoch);
        h.WriteString(_sceneName);
        h.WriteInt32(_keyVersion);
        h.WriteDouble(now);
        RawDeflate::Compress(body, packet, 1);
        if (packet.size() > CHANNEL_LIMIT) throw InvalidDataException("World packet exceeds channel limit");
    } catch (const InvalidDataException& e) {
        // Set before the rethrow, so the next call returns at the top without building the state
        // again.
        _captureFailed = true;
        Debug::LogError(std::string("World capture stopped: ") + e.what());
        throw;
    }
    _lastPacketBytes = packet.size();
    _lastCaptureMilliseconds = Milliseconds(began);
    return packet;
}

}  // namespace qm

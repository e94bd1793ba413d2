#pragma once
// The LAN world mirror. On the host it numbers the scene's transforms and the
// clones made through MobileSpawn, and captures their visible state, the
// playing sounds and the game flags into world packets (a keyframe with
// everything, or a frame with what changed since it), raw-Deflate compressed.
// On the joiner it freezes the same scene and applies those packets: clones
// are re-made, poses become interpolation targets that Render follows 0.04 s
// behind the host's clock, and sounds play through "Partner sound" players.
//
// The joiner's input is untrusted: a packet is read and checked whole before
// anything changes, so a refused packet leaves the mirror as it was.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "game/mobile/SpawnObserver.h"
#include "mobile/lan/LanCodec.h"
#include "mobile/world/LanAssets.h"

namespace qm {

class AudioSource;
class Camera;
class CanvasGroup;
class Graphic;
class Image;
class LineRenderer;
class ParticleSystem;
class RectTransform;
class Renderer;
class SpriteMask;
class SpriteRenderer;
class Text;
struct LanWorldBody;

class LanWorld : public SpawnObserver {
public:
    // Block bits of a node record, in the order the blocks follow.
    enum Block : uint16_t {
        BlockRenderer = 0x001,
        BlockSprite = 0x002,
        BlockGroup = 0x004,
        BlockText = 0x008,
        BlockCamera = 0x010,
        BlockParticles = 0x020,
        BlockLine = 0x040,
        BlockMask = 0x080,
        BlockRect = 0x100,
        BlockGraphic = 0x200,
    };
    static constexpr uint16_t ALL_BLOCKS = 0x3ff;

    static constexpr uint8_t FRAME = 4;
    static constexpr uint8_t KEYFRAME = 8;
    static constexpr int32_t FIRST_CLONE_ID = 1000000;
    static constexpr size_t BODY_BUDGET = 8388608;
    static constexpr size_t CHANNEL_LIMIT = 4194304;
    static constexpr int MAX_SPAWNS = 2048;
    static constexpr int MAX_CLONE_TRANSFORMS = 20000;
    static constexpr int MAX_NODES = 30000;
    static constexpr int MAX_LINE_POINTS = 512;
    static constexpr int MAX_SOUNDS = 128;
    static constexpr int MAX_NAME_UNITS = 80;
    static constexpr int MAX_TEXT_UNITS = 16384;
    static constexpr double KEYFRAME_PERIOD = 1.0;
    static constexpr double CAPTURE_PERIOD = 0.033333335;
    static constexpr double AUDIO_SCAN_PERIOD = 0.1;
    static constexpr double RENDER_DELAY = 0.04;
    static constexpr double MAX_EXTRAPOLATION = 0.1;

    struct Node {
        int32_t id = 0;
        Ref<Transform> t;
        const Transform* key = nullptr;  // the address t had, the key in ids
        bool rect = false;  // the object has a UI rectangle transform
        Ref<RectTransform> rectTransform;
        Ref<Renderer> renderer;
        Ref<SpriteRenderer> sprite;
        Ref<Graphic> graphic;
        Ref<Image> image;
        Ref<CanvasGroup> group;
        Ref<Text> text;
        Ref<Camera> camera;
        Ref<ParticleSystem> particles;
        Ref<LineRenderer> line;
        Ref<SpriteMask> mask;

        // Joiner state.
        bool hasPose = false, particleReady = false, smooth = false, lineSmooth = false;
        std::vector<Vector3> previousLine, targetLine, renderLine;
        Vector3 previousPosition, targetPosition, previousScale = Vector3::one, targetScale = Vector3::one;
        Quaternion previousRotation = Quaternion::identity, targetRotation = Quaternion::identity;
        double previousTime = 0, targetTime = 0;
        MaterialPropertyBlock properties;
    };

    struct Spawn {
        int32_t first = 0;
        int32_t source = 0;
        bool sceneSource = false;
        int32_t count = 0;
    };

    explicit LanWorld(LanAssets* assets);
    ~LanWorld() override;
    LanWorld(const LanWorld&) = delete;
    LanWorld& operator=(const LanWorld&) = delete;

    // Starts a scene: numbers its transforms; with peer set, freezes it and
    // mirrors the host of that generation.
    void Begin(Scene scene, bool peer, int32_t generation);
    // The same for the given root objects, in order, under the given scene name.
    void Begin(const std::vector<GameObject*>& roots, const std::string& sceneName, bool peer, int32_t generation);
    void Spawned(Object* source, Object* clone) override;
    void ForceKeyframe() { _nextKeyTime = -std::numeric_limits<double>::infinity(); }
    // Host: one world packet. Throws InvalidDataException once when the state
    // cannot be sent (over budget, or over the channel's payload limit after
    // compression) and logs it; after that it returns empty packets until the
    // next Begin.
    LanPacket Capture(bool started, bool ended, bool paused, int32_t failures);
    bool Streaming() const { return !_captureFailed; }
    void Dispose();

    // Joiner. ReadHeader checks a packet's header; Apply applies a packet
    // (arrival NaN: now) or throws InvalidDataException with nothing changed;
    // Render interpolates.
    static void ReadHeader(std::span<const uint8_t> packet, int32_t& generation, std::string& sceneName);
    void Apply(std::span<const uint8_t> packet, Transform* audioParent,
               double arrival = std::numeric_limits<double>::quiet_NaN());
    void Render(double now);
    // Makes a hierarchy inert: game behaviours go, presentation stays.
    static void Freeze(GameObject* root);

    bool Peer() const { return _peer; }
    bool Started() const { return _started; }
    bool Ended() const { return _ended; }
    bool Paused() const { return _paused; }
    int32_t Failures() const { return _failures; }
    const std::string& LastError() const { return _lastError; }
    int LastCaptureNodes() const { return _lastCaptureNodes; }
    size_t LastPacketBytes() const { return _lastPacketBytes; }
    double LastCaptureMilliseconds() const { return _lastCaptureMilliseconds; }
    int AppliedNodes() const { return _appliedNodes; }
    int ParticleRestarts() const { return _particleRestarts; }
    double LastApplyMilliseconds() const { return _lastApplyMilliseconds; }
    size_t LastBodyBytes() const { return _lastBodyBytes; }

    // Realtime since start in seconds; tests drive their own clock.
    void SetClock(std::function<double()> clock) { _clock = std::move(clock); }
    double Now() const { return _clock(); }

    // Inspection.
    const Node* Find(int32_t id) const;
    int32_t IdOf(const Transform* t) const;
    int32_t SceneCount() const { return _sceneCount; }
    int32_t KeyVersion() const { return _keyVersion; }
    int32_t AppliedKey() const { return _appliedKey; }
    const std::vector<Spawn>& Spawns() const { return _spawns; }
    size_t NodeCount() const { return _nodes.size(); }
    size_t SoundPlayerCount() const;
    AudioSource* SoundPlayer(int32_t sourceId) const;

private:
    Node& Add(int32_t id, Transform* t);
    static GameObject* GameObjectOf(Object* o);
    static void ListTransforms(Transform* root, std::vector<Transform*>& out);
    void WriteNode(LanWriter& w, const Node& n);
    void WriteSounds(LanWriter& w, double now);
    void PruneDeadClones();
    void ClearAudio();

    void Check(const LanWorldBody& body) const;
    void ApplyBody(LanWorldBody& body, Transform* audioParent);
    void ReceivePose(Node& n, const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                     double hostClock, bool snap);
    void ApplyParticles(Node& n, bool playing, bool paused, float time, uint32_t seed);

    std::unordered_map<int32_t, std::unique_ptr<Node>> _nodes;
    std::vector<Node*> _order;  // nodes in the order their ids were given
    std::unordered_map<const Transform*, int32_t> _ids;
    std::vector<Spawn> _spawns;
    std::unordered_set<int32_t> _created;
    std::vector<Ref<GameObject>> _retire;
    Ref<LanAssets> _assets;
    std::unordered_map<int32_t, Ref<AudioSource>> _remoteAudio;
    std::unordered_map<int32_t, std::vector<uint8_t>> _baseline;
    std::unordered_set<int32_t> _moving;
    std::vector<uint8_t> _nodeMemory;
    std::vector<Ref<AudioSource>> _audioCandidates;
    double _nextAudioScan = 0;
    double _nextKeyTime = 0;
    double _lastArrival = -1;
    double _latestServerTime = 0;
    int32_t _keyVersion = 0;
    int32_t _appliedKey = 0;
    bool _keyApplied = false;
    bool _begun = false;
    int32_t _lastSpawnCount = -1;
    int32_t _next = FIRST_CLONE_ID;
    int32_t _sceneCount = 0;
    int32_t _epoch = 0;
    std::string _sceneName;
    bool _peer = false, _started = false, _ended = false, _paused = false;
    int32_t _failures = 0;
    bool _captureFailed = false;
    std::string _lastError;
    int _lastCaptureNodes = 0;
    size_t _lastPacketBytes = 0, _lastBodyBytes = 0;
    double _lastCaptureMilliseconds = 0;
    int _appliedNodes = 0;
    int _particleRestarts = 0;
    double _lastApplyMilliseconds = 0;
    std::function<double()> _clock;
};

}  // namespace qm

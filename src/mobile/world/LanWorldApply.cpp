// The joiner's side of the world mirror: reading, checking and applying world
// packets, and interpolating between them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "engine/audio/AudioSource.h"
#include "engine/base/Exceptions.h"
#include "engine/core/Instantiate.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/RawDeflate.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "mobile/lan/LanErrors.h"
#include "mobile/world/LanWorld.h"

namespace qm {

namespace {

// Largest absolute value F lets through. It keeps later arithmetic finite: even a squared distance
// between two extreme positions is about 1.2e15, far below the float limit near 3.4e38.
constexpr float MAX_MAGNITUDE = 1e7f;
constexpr double MAX_CLOCK = 1e9;
// Seconds the host clock may run ahead of locally elapsed time between two applied packets before
// Apply refuses the newer one.
constexpr double CLOCK_SLACK = 5.0;
// Compared with squared distances, so it corresponds to a movement of about 0.00001 units.
constexpr float NEAR_EQUAL = 9.9999994e-11f;

[[noreturn]] void Fail(const std::string& message) { throw InvalidDataException(message); }

// Fields of the body that are floats pass through here, because a later std::clamp would not catch
// a NaN: its comparisons are false and the NaN comes out unchanged.
float F(LanReader& r) {
    const float v = r.ReadFloat();
    if (!std::isfinite(v) || std::fabs(v) > MAX_MAGNITUDE) Fail("Non-finite state");
    return v;
}
Vector2 V2(LanReader& r) {
    const float x = F(r);
    return {x, F(r)};
}
Vector3 V3(LanReader& r) {
    const float x = F(r);
    const float y = F(r);
    return {x, y, F(r)};
}
Vector4 V4(LanReader& r) {
    const float x = F(r);
    const float y = F(r);
    const float z = F(r);
    return {x, y, z, F(r)};
}
// A unit quaternion; one of (near) zero length stands for no rotation.
Quaternion Q(LanReader& r) {
    // Divides by the length so that (0, 0, 0, 2) becomes (0, 0, 0, 1). Render relies on unit
    // length when it compares the dot product of two rotations with a limit just below 1.
    Vector4 v = V4(r);
    const double len = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z + double(v.w) * v.w);
    if (!(len > 1e-6)) return Quaternion::identity;
    return Quaternion(float(v.x / len), float(v.y / len), float(v.z / len), float(v.w / len));
}
// Reads through V4 first because the arguments of a constructor call in parentheses have no fixed
// order of evaluation; four F(r) calls there could mix up the channels.
Color C(LanReader& r) {
    Vector4 v = V4(r);
    return Color(v.x, v.y, v.z, v.w);
}
// Refuses a bad count before the caller sizes a vector with it, so a negative number never turns
// into a huge size_t.
int32_t Count(LanReader& r, int32_t largest) {
    const int32_t n = r.ReadInt32();
    if (n < 0 || n > largest) Fail("Count outside limits");
    return n;
}
// Both ends are allowed values. Sprite modes and camera clear flags read this way are later cast
// straight to engine enums, so this is their only range check.
uint8_t Enumeration(LanReader& r, uint8_t lowest, uint8_t highest) {
    const uint8_t b = r.ReadByte();
    if (b < lowest || b > highest) Fail("Enumeration value outside range");
    return b;
}

// UTF-16 code units of valid UTF-8 text: two for a character beyond U+FFFF.
size_t Utf16Units(const std::string& utf8) {
    size_t units = 0;
    for (unsigned char c : utf8) {
        // Continuation bytes (10xxxxxx) belong to a character already counted by its lead byte. A
        // two-byte "é" counts as 1 unit; a four-byte character has a lead byte of 0xF0 or more and
        // counts as 2.
        if ((c & 0xC0) == 0x80) continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::string Text(LanReader& r, size_t largestUnits, const char* failure) {
    // Three UTF-8 bytes at most per UTF-16 unit.
    std::string s;
    try {
        s = r.ReadString();
    } catch (const InvalidDataException&) {
        Fail("Malformed string length");
    }
    // The byte bound is tested first, so an overlong string is refused without being scanned. The
    // exact unit count then decides, since plain ASCII could pass the byte bound at three times
    // the permitted length.
    if (s.size() > largestUnits * 3 || Utf16Units(s) > largestUnits) Fail(failure);
    return s;
}

// The uncompressed front of a packet. In a keyframe, key is that keyframe's own number; in a frame
// it names the keyframe the frame builds on. bodyAt is the offset where the deflated body starts.
struct Header {
    uint8_t type = 0;
    int32_t epoch = 0;
    std::string scene;
    int32_t key = 0;
    double clock = 0;
    size_t bodyAt = 0;
};

Header ReadInfo(std::span<const uint8_t> packet) {
    // The size test must come first, as it guards the read of packet[0]. Type, epoch, key and
    // clock alone take 1 + 4 + 4 + 8 = 17 bytes, before the scene name and the body.
    if (packet.size() <= 18 || (packet[0] != LanWorld::FRAME && packet[0] != LanWorld::KEYFRAME))
        Fail("Invalid snapshot");
    Header h;
    LanReader r(packet);
    try {
        h.type = r.ReadByte();
        h.epoch = r.ReadInt32();
        h.scene = Text(r, LanWorld::MAX_NAME_UNITS, "Invalid scene name");
        h.key = r.ReadInt32();
        h.clock = r.ReadDouble();
    } catch (const EndOfStreamException&) {
        Fail("Snapshot header ends early");
    }
    // Kept apart from the range test below, which a NaN would pass because both of its comparisons
    // would be false.
    if (!std::isfinite(h.clock)) Fail("Invalid clock");
    if (h.clock < 0 || h.clock > MAX_CLOCK) Fail("Invalid clock");
    h.bodyAt = r.Position();
    return h;
}

}  // namespace

// A packet body decoded in full but not yet applied. Holding it apart from the mirror lets Check
// refuse the whole packet before a single object is touched.
struct LanWorldBody {
    // One node's state. For a record that is not alive only id counts, and each group of fields
    // below flags is filled only when its block bit is set; otherwise the defaults stay and must
    // not be applied.
    struct Record {
        int32_t id = 0;
        bool alive = false;
        int32_t parent = 0;
        Vector3 position, scale;
        Quaternion rotation;
        bool active = false;
        uint16_t flags = 0;
        // renderer
        bool rEnabled = false;
        int32_t sortingLayer = 0, sortingOrder = 0, material = -1;
        bool darkness = false;
        float dark = 0, lightRadius = 0, lightRotation = 0;
        Vector4 lightPosition;
        // sprite
        int32_t spriteId = -1;
        Color spriteColor;
        bool flipX = false, flipY = false;
        uint8_t drawMode = 0, maskInteraction = 0;
        Vector2 size;
        // group
        float alpha = 1;
        // text
        std::string text;
        Color textColor;
        bool textEnabled = false;
        float fontSize = 14;
        // camera
        bool cEnabled = false, orthographic = false;
        float orthographicSize = 5, fieldOfView = 60, nearClip = 0.3f, farClip = 1000;
        Color background;
        int32_t cullingMask = -1;
        uint8_t clearFlags = 2;
        // particles
        bool playing = false, pausedParticles = false;
        float particleTime = 0;
        uint32_t seed = 0;
        // line
        bool worldSpace = true;
        std::vector<Vector3> points;
        // mask
        bool mEnabled = false;
        int32_t maskSprite = -1;
        float alphaCutoff = 0.2f;
        // rect
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        // graphic
        Color graphicColor;
        bool gEnabled = false, hasImage = false;
        int32_t imageSprite = -1;
        float fill = 1;
    };
    struct Sound {
        int32_t source = 0, clip = -1;
        float time = 0, volume = 1, pitch = 1, spatialBlend = 0;
        bool loop = false;
        Vector3 position;
        // 1 scales the sound by the MusicVolume preference, 2 by SFXVolume.
        uint8_t group = 2;
    };

    Header header;
    int32_t epoch = 0;
    std::string scene;
    int32_t sceneCount = 0;
    bool started = false, ended = false, paused = false;
    int32_t failures = 0;
    std::vector<LanWorld::Spawn> spawns;
    std::vector<Record> nodes;
    std::vector<Sound> sounds;
};

namespace {

// The order of reads is the wire format, so a field can be moved or added only together with the
// writing side.
void ReadRecord(LanReader& r, LanWorldBody::Record& n) {
    n.id = r.ReadInt32();
    n.alive = r.ReadBool();
    // A dead record ends here, after a 4-byte id and a 1-byte flag. Those 5 bytes are the least a
    // record can take, which ReadBody uses to test the node count.
    if (!n.alive) return;
    n.parent = r.ReadInt32();
    n.position = V3(r);
    n.rotation = Q(r);
    n.scale = V3(r);
    n.active = r.ReadBool();
    n.flags = r.ReadUInt16();
    // The length of an unknown block cannot be known, so skipping it is impossible and everything
    // after it would be read from the wrong place.
    if ((n.flags & ~LanWorld::ALL_BLOCKS) != 0) Fail("Unknown replicated component");
    if (n.flags & LanWorld::BlockRenderer) {
        n.rEnabled = r.ReadBool();
        n.sortingLayer = r.ReadInt32();
        n.sortingOrder = r.ReadInt32();
        n.material = r.ReadInt32();
        n.darkness = r.ReadBool();
        if (n.darkness) {
            n.dark = F(r);
            n.lightRadius = F(r);
            n.lightRotation = F(r);
            n.lightPosition = V4(r);
        }
    }
    if (n.flags & LanWorld::BlockSprite) {
        n.spriteId = r.ReadInt32();
        n.spriteColor = C(r);
        n.flipX = r.ReadBool();
        n.flipY = r.ReadBool();
        n.drawMode = Enumeration(r, 0, 2);
        n.size = V2(r);
        // Out-of-range sizes are pulled to the nearest limit instead of failing the packet, as
        // with the other clamped values in this function.
        n.size = {std::clamp(n.size.x, 0.0f, 10000.0f), std::clamp(n.size.y, 0.0f, 10000.0f)};
        n.maskInteraction = Enumeration(r, 0, 2);
    }
    if (n.flags & LanWorld::BlockGroup) n.alpha = std::clamp(F(r), 0.0f, 1.0f);
    if (n.flags & LanWorld::BlockText) {
        n.text = Text(r, LanWorld::MAX_TEXT_UNITS, "Text outside limits");
        n.textColor = C(r);
        n.textEnabled = r.ReadBool();
        n.fontSize = std::clamp(F(r), 1.0f, 500.0f);
    }
    if (n.flags & LanWorld::BlockCamera) {
        n.cEnabled = r.ReadBool();
        n.orthographic = r.ReadBool();
        n.orthographicSize = std::clamp(F(r), 0.01f, 100000.0f);
        n.fieldOfView = std::clamp(F(r), 1.0f, 179.0f);
        n.background = C(r);
        n.cullingMask = r.ReadInt32();
        n.clearFlags = Enumeration(r, 1, 4);
        n.nearClip = std::clamp(F(r), 0.01f, 100000.0f);
        // Depends on nearClip having been read and clamped already. With near at 0.3, a far value
        // of 0.1 becomes 0.31, so the far plane stays beyond the near one.
        n.farClip = std::clamp(F(r), n.nearClip + 0.01f, 1000000.0f);
    }
    if (n.flags & LanWorld::BlockParticles) {
        n.playing = r.ReadBool();
        n.pausedParticles = r.ReadBool();
        n.particleTime = F(r);
        n.seed = r.ReadUInt32();
    }
    if (n.flags & LanWorld::BlockLine) {
        const int32_t count = Count(r, LanWorld::MAX_LINE_POINTS);
        n.worldSpace = r.ReadBool();
        // A point is three 4-byte floats, so 100 points need 1200 bytes. Testing this before the
        // resize avoids allocating for points the packet does not hold; ReadBody turns the
        // exception into its own failure.
        if (r.Remaining() < static_cast<size_t>(count) * 12) throw EndOfStreamException();
        n.points.resize(static_cast<size_t>(count));
        for (auto& p : n.points) p = V3(r);
    }
    if (n.flags & LanWorld::BlockMask) {
        n.mEnabled = r.ReadBool();
        n.maskSprite = r.ReadInt32();
        n.alphaCutoff = std::clamp(F(r), 0.0f, 1.0f);
    }
    if (n.flags & LanWorld::BlockRect) {
        n.anchorMin = V2(r);
        n.anchorMax = V2(r);
        n.pivot = V2(r);
        n.sizeDelta = V2(r);
        n.anchoredPosition = V2(r);
    }
    if (n.flags & LanWorld::BlockGraphic) {
        n.graphicColor = C(r);
        n.gEnabled = r.ReadBool();
        n.hasImage = r.ReadBool();
        if (n.hasImage) {
            n.imageSprite = r.ReadInt32();
            n.fill = std::clamp(F(r), 0.0f, 1.0f);
        }
    }
}

LanWorldBody ReadBody(const Header& h, std::span<const uint8_t> packet) {
    LanWorldBody b;
    b.header = h;
    // Stands outside the try block, so errors thrown by the decompressor reach the caller as they
    // are and are not reported as a state that ends early.
    std::vector<uint8_t> data = RawDeflate::Decompress(packet.subspan(h.bodyAt), LanWorld::BODY_BUDGET);
    LanReader r(data);
    try {
        b.epoch = r.ReadInt32();
        b.scene = Text(r, LanWorld::MAX_NAME_UNITS, "Invalid scene name");
        b.sceneCount = r.ReadInt32();
        b.started = r.ReadBool();
        b.ended = r.ReadBool();
        b.paused = r.ReadBool();
        b.failures = r.ReadInt32();
        const int32_t spawns = Count(r, LanWorld::MAX_SPAWNS);
        // A spawn is 4 + 4 + 1 + 4 = 13 bytes, so the count can be compared with the bytes left
        // before memory is taken for it.
        if (r.Remaining() < static_cast<size_t>(spawns) * 13) throw EndOfStreamException();
        b.spawns.resize(static_cast<size_t>(spawns));
        for (auto& s : b.spawns) {
            s.first = r.ReadInt32();
            s.source = r.ReadInt32();
            s.sceneSource = r.ReadBool();
            s.count = r.ReadInt32();
            // At least one transform, the root, so the id range first to first + count is never
            // empty and Check can compare ranges for overlap.
            if (s.count < 1 || s.count > LanWorld::MAX_CLONE_TRANSFORMS) Fail("Count outside limits");
        }
        const int32_t nodes = Count(r, LanWorld::MAX_NODES);
        if (r.Remaining() < static_cast<size_t>(nodes) * 5) throw EndOfStreamException();
        b.nodes.resize(static_cast<size_t>(nodes));
        for (auto& n : b.nodes) ReadRecord(r, n);
        const int32_t sounds = Count(r, LanWorld::MAX_SOUNDS);
        b.sounds.resize(static_cast<size_t>(sounds));
        for (auto& s : b.sounds) {
            s.source = r.ReadInt32();
            s.clip = r.ReadInt32();
            s.time = F(r);
            s.volume = std::clamp(F(r), 0.0f, 1.0f);
            s.pitch = std::clamp(F(r), -3.0f, 3.0f);
            s.loop = r.ReadBool();
            s.spatialBlend = std::clamp(F(r), 0.0f, 1.0f);
            s.position = V3(r);
            s.group = Enumeration(r, 1, 2);
        }
    } catch (const EndOfStreamException&) {
        Fail("World state ends early");
    }
    // Leftover bytes mean that the two sides disagree about the layout, so the values read so far
    // cannot be relied on either.
    if (r.Remaining() != 0) Fail("Unexpected world-state suffix");
    return b;
}

size_t CountTransforms(const Transform* t) {
    size_t n = 1;
    for (int i = 0; i < t->childCount(); ++i) n += CountTransforms(t->GetChild(i));
    return n;
}

}  // namespace

// Reads the generation and scene name without inflating the body. A malformed header throws before
// either output is written.
void LanWorld::ReadHeader(std::span<const uint8_t> packet, int32_t& generation, std::string& sceneName) {
    Header h = ReadInfo(packet);
    generation = h.epoch;
    sceneName = h.scene;
}

// Checks a read body against the mirror without changing anything.
void LanWorld::Check(const LanWorldBody& b) const {
    // The epoch and scene name are carried both in the header and in the compressed body. They
    // must agree with each other and with the mirror, so a packet made for another scene or
    // generation is refused.
    if (b.epoch != _epoch || b.scene != _sceneName || b.header.epoch != b.epoch || b.header.scene != b.scene)
        Fail("Scene generation differs");
    if (b.sceneCount != _sceneCount) Fail("场景结构不一致，请在两台设备安装同一份 APK。");

    // A stand-in for every transform the packet may name: an existing node's
    // transform, or the template transform a new clone's id will copy.
    struct Pending {
        const Transform* from;
        int32_t parent;  // the id of its parent inside the clone; 0 for the root
    };
    std::unordered_map<int32_t, Pending> pending;
    std::map<int64_t, int64_t> ranges;  // first -> end of the new clones
    int64_t made = 0;
    // Counts only clones still to be made, since the && skips the addition for known ones. The
    // 64-bit sum cannot overflow, and the limit is tested before any hierarchy is walked.
    for (const Spawn& s : b.spawns)
        if (!_created.contains(s.first) && (made += s.count) > MAX_NODES) Fail("Count outside limits");
    // Resolves an id to a transform whose components can be inspected. For a clone not yet made
    // this is its template. The result is null both for an unknown id and for a node whose object
    // is gone.
    auto lookup = [&](int32_t id) -> const Transform* {
        if (auto it = pending.find(id); it != pending.end()) return it->second.from;
        const Node* n = Find(id);
        return n ? n->t.Get() : nullptr;
    };
    for (const Spawn& s : b.spawns) {
        // Widened to 64 bits before adding, because first + count could overflow an int32_t and
        // slip past the limit.
        if (s.first < FIRST_CLONE_ID || int64_t(s.first) + s.count > std::numeric_limits<int32_t>::max())
            Fail("Replicated id outside limits");
        if (_created.contains(s.first)) continue;
        const int64_t first = s.first, end = int64_t(s.first) + s.count;
        auto next = ranges.lower_bound(first);
        // Only the two neighbouring ranges can overlap the new one. With 100 to 110 taken (end
        // excluded), a start of 105 fails against the earlier range, and 95 with a count of 10
        // fails against the later one. A start of 90 with a count of 10 ends exactly at 100 and is
        // accepted.
        if ((next != ranges.end() && next->first < end) || (next != ranges.begin() && std::prev(next)->second > first))
            Fail("Replicated id outside limits");
        ranges[first] = end;

        const Transform* from = nullptr;
        if (s.sceneSource) {
            // The source may be a clone listed earlier in the same packet, as lookup also searches
            // pending. The order of spawns therefore matters, and ApplyBody creates them in the
            // same order.
            from = lookup(s.source);
        } else if (_assets) {
            if (GameObject* t = LanAssets::At(_assets->prefabs, s.source)) from = t->transform();
        }
        if (from == nullptr) Fail("Missing replicated prefab " + std::to_string(s.source));
        std::vector<Transform*> listed;
        ListTransforms(const_cast<Transform*>(from), listed);
        // Ids are handed out by position in this list: with first = 500 the third transform gets
        // 502. A different number of transforms would shift ids onto the wrong objects.
        if (listed.size() != static_cast<size_t>(s.count)) Fail("Replicated prefab hierarchy differs");
        std::unordered_map<const Transform*, int32_t> local;
        for (size_t i = 0; i < listed.size(); ++i) {
            const int32_t id = s.first + static_cast<int32_t>(i);
            if (_nodes.contains(id)) Fail("Replicated id outside limits");
            local[listed[i]] = id;
            // Finds the parent's id only if the parent was listed before the child. The root gets
            // 0, because its template's parent lies outside the clone.
            auto up = local.find(listed[i]->parent());
            pending[id] = {listed[i], i == 0 || up == local.end() ? 0 : up->second};
        }
    }

    // Ids declared dead so far in this packet. Records are checked in order, so a later record can
    // neither bring such an id back to life nor use it as a parent.
    std::unordered_set<int32_t> retired;
    std::unordered_map<int32_t, int32_t> parents;  // final parent of each node given a live record
    for (const auto& n : b.nodes) {
        const bool known = pending.contains(n.id) || _nodes.contains(n.id);
        if (!known) Fail("Unknown replicated object " + std::to_string(n.id));
        const Transform* t = lookup(n.id);
        if (!n.alive) {
            // A death notice for an object that is already gone is accepted and has no effect.
            if (t != nullptr) retired.insert(n.id);
            continue;
        }
        if (t == nullptr || retired.contains(n.id)) Fail("A destroyed object was reused");
        if (n.parent != 0) {
            if (retired.contains(n.parent)) Fail("A destroyed object was reused");
            if (lookup(n.parent) == nullptr) Fail("Missing replicated parent");
        }
        parents[n.id] = n.parent;
        const GameObject* go = t->gameObject();
        // A block demands its component, while a component without its block is fine. ApplyBody
        // depends on this: it uses the results of GetComponent without testing them for null.
        auto lacks = [&](uint16_t bit, bool has) {
            if ((n.flags & bit) && !has) Fail("Replicated component differs");
        };
        lacks(BlockRenderer, go->GetComponent<Renderer>() != nullptr);
        lacks(BlockSprite, go->GetComponent<SpriteRenderer>() != nullptr);
        lacks(BlockGroup, go->GetComponent<CanvasGroup>() != nullptr);
        // Written as qm::Text because the plain name would clash with the string-reading function
        // Text in this file.
        lacks(BlockText, go->GetComponent<qm::Text>() != nullptr);
        lacks(BlockCamera, go->GetComponent<Camera>() != nullptr);
        lacks(BlockParticles, go->GetComponent<ParticleSystem>() != nullptr);
        lacks(BlockLine, go->GetComponent<LineRenderer>() != nullptr);
        lacks(BlockMask, go->GetComponent<SpriteMask>() != nullptr);
        lacks(BlockRect, go->GetComponent<RectTransform>() != nullptr);
        lacks(BlockGraphic, go->GetComponent<Graphic>() != nullptr);
        if ((n.flags & BlockGraphic) && n.hasImage && go->GetComponent<Image>() == nullptr)
            Fail("Replicated image missing");
    }

    // No node may end up its own ancestor.
    auto parentOf = [&](int32_t id) -> int32_t {
        // Looks up the parent a node will have once the packet is applied: the packet's own record
        // comes first, then the template hierarchy of a new clone, then the mirror as it stands.
        if (auto it = parents.find(id); it != parents.end()) return it->second;
        if (auto it = pending.find(id); it != pending.end()) return it->second.parent;
        const Node* n = Find(id);
        const Transform* t = n ? n->t.Get() : nullptr;
        return t && t->parent() ? IdOf(t->parent()) : 0;
    };
    const size_t bound = _nodes.size() + pending.size() + 1;
    for (const auto& [id, parent] : parents) {
        int32_t at = parent;
        for (size_t steps = 0; at != 0; ++steps) {
            // The step bound catches loops that do not contain the starting node. If 7 hangs below
            // 8, and 8 and 9 are each other's parent, a walk from 7 never returns to 7 but exceeds
            // the number of known ids.
            if (at == id || steps > bound) Fail("Replicated parent cycle");
            at = parentOf(at);
        }
    }
}

void LanWorld::Apply(std::span<const uint8_t> packet, Transform* audioParent, double arrival) {
    if (!_peer || !_begun) throw InvalidOperationException("Only a begun mirror applies world packets");
    const auto began = std::chrono::steady_clock::now();
    const Header h = ReadInfo(packet);
    const bool keyframe = h.type == KEYFRAME;
    // Nothing lands before a keyframe; a frame only on the keyframe it was made against.
    if (keyframe ? (h.key < _appliedKey || h.key < 1) : (!_keyApplied || h.key != _appliedKey)) return;
    // Older packets are dropped without an error, as late delivery is no fault. An equal clock
    // passes, and ReceivePose then ignores poses it already has. A negative _lastArrival means
    // that nothing has been applied yet.
    if (_lastArrival >= 0 && h.clock < _latestServerTime) return;
    // NaN stands for a packet arriving now.
    if (std::isnan(arrival)) arrival = _clock();

    // Bounded by what the host's rates allow: one keyframe per capture at most.
    const double maxCaptures = (_lastArrival >= 0 ? h.clock - _latestServerTime : h.clock) / CAPTURE_PERIOD * 1.05 + 2;
    // If the host clock moved on by 20 capture periods, the key may rise by at most 20 * 1.05 + 2
    // = 23. The subtraction is done in doubles so that extreme keys cannot overflow.
    if (double(h.key) - double(_keyApplied ? _appliedKey : 0) > maxCaptures) Fail("Snapshot out of sequence");
    // If 2 seconds have passed here since the last packet, the host clock may have advanced by at
    // most 7. A larger jump would move _latestServerTime far ahead and make the packets that
    // follow look old.
    if (_lastArrival >= 0 && h.clock - _latestServerTime > std::max(0.0, arrival - _lastArrival) + CLOCK_SLACK)
        Fail("Snapshot out of sequence");

    // Decoding and checking both finish before any member changes. If either throws, the mirror
    // and the applied key stay as they were and a later packet can still be taken.
    LanWorldBody body = ReadBody(h, packet);
    Check(body);

    if (keyframe) {
        _appliedKey = h.key;
        _keyApplied = true;
    }
    // These two form a pair: the host clock and the local time at which it was seen. Render
    // derives the current host time from both, so they must change together.
    _latestServerTime = h.clock;
    _lastArrival = arrival;
    ApplyBody(body, audioParent);
    _lastApplyMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

// Expects a body that has passed Check. Clones are created first so that the records can refer to
// them, and doomed objects are collected in _retire and destroyed at the very end.
void LanWorld::ApplyBody(LanWorldBody& b, Transform* audioParent) {
    _retire.clear();
    _started = b.started;
    _ended = b.ended;
    _paused = b.paused;
    _failures = b.failures;

    const bool keyframe = b.header.type == KEYFRAME;
    if (keyframe) {
        // A clone the host no longer lists is gone there.
        std::unordered_set<int32_t> listed;
        std::unordered_set<const Node*> removed;
        for (const Spawn& s : b.spawns) listed.insert(s.first);
        for (auto it = _spawns.begin(); it != _spawns.end();) {
            if (listed.contains(it->first)) {
                ++it;
                continue;
            }
            for (int32_t i = 0; i < it->count; ++i) {
                auto n = _nodes.find(it->first + i);
                if (n == _nodes.end()) continue;
                // Queuing the root is enough, as the objects below it are destroyed along with it.
                // The handle may already be empty if the object died earlier.
                if (i == 0 && n->second->t.Get()) _retire.emplace_back(n->second->t->gameObject());
                _ids.erase(n->second->key);
                // Only the address is kept, and it is compared but never read after the node is
                // erased. _order holds raw pointers, so these must be taken out before Render
                // walks it again.
                removed.insert(n->second.get());
                _nodes.erase(n);
            }
            _created.erase(it->first);
            it = _spawns.erase(it);
        }
        if (!removed.empty()) std::erase_if(_order, [&](const Node* n) { return removed.contains(n); });
    }

    for (const Spawn& s : b.spawns) {
        if (_created.contains(s.first)) continue;
        GameObject* from = nullptr;
        if (s.sceneSource) {
            const Node* n = Find(s.source);
            if (n && n->t.Get()) from = n->t->gameObject();
        } else {
            from = LanAssets::At(_assets->prefabs, s.source);
        }
        // The clone is created under an inactive parent, so it is not active in the scene while it
        // receives its ids and is frozen. Its own record then moves it to its real parent, which
        // must happen before the staging object is destroyed at the end.
        GameObject* staging = GameObject::Create("Replica staging");
        staging->SetActive(false);
        GameObject* clone = Instantiate(from, staging->transform());
        std::vector<Transform*> listed;
        ListTransforms(clone->transform(), listed);
        // Uses the same ListTransforms order as Check, so each id lands on the transform whose
        // template was inspected under that id.
        for (size_t i = 0; i < listed.size(); ++i) Add(s.first + static_cast<int32_t>(i), listed[i]);
        Freeze(clone);
        _created.insert(s.first);
        _spawns.push_back(s);
        _retire.emplace_back(staging);
    }

    _appliedNodes = static_cast<int>(b.nodes.size());
    for (auto& rec : b.nodes) {
        Node& n = *_nodes.at(rec.id);
        Transform* t = n.t.Get();
        if (!rec.alive) {
            if (t) _retire.emplace_back(t->gameObject());
            continue;
        }
        Transform* parent = rec.parent == 0 ? nullptr : _nodes.at(rec.parent)->t.Get();
        // Keeps the local values rather than the world pose. Clearing hasPose makes ReceivePose
        // jump to the new pose, because blending would mix coordinates measured from two different
        // parents.
        if (t->parent() != parent) {
            t->SetParent(parent, false);
            n.hasPose = false;
        }
        ReceivePose(n, rec.position, rec.rotation, rec.scale, b.header.clock, b.paused);
        if (t->gameObject()->activeSelf() != rec.active) t->gameObject()->SetActive(rec.active);
        GameObject* go = t->gameObject();

        if (rec.flags & BlockRenderer) {
            auto* r = go->GetComponent<Renderer>();
            r->SetEnabled(rec.rEnabled);
            r->SetSortingLayerID(rec.sortingLayer);
            r->SetSortingOrder(rec.sortingOrder);
            // If no material is found, the current one stays. Sprites and masks differ: they are
            // set to null in that case.
            if (Material* m = _assets ? LanAssets::At(_assets->materials, rec.material) : nullptr)
                if (r->sharedMaterial() != m) r->SetSharedMaterial(m);
            if (rec.darkness) {
                n.properties.SetFloat("_Darkness", rec.dark);
                n.properties.SetFloat("_LightRadius", rec.lightRadius);
                n.properties.SetFloat("_LightRotation", rec.lightRotation);
                n.properties.SetVector("_LightPosition", rec.lightPosition);
                r->SetPropertyBlock(n.properties);
            }
        }
        if (rec.flags & BlockSprite) {
            auto* s = go->GetComponent<SpriteRenderer>();
            s->SetSprite(_assets ? LanAssets::At(_assets->sprites, rec.spriteId) : nullptr);
            s->SetColor(rec.spriteColor);
            s->SetFlipX(rec.flipX);
            s->SetFlipY(rec.flipY);
            s->SetDrawMode(static_cast<SpriteDrawMode>(rec.drawMode));
            s->SetSize(rec.size);
            s->SetMaskInteraction(static_cast<SpriteMaskInteraction>(rec.maskInteraction));
        }
        if (rec.flags & BlockGroup) {
            auto* g = go->GetComponent<CanvasGroup>();
            g->SetAlpha(rec.alpha);
            // The mirror only displays the host's interface, so its groups never take input,
            // whatever their alpha.
            g->SetInteractable(false);
            g->SetBlocksRaycasts(false);
        }
        if (rec.flags & BlockText) {
            auto* x = go->GetComponent<qm::Text>();
            if (x->text() != rec.text) x->SetText(rec.text);
            x->SetColor(rec.textColor);
            x->SetEnabled(rec.textEnabled);
            x->SetFontSize(static_cast<int>(std::lround(rec.fontSize)));
        }
        if (rec.flags & BlockCamera) {
            auto* c = go->GetComponent<Camera>();
            c->SetEnabled(rec.cEnabled);
            c->SetOrthographic(rec.orthographic);
            c->SetOrthographicSize(rec.orthographicSize);
            c->SetFieldOfView(rec.fieldOfView);
            c->SetBackgroundColor(rec.background);
            c->SetCullingMask(rec.cullingMask);
            c->SetClearFlags(static_cast<CameraClearFlags>(rec.clearFlags));
            c->SetNearClipPlane(rec.nearClip);
            c->SetFarClipPlane(rec.farClip);
        }
        if (rec.flags & BlockParticles) ApplyParticles(n, rec.playing, rec.pausedParticles, rec.particleTime, rec.seed);
        if (rec.flags & BlockLine) {
            auto* line = go->GetComponent<LineRenderer>();
            const size_t count = rec.points.size();
            line->SetPositionCount(static_cast<int>(count));
            line->SetUseWorldSpace(true);
            // With an unchanged point count the old target becomes the start of the next blend,
            // and the swap avoids a copy. If the count changes, say from 3 to 5, points no longer
            // match up, so all three buffers are resized and the new line is shown at once.
            bool previous = n.targetLine.size() == count && count > 0;
            if (previous) {
                std::swap(n.previousLine, n.targetLine);
            } else {
                n.previousLine.assign(count, Vector3());
                n.targetLine.assign(count, Vector3());
                n.renderLine.assign(count, Vector3());
            }
            n.lineSmooth = false;
            const bool show = !previous || b.paused;
            for (size_t i = 0; i < count; ++i) {
                n.targetLine[i] = rec.points[i];
                if (show) n.previousLine[i] = rec.points[i];
                // One moved point is enough to need blending. If none moved, lineSmooth stays
                // false and Render leaves the points alone.
                if ((n.previousLine[i] - n.targetLine[i]).sqrMagnitude() >= NEAR_EQUAL) n.lineSmooth = true;
            }
            if (show) line->SetPositions(n.targetLine);
        }
        if (rec.flags & BlockMask) {
            auto* m = go->GetComponent<SpriteMask>();
            m->SetEnabled(rec.mEnabled);
            m->SetSprite(_assets ? LanAssets::At(_assets->sprites, rec.maskSprite) : nullptr);
            m->SetAlphaCutoff(rec.alphaCutoff);
        }
        if (rec.flags & BlockRect) {
            auto* r = go->GetComponent<RectTransform>();
            r->SetAnchorMin(rec.anchorMin);
            r->SetAnchorMax(rec.anchorMax);
            r->SetPivot(rec.pivot);
            r->SetSizeDelta(rec.sizeDelta);
            // Comes last because it is measured from the anchors and the pivot. It also follows
            // ReceivePose, which writes the local position of a rect directly.
            r->SetAnchoredPosition(rec.anchoredPosition);
        }
        if (rec.flags & BlockGraphic) {
            auto* g = go->GetComponent<Graphic>();
            g->SetColor(rec.graphicColor);
            g->SetEnabled(rec.gEnabled);
            if (rec.hasImage) {
                auto* image = go->GetComponent<Image>();
                image->SetSprite(_assets ? LanAssets::At(_assets->sprites, rec.imageSprite) : nullptr);
                image->SetFillAmount(rec.fill);
            }
        }
    }

    // Every packet carries the complete list of sounds, so a player whose source is missing from
    // it is destroyed below. Clones differ: their absence counts only in a keyframe.
    std::unordered_set<int32_t> seen;
    for (const auto& s : b.sounds) {
        seen.insert(s.source);
        AudioSource* player = SoundPlayer(s.source);
        if (player == nullptr) {
            GameObject* go = GameObject::Create("Partner sound");
            go->transform()->SetParent(audioParent, false);
            player = go->AddComponent<AudioSource>();
            player->SetPlayOnAwake(false);
            _remoteAudio[s.source] = player;
        }
        AudioClip* clip = _assets ? LanAssets::At(_assets->clips, s.clip) : nullptr;
        if (player->clip() != clip) {
            player->Stop();
            player->SetClip(clip);
        }
        const float master = PlayerPrefs::GetFloat("MasterVolume", 1.0f);
        const float group = PlayerPrefs::GetFloat(s.group == 1 ? "MusicVolume" : "SFXVolume", 1.0f);
        // Preferences on this device scale the host's volume: 0.8 with a master of 0.5 and a group
        // of 0.5 plays at 0.2.
        player->SetVolume(std::clamp(s.volume * master * group, 0.0f, 1.0f));
        player->SetPitch(s.pitch);
        player->SetLoop(s.loop);
        player->SetSpatialBlend(s.spatialBlend);
        player->transform()->SetPosition(s.position);
        if (clip != nullptr) {
            // Stays just inside the clip: time 5 in a 2-second clip becomes 1.99. The inner max
            // keeps the upper limit from going negative for clips shorter than 0.01 seconds.
            const float time = std::clamp(s.time, 0.0f, std::max(0.0f, clip->length() - 0.01f));
            if (player->isPlaying()) {
                // A playing sound is moved only when it is more than 0.3 seconds off, so ordinary
                // differences in packet timing do not make it skip.
                if (std::fabs(player->time() - s.time) > 0.3f) player->SetTime(time);
            } else {
                player->SetTime(time);
                player->Play();
            }
        }
    }
    for (auto it = _remoteAudio.begin(); it != _remoteAudio.end();) {
        if (seen.contains(it->first)) {
            ++it;
            continue;
        }
        if (AudioSource* s = it->second.Get()) Object::DestroyImmediate(s->gameObject());
        it = _remoteAudio.erase(it);
    }

    // Runs after all reparenting, so a surviving child has already been moved away from a doomed
    // parent. An entry may be empty by now because destroying an earlier one took it along.
    for (auto& r : _retire)
        if (GameObject* go = r.Get()) Object::DestroyImmediate(go);
    _retire.clear();
}

void LanWorld::ReceivePose(Node& n, const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                           double hostClock, bool snap) {
    Transform* t = n.t.Get();
    if (t == nullptr) return;
    // Jumps instead of blending when the move is longer than 4 units (16 squared): 5 units jump, 3
    // are blended. A flip of x or y scale also jumps, as blending from 1 to -1 would squash the
    // object to nothing halfway.
    if (snap || !n.hasPose || n.rect || (position - n.targetPosition).sqrMagnitude() > 16.0f ||
        scale.x * n.targetScale.x < 0 || scale.y * n.targetScale.y < 0) {
        n.previousPosition = n.targetPosition = position;
        n.previousRotation = n.targetRotation = rotation;
        n.previousScale = n.targetScale = scale;
        n.previousTime = n.targetTime = hostClock;
        n.smooth = false;
        n.hasPose = true;
        t->SetLocalPositionAndRotation(position, rotation);
        t->SetLocalScale(scale);
        return;
    }
    // A repeated clock adds nothing, and accepting it would give a blend of zero length. The
    // current blend goes on unchanged.
    if (hostClock <= n.targetTime) return;
    // The new blend starts at the last target, not at the pose on screen, so that each pose stays
    // tied to the host time it belongs to.
    n.previousPosition = n.targetPosition;
    n.previousRotation = n.targetRotation;
    n.previousScale = n.targetScale;
    n.previousTime = n.targetTime;
    n.targetPosition = position;
    n.targetRotation = rotation;
    n.targetScale = scale;
    n.targetTime = hostClock;
    n.smooth = true;
}

void LanWorld::ApplyParticles(Node& n, bool playing, bool paused, float time, uint32_t seed) {
    ParticleSystem* p = n.particles.Get();
    if (p == nullptr) return;
    // The seed doubles as an identity: a new seed means that the host restarted the effect. The
    // system is stopped and emptied before the seed is set, so old particles do not mix with the
    // new run.
    if (!n.particleReady || p->randomSeed() != seed) {
        p->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
        p->Clear(false);
        p->SetUseAutoRandomSeed(false);
        p->SetRandomSeed(seed);
        // Skips ahead by at most 0.25 seconds, so an effect that is 3 seconds old costs no more
        // than a short simulation when it first appears.
        p->Simulate(std::clamp(time, 0.0f, 0.25f), false, true, false);
        n.particleReady = true;
        ++_particleRestarts;
    }
    // Playing wins if both flags are set. Each call is made only when the state differs, since
    // packets repeat it. With neither flag set, emission stops but living particles may finish.
    if (playing) {
        if (!p->isPlaying()) p->Play(false);
    } else if (paused) {
        if (!p->isPaused()) p->Pause(false);
    } else if (p->isPlaying() || p->isPaused()) {
        p->Stop(false, ParticleSystemStopBehavior::StopEmitting);
    }
}

void LanWorld::Render(double now) {
    if (!_peer || _lastArrival < 0) return;
    // Estimates the host's present time, then steps back by RENDER_DELAY so that the moment shown
    // tends to fall between two received poses. The cap stops the estimate from running on when
    // packets stay away.
    const double clock = _latestServerTime + std::min(std::max(0.0, now - _lastArrival), MAX_EXTRAPOLATION) - RENDER_DELAY;
    for (Node* n : _order) {
        if (!(n->smooth || n->lineSmooth) || !n->hasPose || n->rect) continue;
        Transform* t = n->t.Get();
        if (t == nullptr) continue;
        const double span = n->targetTime - n->previousTime;
        // With poses at 10.0 and 10.1 and a clock of 10.05, u is 0.5, so a move from 0 to 2 shows
        // 1. Clamping means the target is never overshot. After a jump both times are equal, and u
        // = 1 avoids a division by zero.
        const float u = span <= 0 ? 1.0f : static_cast<float>(std::clamp((clock - n->previousTime) / span, 0.0, 1.0));
        t->SetLocalPositionAndRotation(n->previousPosition + (n->targetPosition - n->previousPosition) * u,
                                       Quaternion::Slerp(n->previousRotation, n->targetRotation, u));
        t->SetLocalScale(n->previousScale + (n->targetScale - n->previousScale) * u);
        // Uses the same u as the pose, so line and object move together. renderLine has the size
        // of targetLine because ApplyBody resizes them together.
        if (LineRenderer* line = n->line.Get(); line && !n->targetLine.empty() && n->lineSmooth) {
            for (size_t i = 0; i < n->targetLine.size(); ++i)
                n->renderLine[i] = n->previousLine[i] + (n->targetLine[i] - n->previousLine[i]) * u;
            line->SetPositions(n->renderLine);
            if (u >= 1.0f) n->lineSmooth = false;
        }
        // Start and end are practically equal, so further frames would change nothing visible and
        // the node can drop out of the work early.
        const bool same = (n->targetPosition - n->previousPosition).sqrMagnitude() < NEAR_EQUAL &&
                          (n->targetScale - n->previousScale).sqrMagnitude() < NEAR_EQUAL &&
                          Quaternion::Dot(n->previousRotation, n->targetRotation) > 0.999999f;
        // Cleared only after the pose has been written, so the last frame lands exactly on the
        // target. The next accepted pose switches blending on again.
        if (u >= 1.0f || same) n->smooth = false;
    }
}

}  // namespace qm

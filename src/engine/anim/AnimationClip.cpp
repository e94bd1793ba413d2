/*
 * Registers the clip types for reflection and samples clips onto a transform hierarchy.
 * SampleAnimation finds each track's target by its path below the root, evaluates the track at the
 * given time and writes the result to a sprite renderer or to one component of the local position,
 * rotation or scale. Sampling leaves the clip unchanged and does not wrap the time, so looping is
 * up to the caller. FromFrames builds a sprite clip from evenly spaced frames.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/SpriteRenderer.h"

namespace qm {

QM_REGISTER_ENUM(AnimatedProperty) {
    e.Name("AnimatedProperty")
        .Values(QM_ENUMERATORS(AnimatedProperty, LocalPositionX, LocalPositionY, LocalPositionZ, LocalEulerX,
                               LocalEulerY, LocalEulerZ, LocalScaleX, LocalScaleY, LocalScaleZ));
}
QM_REGISTER(SpriteKeyframe) {
    t.Name("SpriteKeyframe")
        .ValueType()
        .Field<&SpriteKeyframe::time>("time")
        .Field<&SpriteKeyframe::sprite>("sprite")
        .Field<&SpriteKeyframe::spriteName>("spriteName");
}
QM_REGISTER(SpriteTrack) {
    t.Name("SpriteTrack").ValueType().Field<&SpriteTrack::path>("path").Field<&SpriteTrack::keys>("keys");
}
QM_REGISTER(TransformTrack) {
    t.Name("TransformTrack")
        .ValueType()
        .Field<&TransformTrack::path>("path")
        .Field<&TransformTrack::property>("property")
        .Field<&TransformTrack::curve>("curve");
}
QM_REGISTER(AnimationClip) {
    t.Name("AnimationClip")
        .Field<&AnimationClip::frameRate>("frameRate")
        .Field<&AnimationClip::loop>("loop")
        .Field<&AnimationClip::spriteTracks>("spriteTracks")
        .Field<&AnimationClip::transformTracks>("transformTracks")
        .PrivateField<&AnimationClip::_length>("length", SerializeField{});
}

// Picks the latest key at or before time, or the first key when time lies before it. This needs
// the earliest key in front; the others may come in any order, and of equal times the later entry
// wins.
Sprite* SpriteTrack::Evaluate(float time) const {
    if (keys.empty()) return nullptr;
    const SpriteKeyframe* best = &keys.front();
    for (const SpriteKeyframe& k : keys)
        if (k.time <= time && k.time >= best->time) best = &k;
    return best->Resolve();
}

AnimationClip* AnimationClip::Create(const std::string& name) {
    auto* c = ScriptableObject::CreateInstance<AnimationClip>();
    c->SetName(name);
    return c;
}

// A positive stored length wins. Otherwise the end comes from the keys, and a sprite key lasts one
// frame longer so that the last picture is seen: four frames at 12 per second end at 3/12 + 1/12,
// about 0.33 seconds.
float AnimationClip::length() const {
    if (_length > 0.0f && std::isfinite(_length)) return _length;
    float end = 0.0f;
    const float frame = frameRate > 0.0f && std::isfinite(frameRate) ? 1.0f / frameRate : 0.0f;
    for (const SpriteTrack& s : spriteTracks)
        for (const SpriteKeyframe& k : s.keys) end = std::max(end, k.time + frame);
    for (const TransformTrack& t : transformTracks)
        for (const Keyframe& k : t.curve.keys()) end = std::max(end, k.time);
    return end;
}

namespace {

Transform* Target(Transform* root, const std::string& path) { return path.empty() ? root : root->Find(path); }

}  // namespace

void AnimationClip::SampleAnimation(Transform* root, float time, float weight) const {
    if (!root || !std::isfinite(time)) return;
    weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
    // Sprites cannot be blended, so they switch at half weight: of two clips at 0.3 and 0.7 only
    // the second sets its pictures.
    if (weight >= 0.5f)
        for (const SpriteTrack& s : spriteTracks) {
            Transform* t = Target(root, s.path);
            if (!t) continue;
            if (auto* r = t->GetComponent<SpriteRenderer>()) r->SetSprite(s.Evaluate(time));
        }
    for (const TransformTrack& track : transformTracks) {
        Transform* t = Target(root, track.path);
        if (!t) continue;
        const float v = track.curve.Evaluate(time);
        // The branches below rely on the enumerators' numeric order: 0 to 2 position, 3 to 5 Euler
        // angles, 6 to 8 scale.
        const int p = static_cast<int>(track.property);
        auto blend = [&](float current) { return current + (v - current) * weight; };
        if (p <= 2) {
            // The vector is read afresh for each track, so separate X, Y and Z tracks on one
            // target build on each other. At weight 0.25 a value of 2 heading for 10 becomes 4.
            Vector3 pos = t->localPosition();
            float& c = p == 0 ? pos.x : p == 1 ? pos.y : pos.z;
            c = blend(c);
            t->SetLocalPosition(pos);
        } else if (p <= 5) {
            Vector3 e = t->localEulerAngles();
            float& c = p == 3 ? e.x : p == 4 ? e.y : e.z;
            // Blend the short way round.
            c = c + Mathf::DeltaAngle(c, v) * weight;
            // The sum can reach or pass a full turn: 350 heading for 10 at weight 0.5 gives 350 +
            // 20 * 0.5 = 360.
            t->SetLocalEulerAngles(e);
        } else {
            Vector3 s = t->localScale();
            float& c = p == 6 ? s.x : p == 7 ? s.y : s.z;
            c = blend(c);
            t->SetLocalScale(s);
        }
    }
}

AnimationClip* AnimationClip::FromFrames(const std::string& name, const std::vector<Sprite*>& frames, float rate,
                                         bool loop, const std::string& path) {
    AnimationClip* c = Create(name);
    c->frameRate = rate > 0.0f && std::isfinite(rate) ? rate : 12.0f;
    c->loop = loop;
    SpriteTrack track;
    track.path = path;
    for (size_t i = 0; i < frames.size(); ++i) {
        SpriteKeyframe k;
        // Divides by the clip's rate, not the argument, which may be zero or not finite and is
        // then replaced by 12.
        k.time = static_cast<float>(i) / c->frameRate;
        k.sprite = frames[i];
        track.keys.push_back(k);
    }
    c->spriteTracks.push_back(std::move(track));
    return c;
}

}  // namespace qm

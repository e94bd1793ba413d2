#pragma once
// A clip: sprite frames and transform curves over time, each aimed at an
// object by its path below the animated object ("" is the object itself,
// "Body/Face" a descendant). Sprite tracks hold each frame until the next
// key; transform curves set one local value each.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Sprite.h"

namespace qm {

enum class AnimatedProperty {
    LocalPositionX = 0, LocalPositionY = 1, LocalPositionZ = 2,
    LocalEulerX = 3, LocalEulerY = 4, LocalEulerZ = 5,
    LocalScaleX = 6, LocalScaleY = 7, LocalScaleZ = 8,
};
QM_DECLARE_ENUM(AnimatedProperty)

// A frame by reference, or by atlas sprite name (sprite-sheet frames,
// which have no source file of their own).
struct SpriteKeyframe {
    QM_TYPE(SpriteKeyframe, NoBase)
    float time = 0.0f;
    Ref<Sprite> sprite;
    std::string spriteName;
    Sprite* Resolve() const { return sprite ? sprite.Get() : (spriteName.empty() ? nullptr : Sprite::Find(spriteName)); }
};

struct SpriteTrack {
    QM_TYPE(SpriteTrack, NoBase)
    std::string path;
    std::vector<SpriteKeyframe> keys;
    // The frame shown at a time (the last key at or before it; the first before all).
    Sprite* Evaluate(float time) const;
};

struct TransformTrack {
    QM_TYPE(TransformTrack, NoBase)
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    AnimationCurve curve;
};

class AnimationClip : public ScriptableObject {
    QM_OBJECT(AnimationClip, ScriptableObject)
public:
    static AnimationClip* Create(const std::string& name);

    float frameRate = 12.0f;
    bool loop = true;
    std::vector<SpriteTrack> spriteTracks;
    std::vector<TransformTrack> transformTracks;

    // The last key time of any track, unless set (> 0).
    float length() const;
    void SetLength(float value) { _length = value; }
    bool empty() const { return spriteTracks.empty() && transformTracks.empty(); }

    // Applies the clip at a time in seconds to the object and its
    // descendants; weight blends transform values from what they hold now
    // (1: the clip's values); sprites switch when weight >= 0.5.
    void SampleAnimation(Transform* root, float time, float weight = 1.0f) const;

    // A sprite sheet clip: one frame per sprite at the frame rate.
    static AnimationClip* FromFrames(const std::string& name, const std::vector<Sprite*>& frames, float frameRate,
                                     bool loop, const std::string& path = "");

private:
    float _length = 0.0f;
};

}  // namespace qm

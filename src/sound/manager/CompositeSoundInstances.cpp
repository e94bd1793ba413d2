/*
 * Runs the composite sounds: an instance holds handles to child sounds fetched from its pool and
 * drives them from UpdateSound. The shared base passes pause, resume, mixer and filters on to the
 * children, while the derived classes decide which child plays and how loud. A step starts with
 * BaseStep and goes on only if the instance is still on the same loan. Per-entry data sits in
 * parallel vectors, so one index must mean the same entry in each of them.
 */
#include "sound/manager/CompositeSoundInstances.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Format.h"
#include "engine/math/Random.h"
#include "framework/math/Noise.h"
#include "framework/math/RandomUtils.h"
#include "sound/manager/EffectSoundInstance.h"
#include "sound/manager/SoundBankFilter.h"

namespace qm {

QM_REGISTER(MultiSoundInstance) { t.Name("MultiSoundInstance").Namespace("").Abstract(); }
QM_REGISTER(AmbienceSoundInstance) { t.Name("AmbienceSoundInstance").Namespace(""); }
QM_REGISTER(BlendSoundInstance) {
    t.Name("BlendSoundInstance").Namespace("").PrivateField<&BlendSoundInstance::_blendParameter>("_blendParameter");
}
QM_REGISTER(SequenceSoundInstance) {
    t.Name("SequenceSoundInstance").Namespace("")
        .PrivateField<&SequenceSoundInstance::_effectiveSectionIndex>("_effectiveSectionIndex");
}

namespace {

// Returns a separate list of the children still on loan, so a loop over it survives a callback
// that removes handles from the original vector, as the finish callback of an ambience effect
// does.
std::vector<SoundInstance*> Live(const std::vector<SoundHandle<SoundInstance>>& handles) {
    std::vector<SoundInstance*> live;
    for (const auto& h : handles)
        if (SoundInstance* s = h.Get()) live.push_back(s);
    return live;
}

void DropStale(std::vector<SoundHandle<SoundInstance>>& handles) {
    std::erase_if(handles, [](const SoundHandle<SoundInstance>& h) { return !h; });
}

std::string Fixed2(float v) { return MathFormat::Fixed(v, 2); }

}  // namespace

// ---- MultiSoundInstance ------------------------------------------------------------------

std::vector<SoundInstance*> MultiSoundInstance::ChildSounds() const { return Live(_childSounds); }

void MultiSoundInstance::RegisterChildSound(SoundInstance* child) {
    if (child) _childSounds.emplace_back(child);
}

void MultiSoundInstance::DeregisterChildSound(SoundInstance* child) {
    std::erase_if(_childSounds, [child](const SoundHandle<SoundInstance>& h) { return !h || h.Get() == child; });
}

void MultiSoundInstance::Reset() {
    SoundInstance::Reset();
    _childSounds.clear();
}

SoundInstance* MultiSoundInstance::Pause() {
    for (SoundInstance* child : ChildSounds()) child->Pause();
    _state = State::Paused;
    return this;
}

SoundInstance* MultiSoundInstance::Resume() {
    for (SoundInstance* child : ChildSounds()) child->Resume();
    _state = State::Playing;
    return this;
}

SoundInstance* MultiSoundInstance::Rewind() {
    _hasFinished = false;
    for (SoundInstance* child : ChildSounds()) child->Rewind();
    return this;
}

SoundInstance* MultiSoundInstance::SetPersistant(bool persistant) {
    SoundInstance::SetPersistant(persistant);
    for (SoundInstance* child : ChildSounds()) child->SetPersistant(persistant);
    return this;
}

SoundInstance* MultiSoundInstance::SetMixerGroup(AudioMixerGroup* group) {
    SoundInstance::SetMixerGroup(group);
    for (SoundInstance* child : ChildSounds()) child->SetMixerGroup(group);
    return this;
}

SoundInstance* MultiSoundInstance::SetDelay(float delayDuration) {
    SoundInstance::SetDelay(delayDuration);
    // Passes on the value the base stored, not the argument. It replaces each child's own delay,
    // including one set by AddSection.
    for (SoundInstance* child : ChildSounds()) child->SetDelay(_delayDuration);
    return this;
}

SoundInstance* MultiSoundInstance::AddFilter(SoundBankFilter* filter) {
    SoundInstance::AddFilter(filter);
    if (filter && filter->IsEnabled())
        for (SoundInstance* child : ChildSounds()) child->AddFilter(filter);
    return this;
}

SoundInstance* MultiSoundInstance::StopAndDestroy() {
    if (IsPooled()) return nullptr;
    // Children go first, while the list still names them. Adopted ones have auto-destroy off, so
    // they rely on this call to go back to the pool.
    for (SoundInstance* child : ChildSounds()) child->StopAndDestroy();
    return SoundInstance::StopAndDestroy();
}

// Runs the base step and tells whether the caller may go on. That step can end with this object
// back in the pool, or even lent out again as another sound; IsPooled catches the first and a
// changed lending number the second. On false a derived step must stop at once, or it would drive
// a sound that is no longer its own.
bool MultiSoundInstance::BaseStep(float deltaTime) {
    const uint32_t lending = Lending();
    SoundInstance::UpdateSound(deltaTime);
    return !IsPooled() && Lending() == lending;
}

// Prepares a fetched child, which must not be null. Looping and rolloff are set only on an
// EffectSoundInstance, so for a nested bank both are left out.
void MultiSoundInstance::AdoptChild(SoundInstance* child, float delay, bool loop, const FloatRange* rolloff) {
    auto* effect = dynamic_cast<EffectSoundInstance*>(child);
    if (effect) effect->SetLooping(loop);
    child->SetIgnoreListenerSettings(_ignoreListenerSettings);
    child->SetOutOfSightVolumeMultiplier(_outOfSightVolumeMultiplier);
    child->SetOffscreenVolumeMultiplier(_offscreenVolumeMultiplier);
    child->SetDelay(delay);
    // The parent keeps the child for reuse after it finishes, for example for a section's next
    // repetition, so it must not go back to the pool by itself.
    child->SetAutoDestroy(false);
    if (effect && rolloff) effect->SetRolloffDistance(rolloff->Min(), rolloff->Max());
}

void MultiSoundInstance::StartChild(SoundInstance* child) {
    child->Play(_positionMode, _followTransform.Get(), transform()->position());
}

// ---- AmbienceSoundInstance ---------------------------------------------------------------

std::vector<SoundInstance*> AmbienceSoundInstance::LoopSounds() const { return Live(_loopSounds); }
std::vector<SoundInstance*> AmbienceSoundInstance::EffectSounds() const { return Live(_effectSounds); }

// A failed fetch returns before any push. That keeps _loopSounds, _loopData and _loopSeeds the
// same length, which UpdateSound relies on when it uses one index for all three.
AmbienceSoundInstance* AmbienceSoundInstance::AddLoop(const AmbienceSoundBank::LoopData& loop, int depth) {
    SoundInstance* child = loop.Sound.Fetch(_soundPool, depth);
    if (!child) return this;
    AdoptChild(child, _delayDuration, true, loop.Sound.IsClip() ? &loop.RolloffDistance : nullptr);
    _loopSounds.emplace_back(child);
    _loopData.push_back(loop);
    // A random start on the noise line keeps loops with the same frequency from rising and falling
    // together.
    _loopSeeds.push_back(Random::value());
    RegisterChildSound(child);
    return this;
}

// Stores the entry and draws its first cool-down, so with a range of 1 to 5 nothing spawns at
// once. The sound itself is fetched by SpawnEffect.
AmbienceSoundInstance* AmbienceSoundInstance::AddEffect(const AmbienceSoundBank::EffectData& effect) {
    _effectData.push_back(effect);
    _effectCooldowns.push_back(effect.Cooldown.ChooseRandom());
    return this;
}

// Scales a random offset by a drawn distance. In the two sphere modes the draw is an upper limit,
// since the random point can lie anywhere inside the unit sphere.
Vector3 AmbienceSoundInstance::GetEffectPosition(const AmbienceSoundBank::EffectData& effect,
                                                 const Vector3& centre) const {
    switch (effect.SpawnMode) {
        case SpatialMode::XZHemisphere: {
            const Vector3 p = Random::insideUnitSphere();
            const float d = effect.SpawnDistance.ChooseRandom();
            // Folding y upwards keeps the point at or above the centre: p (0.3, -0.4, 0) with d 10
            // gives the offset (3, 4, 0), which is 5 away, not 10.
            return centre + Vector3(p.x * d, std::fabs(p.y * d), p.z * d);
        }
        case SpatialMode::XZCircle: {
            const Vector3 q = RandomUtils::InsideUnitCircleOnPlane(Vector3::up);
            return centre + q * effect.SpawnDistance.ChooseRandom();
        }
        case SpatialMode::XYCircle: {
            const Vector3 q = RandomUtils::InsideUnitCircleOnPlane(Vector3::forward);
            return centre + q * effect.SpawnDistance.ChooseRandom();
        }
        case SpatialMode::Sphere: {
            const Vector3 p = Random::insideUnitSphere();
            return centre + p * effect.SpawnDistance.ChooseRandom();
        }
    }
    return centre;
}

void AmbienceSoundInstance::Reset() {
    MultiSoundInstance::Reset();
    _effectSounds.clear();
    _loopSounds.clear();
    _effectData.clear();
    _loopData.clear();
    _loopSeeds.clear();
    _effectCooldowns.clear();
}

void AmbienceSoundInstance::SpawnEffect(size_t index) {
    const AmbienceSoundBank::EffectData& entry = _effectData[index];
    // Must come before the early return below; otherwise the entry would stay due and retry in
    // every step.
    _effectCooldowns[index] = entry.Cooldown.ChooseRandom();
    SoundInstance* child = entry.Sound.Fetch(_soundPool);
    if (!child) return;  // a bank with nothing to play: try again after the new cool-down
    child->SetIgnoreListenerSettings(_ignoreListenerSettings);
    child->SetOutOfSightVolumeMultiplier(_outOfSightVolumeMultiplier);
    child->SetOffscreenVolumeMultiplier(_offscreenVolumeMultiplier);
    child->SetDelay(_delayDuration);
    child->SetPersistant(_isPersistant);
    child->SetParentMultipliers(_parentVolumeMultiplier * _volumeMultiplier,
                                _parentPitchMultiplier * _pitchMultiplier);
    // The bank's fetch passed filters and mixer to the children of that time. This child did not
    // exist yet, so it takes them from what the instance has stored.
    for (SoundBankFilter* filter : _filters) child->AddFilter(filter);
    if (_mixerGroup) child->SetMixerGroup(_mixerGroup.Get());
    if (entry.Sound.IsClip())
        if (auto* effect = dynamic_cast<EffectSoundInstance*>(child))
            effect->SetRolloffDistance(entry.SpawnDistance.Min(), entry.SpawnDistance.Max());
    switch (_positionMode) {
        case PositionMode::FollowingTransform: {
            const Vector3 centre = _followTransform ? _followTransform->position() : transform()->position();
            child->Play3D(GetEffectPosition(entry, centre));
            break;
        }
        case PositionMode::FixedPosition: child->Play3D(GetEffectPosition(entry, transform()->position())); break;
        case PositionMode::TwoDimensional: child->Play2D(); break;
    }
    _effectSounds.emplace_back(child);
    RegisterChildSound(child);
    // Handles, not raw pointers, are captured because both objects are pooled: by the time the
    // callback runs either may be back or lent out again, and a stale handle reads as null.
    const SoundHandle<SoundInstance> handle(child);
    const SoundHandle<SoundInstance> self(this);
    child->OnFinish([self, handle] {
        AmbienceSoundInstance* ambience = static_cast<AmbienceSoundInstance*>(self.Get());
        SoundInstance* effect = handle.Get();
        if (!ambience || !effect) return;
        ambience->DeregisterChildSound(effect);
        std::erase_if(ambience->_effectSounds,
                      [effect](const SoundHandle<SoundInstance>& h) { return !h || h.Get() == effect; });
    });
}

void AmbienceSoundInstance::UpdateSound(float deltaTime) {
    if (!BaseStep(deltaTime)) return;
    DropStale(_effectSounds);
    if (_state == State::Playing) {
        for (size_t i = 0; i < _loopSounds.size(); ++i) {
            SoundInstance* child = _loopSounds[i].Get();
            if (!child) continue;
            if (!child->IsPlaying()) StartChild(child);
            // The seed doubles as the noise position: at frequency 0.1 and a step of 0.02 it moves
            // by 0.002, so the volume drifts smoothly.
            _loopSeeds[i] += _loopData[i].VaritaionFrequency * deltaTime;
            const float v = _loopData[i].VolumeVariationRange.GetValue(Noise::GetNormalizedPerlin(_loopSeeds[i]));
            child->SetParentMultipliers(_parentVolumeMultiplier * v * _volumeMultiplier,
                                        _parentPitchMultiplier * _pitchMultiplier);
        }
        for (size_t i = 0; i < _effectData.size(); ++i) {
            _effectCooldowns[i] -= deltaTime;
            // At most one spawn per entry and step: a cool-down of 1 after a step of 3 is at -2,
            // spawns once and is redrawn, without making up for lost time.
            if (_effectCooldowns[i] <= 0.0f) SpawnEffect(i);
            // If the instance has gone back to the pool by now, Reset may have emptied the vectors
            // being indexed.
            if (IsPooled()) return;
        }
    }
    if (_hasFinished && _autoDestroy) StopAndDestroy();
}

std::string AmbienceSoundInstance::GetEditorStatusString() const {
    if (_effectData.empty() && _loopData.empty()) return "No effects or loops";
    std::string text;
    for (size_t i = 0; i < _loopData.size(); ++i) {
        if (!text.empty()) text += "\n";
        text += "Loop: " + _loopData[i].Sound.GetName() + " (" + Fixed2(Noise::GetNormalizedPerlin(_loopSeeds[i])) +
                "%)";
    }
    for (SoundInstance* effect : EffectSounds()) {
        if (!text.empty()) text += "\n";
        text += "Effect: " + effect->gameObject()->name() + " (Distance: " +
                Fixed2(Vector3::Distance(effect->transform()->position(), transform()->position())) + ")";
    }
    return text;
}

// ---- BlendSoundInstance ------------------------------------------------------------------

BlendSoundInstance* BlendSoundInstance::AddLayer(const BlendSoundBank::LayerData& layer, int depth) {
    SoundInstance* child = layer.Sound.Fetch(_soundPool, depth);
    if (!child) return this;
    AdoptChild(child, _delayDuration, layer.Loop, layer.Sound.IsClip() ? &layer.RolloffDistance : nullptr);
    _layerSounds.emplace_back(child);
    _layerData.push_back(layer);
    RegisterChildSound(child);
    return this;
}

BlendSoundInstance* BlendSoundInstance::SetBlendParameter(float value) {
    _blendParameter = std::clamp(value, 0.0f, 1.0f);
    return this;
}

std::vector<SoundInstance*> BlendSoundInstance::Layers() const { return Live(_layerSounds); }

void BlendSoundInstance::Reset() {
    MultiSoundInstance::Reset();
    _layerSounds.clear();
    _layerData.clear();
    _blendParameter = 0.0f;
}

// Plays all layers at once and mixes them by volume. A layer whose curve gives 0 keeps running
// silently, so it can be blended in midway, and it still holds back the finish.
void BlendSoundInstance::UpdateSound(float deltaTime) {
    if (!BaseStep(deltaTime)) return;
    if (_state == State::Playing) {
        // Stays true when no live layer is left, so a blend without layers finishes in its first
        // playing step.
        bool allFinished = true;
        for (size_t i = 0; i < _layerSounds.size(); ++i) {
            SoundInstance* child = _layerSounds[i].Get();
            if (!child) continue;  // went back to the pool on its own: counts as finished
            if (!child->IsPlaying()) {
                StartChild(child);
                child->SetPitchMultiplier(_pitchMultiplier);
            }
            const float w = _layerData[i].BlendCurve.Evaluate(_blendParameter);
            child->SetParentMultipliers(_parentVolumeMultiplier * w * _volumeMultiplier,
                                        _parentPitchMultiplier * _pitchMultiplier);
            allFinished = allFinished && child->HasFinished();
        }
        if (allFinished) Finish();
    }
    if (_hasFinished && _autoDestroy) StopAndDestroy();
}

std::string BlendSoundInstance::GetEditorStatusString() const {
    if (_layerData.empty()) return "No layers";
    std::string text;
    for (const auto& layer : _layerData) {
        if (!text.empty()) text += "\n";
        text += layer.Sound.GetName() + " (" +
                MathFormat::Fixed(layer.BlendCurve.Evaluate(_blendParameter) * 100.0f, 0) + "%)";
    }
    return text;
}

// ---- SequenceSoundInstance ---------------------------------------------------------------

SequenceSoundInstance* SequenceSoundInstance::AddSection(const SequenceSoundBank::SectionData& section, int depth) {
    SoundInstance* child = section.Sound.Fetch(_soundPool, depth);
    if (!child) return this;
    // A negative delay means overlap, which UpdateSound handles by starting the section early; the
    // child itself then gets a delay of 0.
    AdoptChild(child, std::max(section.Delay, 0.0f), section.Loop,
               section.Sound.IsClip() ? &section.RolloffDistance : nullptr);
    _sectionSounds.emplace_back(child);
    _sectionData.push_back(section);
    RegisterChildSound(child);
    return this;
}

// Counts plays, not entries: repetitions of 2, a looping section and repetitions of 3 make 2 + 1 +
// 3 = 6. Negative repetitions add 0, and the 64-bit sum is capped so that large values cannot
// overflow the int.
int SequenceSoundInstance::GetEffectiveSectionCount() const {
    int64_t n = 0;
    for (const auto& s : _sectionData) n += std::max<int32_t>(s.EffectiveRepititions(), 0);
    return static_cast<int>(std::min<int64_t>(n, INT32_MAX));
}

// Walks the running total until it passes the index. With counts 2, 1 and 3, indexes 0 and 1 give
// entry 0, 2 gives entry 1, 3 to 5 give entry 2, and 6 gives -1. An entry with count 0 is never
// chosen, as it does not raise the total.
int SequenceSoundInstance::SectionAt(int effectiveIndex) const {
    int64_t start = 0;
    for (size_t i = 0; i < _sectionData.size(); ++i) {
        start += std::max<int32_t>(_sectionData[i].EffectiveRepititions(), 0);
        if (effectiveIndex < start) return static_cast<int>(i);
    }
    return -1;
}

// Null has two causes: the index is past the end, or the section's child is no longer on loan.
// UpdateSound treats both as finished.
SoundInstance* SequenceSoundInstance::GetCurrentSound() const {
    const int i = SectionAt(_effectiveSectionIndex);
    return i < 0 ? nullptr : _sectionSounds[static_cast<size_t>(i)].Get();
}

const SequenceSoundBank::SectionData* SequenceSoundInstance::GetCurrentData() const {
    const int i = SectionAt(_effectiveSectionIndex);
    return i < 0 ? nullptr : &_sectionData[static_cast<size_t>(i)];
}

const SequenceSoundBank::SectionData* SequenceSoundInstance::GetNextData() const {
    const int i = SectionAt(_effectiveSectionIndex + 1);
    return i < 0 ? nullptr : &_sectionData[static_cast<size_t>(i)];
}

bool SequenceSoundInstance::HasNextSection() const { return _effectiveSectionIndex < GetEffectiveSectionCount() - 1; }
bool SequenceSoundInstance::HasPreviousSection() const { return _effectiveSectionIndex > 0; }

void SequenceSoundInstance::StartCurrent() {
    if (SoundInstance* current = GetCurrentSound()) StartChild(current);
}

SequenceSoundInstance* SequenceSoundInstance::PlayNextSection() {
    if (!HasNextSection()) return this;
    if (SoundInstance* current = GetCurrentSound()) {
        // Repetitions share one child: moving from play 0 to play 1 of the same section restarts
        // the very sound that just ended. It is therefore paused and rewound before StartCurrent
        // plays it again.
        current->Pause();
        current->Rewind();
    }
    ++_effectiveSectionIndex;
    StartCurrent();
    return this;
}

SequenceSoundInstance* SequenceSoundInstance::PlayPreviousSection() {
    if (!HasPreviousSection()) return this;
    if (SoundInstance* current = GetCurrentSound()) {
        current->Pause();
        current->Rewind();
    }
    --_effectiveSectionIndex;
    StartCurrent();
    return this;
}

void SequenceSoundInstance::Reset() {
    MultiSoundInstance::Reset();
    _sectionSounds.clear();
    _sectionData.clear();
    _effectiveSectionIndex = 0;
}

// A sequence with no child left (every section failed, or went back to the
// pool) finishes.
void SequenceSoundInstance::UpdateSound(float deltaTime) {
    if (!BaseStep(deltaTime)) return;
    if (_state == State::Playing) {
        SoundInstance* cur = GetCurrentSound();
        const int n = GetEffectiveSectionCount();
        // A lost child counts as finished, so the sequence moves on by one play per step: with 3
        // plays and no child left, the third step finishes it.
        const bool f = !cur || cur->HasFinished();
        if (f) {
            if (_effectiveSectionIndex < n - 1) PlayNextSection();
            else Finish();
        } else if (_effectiveSectionIndex < n - 1) {
            const SequenceSoundBank::SectionData* next = GetNextData();
            auto* effect = dynamic_cast<EffectSoundInstance*>(cur);
            // With the next delay at -0.5, the next section starts once the current clip has less
            // than 0.5 left. The remaining time is read from an EffectSoundInstance, so a nested
            // bank is not overlapped and runs to its end.
            if (next && next->Delay < 0.0f && effect && effect->TimeRemaining() < std::fabs(next->Delay)) {
                // Unlike PlayNextSection, this leaves the outgoing child alone, so its tail plays
                // on under the new section.
                ++_effectiveSectionIndex;
                StartCurrent();
            }
        }
        if (!_hasFinished) {
            // Looked up again because the branches above may have moved the index.
            if (SoundInstance* current = GetCurrentSound()) {
                if (!current->IsPlaying()) StartChild(current);
                current->SetParentMultipliers(_volumeMultiplier * _parentVolumeMultiplier,
                                              _pitchMultiplier * _parentPitchMultiplier);
            }
        }
    }
    if (_hasFinished && _autoDestroy) StopAndDestroy();
}

std::string SequenceSoundInstance::GetEditorStatusString() const {
    const int n = GetEffectiveSectionCount();
    if (!GetCurrentSound()) return _effectiveSectionIndex < n ? "No sections" : "Finished";
    // GetCurrentData cannot be null here, because the same index just gave a sound. The number
    // shown counts from 1: index 2 of 6 reads 3/6.
    return GetCurrentData()->Sound.GetName() + " (" + std::to_string(_effectiveSectionIndex + 1) + "/" +
           std::to_string(n) + ")";
}

}  // namespace qm

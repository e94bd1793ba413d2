/*
 * Starts banks and returns handles to the sounds. The public Play forms pack their target into a
 * Where and go through PlayEffect, PlayImpact or PlayComposite; the form for any bank first finds
 * the kind in PlayAny. Effect and impact banks must pass the cool-down test first, composite banks
 * have none here. PlayFetched then does the common work in a fixed order: find the pool, fetch,
 * start, record the play. An attempt that ends early returns an empty handle and leaves the last
 * play time as it was.
 */
#include "sound/manager/SoundBankExtensions.h"

#include <variant>

#include "engine/core/Time.h"
#include "sound/manager/RuntimeSoundPool.h"

namespace qm {

namespace {

// Where a play puts the sound: nowhere (2D), at a position, or on a transform.
using Where = std::variant<std::monostate, Vector3, Transform*>;

// The kind of target decides, not its value: a null Transform* still counts as a transform and
// goes to Play3D, not to Play2D.
void Start(SoundInstance* instance, const Where& where) {
    if (const auto* position = std::get_if<Vector3>(&where)) instance->Play3D(*position);
    else if (const auto* follow = std::get_if<Transform*>(&where)) instance->Play3D(*follow);
    else instance->Play2D();
}

bool CoolingDown(const SingleSoundBank& bank, bool evenWithoutCooldown) {
    // Lets a bank without a cool-down play several times in one frame, unless the caller asks for
    // the time test anyway. With that flag and a cool-down of 0, a play at the same time gives 0 >
    // 0, which is false, so it is refused.
    if (bank.Cooldown() <= 0.0f && !evenWithoutCooldown) return false;
    return !(Time::unscaledTime() - bank.LastPlayedTime() > bank.Cooldown());
}

// Instance cannot be deduced and is named by the caller; the fetch callback hides the differences
// between the banks' Fetch signatures.
template <class Instance, class Bank, class FetchFn>
SoundHandle<Instance> PlayFetched(Bank* bank, const Where& where, FetchFn&& fetch) {
    RuntimeSoundPool* pool = RuntimeSoundPool::Instance();
    if (!pool) return {};
    Instance* instance = fetch(*bank, pool);
    if (!instance) return {};
    Start(instance, where);
    // Comes after the fetch has succeeded, so a play that produced nothing does not start a
    // cool-down.
    bank->OnPlayed(instance);
    return SoundHandle<Instance>(instance);
}

SoundHandle<EffectSoundInstance> PlayEffect(EffectSoundBank* soundBank, const Where& where) {
    EffectSoundBank* bank = soundBank;
    // Tested before the fetch, so a refused play does not use up a clip of a sequence or shuffle
    // bag.
    if (!bank || CoolingDown(*bank, false)) return {};
    return PlayFetched<EffectSoundInstance>(bank, where, [](EffectSoundBank& b, ISoundPool* p) { return b.Fetch(p); });
}

SoundHandle<EffectSoundInstance> PlayImpact(ImpactSoundBank* soundBank, const Where& where, float velocity) {
    ImpactSoundBank* bank = soundBank;
    const bool twoDimensional = std::holds_alternative<std::monostate>(where);
    if (!bank || CoolingDown(*bank, twoDimensional)) return {};
    // The lambda spells out its return type to turn the ImpactSoundInstance* into the
    // EffectSoundInstance* that the handle is made for.
    return PlayFetched<EffectSoundInstance>(
        bank, where, [velocity](ImpactSoundBank& b, ISoundPool* p) -> EffectSoundInstance* { return b.Fetch(p, velocity); });
}

// OnPlayed is called for the composite bank itself; the entries inside it are fetched without
// being recorded.
template <class Instance, class Bank>
SoundHandle<Instance> PlayComposite(Bank* soundBank, const Where& where) {
    Bank* bank = soundBank;
    if (!bank) return {};
    return PlayFetched<Instance>(bank, where, [](Bank& b, ISoundPool* p) { return b.Fetch(p); });
}

// A bank of no listed kind gives an empty handle, where ClipOrBank::Fetch throws.
SoundHandle<SoundInstance> PlayAny(SoundBank* soundBank, const Where& where) {
    SoundBank* bank = soundBank;
    if (!bank) return {};
    if (auto* effect = dynamic_cast<EffectSoundBank*>(bank)) return PlayEffect(effect, where);
    // The target is passed on unchanged, so the rule of one two-dimensional impact per unscaled
    // time holds on this path too.
    if (auto* impact = dynamic_cast<ImpactSoundBank*>(bank)) return PlayImpact(impact, where, 0.0f);
    if (auto* blend = dynamic_cast<BlendSoundBank*>(bank)) return PlayComposite<BlendSoundInstance>(blend, where);
    if (auto* ambience = dynamic_cast<AmbienceSoundBank*>(bank))
        return PlayComposite<AmbienceSoundInstance>(ambience, where);
    if (auto* sequence = dynamic_cast<SequenceSoundBank*>(bank))
        return PlayComposite<SequenceSoundInstance>(sequence, where);
    return {};
}

}  // namespace

// The empty braces make a Where that holds monostate, which Start plays in 2D. The other
// two-dimensional forms below do the same.
SoundHandle<EffectSoundInstance> EffectSoundBankExtenstions::Play(EffectSoundBank* b) { return PlayEffect(b, {}); }
SoundHandle<EffectSoundInstance> EffectSoundBankExtenstions::Play(EffectSoundBank* b, const Vector3& p) {
    return PlayEffect(b, p);
}
SoundHandle<EffectSoundInstance> EffectSoundBankExtenstions::Play(EffectSoundBank* b, Transform* t) {
    return PlayEffect(b, t);
}

// The velocity reaches ImpactSoundBank::Fetch, where it sets the volume and, depending on the
// pitch mode, the pitch.
SoundHandle<EffectSoundInstance> ImpactSoundBankExtenstions::Play(ImpactSoundBank* b, float v) {
    return PlayImpact(b, {}, v);
}
SoundHandle<EffectSoundInstance> ImpactSoundBankExtenstions::Play(ImpactSoundBank* b, const Vector3& p, float v) {
    return PlayImpact(b, p, v);
}
SoundHandle<EffectSoundInstance> ImpactSoundBankExtenstions::Play(ImpactSoundBank* b, Transform* t, float v) {
    return PlayImpact(b, t, v);
}

// From here on the composite forms differ only in bank and instance type, so a rule for all of
// them belongs in PlayComposite.
SoundHandle<AmbienceSoundInstance> AmbienceSoundBankExtenstions::Play(AmbienceSoundBank* b) {
    return PlayComposite<AmbienceSoundInstance>(b, {});
}
SoundHandle<AmbienceSoundInstance> AmbienceSoundBankExtenstions::Play(AmbienceSoundBank* b, const Vector3& p) {
    return PlayComposite<AmbienceSoundInstance>(b, p);
}
SoundHandle<AmbienceSoundInstance> AmbienceSoundBankExtenstions::Play(AmbienceSoundBank* b, Transform* t) {
    return PlayComposite<AmbienceSoundInstance>(b, t);
}

SoundHandle<BlendSoundInstance> BlendSoundBankExtenstions::Play(BlendSoundBank* b) {
    return PlayComposite<BlendSoundInstance>(b, {});
}
SoundHandle<BlendSoundInstance> BlendSoundBankExtenstions::Play(BlendSoundBank* b, const Vector3& p) {
    return PlayComposite<BlendSoundInstance>(b, p);
}
SoundHandle<BlendSoundInstance> BlendSoundBankExtenstions::Play(BlendSoundBank* b, Transform* t) {
    return PlayComposite<BlendSoundInstance>(b, t);
}

SoundHandle<SequenceSoundInstance> SequenceSoundBankExtenstions::Play(SequenceSoundBank* b) {
    return PlayComposite<SequenceSoundInstance>(b, {});
}
SoundHandle<SequenceSoundInstance> SequenceSoundBankExtenstions::Play(SequenceSoundBank* b, const Vector3& p) {
    return PlayComposite<SequenceSoundInstance>(b, p);
}
SoundHandle<SequenceSoundInstance> SequenceSoundBankExtenstions::Play(SequenceSoundBank* b, Transform* t) {
    return PlayComposite<SequenceSoundInstance>(b, t);
}

// The handle's type is the common base here, since the kind of bank is found at run time.
SoundHandle<SoundInstance> SoundBankExtenstions::Play(SoundBank* b) { return PlayAny(b, {}); }
SoundHandle<SoundInstance> SoundBankExtenstions::Play(SoundBank* b, const Vector3& p) { return PlayAny(b, p); }
SoundHandle<SoundInstance> SoundBankExtenstions::Play(SoundBank* b, Transform* t) { return PlayAny(b, t); }

}  // namespace qm

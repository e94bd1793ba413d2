#pragma once
// Scopes that change a piece of global state and put it back on Dispose:
// the active render target, and the engine random generator by seed or by a
// saved state (the debug-drawing matrix's scope, TemporaryGizmoMatrix, sits
// with the drawing in framework/extensions/DebugUtils.h). Dispose writes
// the saved state back each time it is called; the destructor does not, so
// a scope left undisposed keeps the change (as the callers expect).
// Small settings types: OptionalSettings, PrefabGUID, InlineDataType.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Random.h"
#include "engine/render/Texture.h"
#include "engine/reflect/Type.h"

namespace qm {

// A target destroyed meanwhile comes back as none.
class TemporaryActiveRenderTexture {
public:
    explicit TemporaryActiveRenderTexture(RenderTexture* renderTexture) : _originalRenderTexture(RenderTexture::active()) {
        RenderTexture::SetActive(renderTexture);
    }
    void Dispose() { RenderTexture::SetActive(_originalRenderTexture.Get()); }

private:
    Ref<RenderTexture> _originalRenderTexture;
};

class TemporaryRandomSeed {
public:
    explicit TemporaryRandomSeed(int32_t seed);
    // A seed made from a clock-seeded generator and the local date-time.
    TemporaryRandomSeed();
    void Dispose() { Random::state(_orignialState); }

private:
    Random::State _orignialState;
};

class TemporaryRandomState {
public:
    explicit TemporaryRandomState(const Random::State& state);
    void Dispose() { Random::state(_orignialState); }

private:
    Random::State _orignialState;
};

// An optional block of settings a holder tests with a plain condition.
class OptionalSettings {
    QM_TYPE(OptionalSettings, NoBase)
public:
    virtual ~OptionalSettings() = default;
    bool Enabled = false;
    // False for none, else Enabled.
    static bool IsOn(const OptionalSettings* settings) { return settings && settings->Enabled; }
    explicit operator bool() const { return Enabled; }

protected:
    OptionalSettings() = default;
};

class PrefabGUID {
    QM_TYPE(PrefabGUID, NoBase)
public:
    std::string GUID;
};

class InlineDataType {
    QM_TYPE(InlineDataType, NoBase)
public:
    virtual ~InlineDataType() = default;

protected:
    InlineDataType() = default;
};

}  // namespace qm

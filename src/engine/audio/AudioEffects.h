#pragma once
// Our own effects for FAudio effect chains: echo, chorus, distortion and a
// low- or high-pass for the places FAudio's voice filters cannot take (FAudio's
// own FAPOFX echo passes its input through untouched). All run in place on
// float buffers of any channel count.
#include <FAPO.h>

#include <cstdint>

namespace qm {

struct ChorusEffectParams {
    float dryMix = 0.5f;
    float wetMix[3] = {0.5f, 0.5f, 0.5f};
    float delayMs = 40.0f;
    float rateHz = 0.8f;
    float depth = 0.03f;
};

struct EchoEffectParams {
    float delayMs = 500.0f;
    float decay = 0.5f;  // each repeat is this much of the one before
    float wetMix = 1.0f;
    float dryMix = 1.0f;
};

// The same state-variable filter as FAudio's voice filters, with their
// coefficients: frequency 2 sin(pi fc / rate) (up to 1), and 1 / Q.
struct FilterEffectParams {
    int32_t highPass = 0;
    float frequency = 1.0f;
    float oneOverQ = 1.0f;
};

struct DistortionEffectParams {
    float level = 0.5f;
};

// New effects with a reference count of one.
// The echo holds up to maxDelayMs; longer delays are cut to it.
FAPO* CreateEchoEffect(const EchoEffectParams& initial, float maxDelayMs);
FAPO* CreateChorusEffect(const ChorusEffectParams& initial);
FAPO* CreateFilterEffect(const FilterEffectParams& initial);
FAPO* CreateDistortionEffect(const DistortionEffectParams& initial);

// Wraps an effect so that its parameters are handed over on the mixing
// thread, at the start of its next pass: PushEffectParameters may then be
// called from the main thread at any time (FAudio's own parameter path keeps
// a heap copy per effect that it never frees). Takes over the reference to
// inner; the wrapper starts with a reference count of one.
FAPO* WrapEffectParameters(FAPO* inner, uint32_t parameterSize);
// The same for an effect whose output is all wet: its parameters are
// followed by a float, the gain at which the dry input is added to its output
// (0 adds none).
FAPO* WrapWetEffect(FAPO* inner, uint32_t innerParameterSize);
// Copies the parameters for the wrapped effect; sizes other than the
// wrapper's are ignored.
void PushEffectParameters(FAPO* wrapper, const void* parameters, uint32_t size);

// The waveshaper of the distortion, for one sample.
float Distort(float x, float level);

}  // namespace qm

/*
 * Saves the engine generator's state and then replaces it, from a seed or from a given state, so
 * that Dispose can write the saved one back; also registers the small settings types.
 */
#include "framework/runtime/ScopedState.h"

#include <chrono>
#include <random>

namespace qm {

QM_REGISTER(OptionalSettings) { t.Name("OptionalSettings").Abstract().Field<&OptionalSettings::Enabled>("Enabled"); }
QM_REGISTER(PrefabGUID) { t.Name("PrefabGUID").Field<&PrefabGUID::GUID>("GUID"); }
QM_REGISTER(InlineDataType) { t.Name("InlineDataType").Abstract(); }

// The initialiser list runs before the body, so the state is saved before InitState overwrites it.
TemporaryRandomSeed::TemporaryRandomSeed(int32_t seed) : _orignialState(Random::state()) { Random::InitState(seed); }

namespace {
int32_t ClockSeed() {
    std::mt19937 generator(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const uint64_t next = generator() & 0x7FFFFFFFu;
    // The date-time in 100-nanosecond ticks.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t ticks = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100);
    // The OR keeps each bit set in either number, and the cast keeps the low 32. With next 0x5 and
    // ticks 0x80000002 the result is 0x80000007, a negative seed.
    return static_cast<int32_t>(static_cast<uint32_t>((next | ticks) & 0xFFFFFFFFu));
}
}  // namespace

TemporaryRandomSeed::TemporaryRandomSeed() : TemporaryRandomSeed(ClockSeed()) {}

TemporaryRandomState::TemporaryRandomState(const Random::State& state) : _orignialState(Random::state()) {
    Random::state(state);
}

}  // namespace qm

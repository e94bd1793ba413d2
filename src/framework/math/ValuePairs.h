#pragma once
// Small serialisable records pairing two values for authored data, and a
// date-time kept in the 64-bit form the serialiser stores.
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Type.h"
#include "framework/math/FloatRange.h"
#include "framework/math/IntRange.h"

namespace qm {

class BoolFloatPair {
    QM_TYPE(BoolFloatPair, ::qm::NoBase)

public:
    BoolFloatPair() = default;
    BoolFloatPair(bool enabled, float floatValue) : _enabled(enabled), _value(floatValue) {}
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool value) { _enabled = value; }
    float Value() const { return _value; }
    void SetValue(float value) { _value = value; }

private:
    bool _enabled = false;
    float _value = 0.0f;
};

class ColourPair {
    QM_TYPE(ColourPair, ::qm::NoBase)

public:
    ColourPair() = default;
    ColourPair(Color firstColour, Color secondColour) : _first(firstColour), _second(secondColour) {}
    Color First() const { return _first; }
    void SetFirst(Color value) { _first = value; }
    Color Second() const { return _second; }
    void SetSecond(Color value) { _second = value; }

    // Every channel, t clamped to [0, 1].
    Color Lerp(float t) const;
    // Through HSV or HCL space.
    Color LerpHSV(float t) const;
    Color LerpHCL(float t) const;

private:
    Color _first;
    Color _second;
};

// Start and Finish name First and Second; Lerp clamps t to [0, 1].
class FloatPair {
    QM_TYPE(FloatPair, ::qm::NoBase)

public:
    FloatPair() = default;
    FloatPair(float first, float second) : First(first), Second(second) {}
    float Start() const { return First; }
    void SetStart(float value) { First = value; }
    float Finish() const { return Second; }
    void SetFinish(float value) { Second = value; }
    float Lerp(float t) const;

    float First = 0.0f;
    float Second = 0.0f;
};

class IntPair {
    QM_TYPE(IntPair, ::qm::NoBase)

public:
    IntPair() = default;
    IntPair(int first, int second) : First(first), Second(second) {}
    int Start() const { return First; }
    void SetStart(int value) { First = value; }
    int Finish() const { return Second; }
    void SetFinish(int value) { Second = value; }

    int First = 0;
    int Second = 0;
};

class Vector2Pair {
    QM_TYPE(Vector2Pair, ::qm::NoBase)

public:
    Vector2Pair() = default;
    Vector2Pair(Vector2 first, Vector2 second) : First(first), Second(second) {}
    Vector2 Start() const { return First; }
    void SetStart(Vector2 value) { First = value; }
    Vector2 Finish() const { return Second; }
    void SetFinish(Vector2 value) { Second = value; }
    Vector2 Lerp(float t) const;

    Vector2 First;
    Vector2 Second;
};

class Vector3Pair {
    QM_TYPE(Vector3Pair, ::qm::NoBase)

public:
    Vector3Pair() = default;
    Vector3Pair(Vector3 first, Vector3 second) : First(first), Second(second) {}
    Vector3 Start() const { return First; }
    void SetStart(Vector3 value) { First = value; }
    Vector3 Finish() const { return Second; }
    void SetFinish(Vector3 value) { Second = value; }
    Vector3 Lerp(float t) const;

    Vector3 First;
    Vector3 Second;
};

// A number tagged with the time base it is measured in.
class FloatTimeScalePair {
    QM_TYPE(FloatTimeScalePair, ::qm::NoBase)

public:
    FloatTimeScalePair() = default;
    FloatTimeScalePair(float value, bool useUnscaledTime) : _floatValue(value), _isUnscaled(useUnscaledTime) {}
    // A number in scaled time.
    explicit FloatTimeScalePair(float value) : FloatTimeScalePair(value, false) {}
    float FloatValue() const { return _floatValue; }
    bool UseUnscaledTime() const { return _isUnscaled; }
    operator float() const { return _floatValue; }  // NOLINT(google-explicit-constructor)

private:
    float _floatValue = 0.0f;
    bool _isUnscaled = false;
};

class GameObjectFloatPair {
    QM_TYPE(GameObjectFloatPair, ::qm::NoBase)

public:
    GameObjectFloatPair() = default;
    GameObjectFloatPair(Ref<::qm::GameObject> gameObject, float number) : _gameObject(gameObject), _number(number) {}
    Ref<::qm::GameObject> GameObject() const { return _gameObject; }
    void SetGameObject(Ref<::qm::GameObject> value) { _gameObject = value; }
    float Number() const { return _number; }
    void SetNumber(float value) { _number = value; }

private:
    Ref<::qm::GameObject> _gameObject;
    float _number = 0.0f;
};

class GameObjectIntPair {
    QM_TYPE(GameObjectIntPair, ::qm::NoBase)

public:
    GameObjectIntPair() = default;
    GameObjectIntPair(Ref<::qm::GameObject> gameObject, int number) : _gameObject(gameObject), _number(number) {}
    Ref<::qm::GameObject> GameObject() const { return _gameObject; }
    void SetGameObject(Ref<::qm::GameObject> value) { _gameObject = value; }
    int Number() const { return _number; }
    void SetNumber(int value) { _number = value; }

private:
    Ref<::qm::GameObject> _gameObject;
    int _number = 0;
};

class GameObjectFloatRangePair {
    QM_TYPE(GameObjectFloatRangePair, ::qm::NoBase)

public:
    GameObjectFloatRangePair() = default;

    Ref<::qm::GameObject> GameObject;
    FloatRange Range;
};

class GameObjectIntRangePair {
    QM_TYPE(GameObjectIntRangePair, ::qm::NoBase)

public:
    GameObjectIntRangePair() = default;

    Ref<::qm::GameObject> GameObject;
    IntRange Range;
};

enum class DateTimeKind : int32_t { Unspecified = 0, Utc = 1, Local = 2 };
QM_DECLARE_ENUM(DateTimeKind)

// A calendar date and time of day, counted in 100-nanosecond ticks from
// 0001-01-01 00:00:00 (proleptic Gregorian).
struct DateTime {
    QM_TYPE(DateTime, ::qm::NoBase)
    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr std::int64_t TICKS_PER_DAY = TICKS_PER_SECOND * 86'400;

    std::int64_t Ticks = 0;
    DateTimeKind Kind = DateTimeKind::Unspecified;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(Ticks / (TICKS_PER_SECOND * 3600) % 24); }
    int Minute() const { return static_cast<int>(Ticks / (TICKS_PER_SECOND * 60) % 60); }
    int Second() const { return static_cast<int>(Ticks / TICKS_PER_SECOND % 60); }
    int Millisecond() const { return static_cast<int>(Ticks / 10'000 % 1000); }
    // "yyyy-MM-dd HH:mm:ss"
    std::string ToString() const;
    // The 64-bit form (see SerializableDateTime); local times are stored as
    // universal ticks.
    std::int64_t ToBinary() const;
    static DateTime FromBinary(std::int64_t binary);
    bool operator==(const DateTime&) const = default;
};

// The 64-bit form: the low 62 bits hold the ticks, the top two bits the kind
// (0 unspecified, 1 universal, 2 local, 3 local in a repeated daylight-saving
// hour). Local values store universal ticks and decode to the local time of
// this machine. Filled only by deserialising.
class SerializableDateTime {
    QM_TYPE(SerializableDateTime, ::qm::NoBase)

public:
    SerializableDateTime() = default;
    ::qm::DateTime DateTime() const;

private:
    std::int64_t _binary = 0;
};

}  // namespace qm

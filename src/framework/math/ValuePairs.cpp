/*
 * Registers the value pairs and date types for reflection, and implements blending and calendar
 * arithmetic. The pair Lerp methods work on the two stored ends. A date is a tick count plus a
 * kind: whole days go through CivilFromDays to give year, month and day, while FromBinary and
 * ToBinary convert to and from the packed 64-bit form, shifting local times by the machine's
 * offset at the instant concerned.
 */
#include "framework/math/ValuePairs.h"

#include <cstdio>
#include <ctime>

#include "engine/math/Mathf.h"
#include "framework/math/ColourSpaces.h"

namespace qm {

// The registered names are plain strings, so renaming a C++ field does not change them.
QM_REGISTER(BoolFloatPair) {
    t.Name("BoolFloatPair").Namespace("").ValueType()
        .PrivateField<&BoolFloatPair::_enabled>("_enabled", SerializeField{})
        .PrivateField<&BoolFloatPair::_value>("_value", SerializeField{});
}
QM_REGISTER(ColourPair) {
    t.Name("ColourPair").Namespace("").ValueType()
        .PrivateField<&ColourPair::_first>("_first", SerializeField{})
        .PrivateField<&ColourPair::_second>("_second", SerializeField{});
}
QM_REGISTER(FloatPair) {
    t.Name("FloatPair").Namespace("").ValueType().Field<&FloatPair::First>("First").Field<&FloatPair::Second>("Second");
}
QM_REGISTER(IntPair) {
    t.Name("IntPair").Namespace("").ValueType().Field<&IntPair::First>("First").Field<&IntPair::Second>("Second");
}
QM_REGISTER(Vector2Pair) {
    t.Name("Vector2Pair").Namespace("").ValueType()
        .Field<&Vector2Pair::First>("First").Field<&Vector2Pair::Second>("Second");
}
QM_REGISTER(Vector3Pair) {
    t.Name("Vector3Pair").Namespace("").ValueType()
        .Field<&Vector3Pair::First>("First").Field<&Vector3Pair::Second>("Second");
}
QM_REGISTER(FloatTimeScalePair) {
    t.Name("FloatTimeScalePair").Namespace("").ValueType()
        .PrivateField<&FloatTimeScalePair::_floatValue>("_floatValue", SerializeField{})
        .PrivateField<&FloatTimeScalePair::_isUnscaled>("_isUnscaled", SerializeField{});
}
QM_REGISTER(GameObjectFloatPair) {
    t.Name("GameObjectFloatPair").Namespace("").ValueType()
        .PrivateField<&GameObjectFloatPair::_gameObject>("_gameObject", SerializeField{})
        .PrivateField<&GameObjectFloatPair::_number>("_number", SerializeField{});
}
QM_REGISTER(GameObjectIntPair) {
    t.Name("GameObjectIntPair").Namespace("").ValueType()
        .PrivateField<&GameObjectIntPair::_gameObject>("_gameObject", SerializeField{})
        .PrivateField<&GameObjectIntPair::_number>("_number", SerializeField{});
}
// Registered without ValueType(), unlike the pairs above.
QM_REGISTER(GameObjectFloatRangePair) {
    t.Name("GameObjectFloatRangePair").Namespace("")
        .Field<&GameObjectFloatRangePair::GameObject>("GameObject").Field<&GameObjectFloatRangePair::Range>("Range");
}
QM_REGISTER(GameObjectIntRangePair) {
    t.Name("GameObjectIntRangePair").Namespace("")
        .Field<&GameObjectIntRangePair::GameObject>("GameObject").Field<&GameObjectIntRangePair::Range>("Range");
}
QM_REGISTER(SerializableDateTime) {
    t.Name("SerializableDateTime").Namespace("")
        .PrivateField<&SerializableDateTime::_binary>("_binary", SerializeField{});
}
QM_REGISTER(DateTime) {
    t.Name("DateTime").Namespace("System").ValueType().Field<&DateTime::Ticks>("Ticks").Field<&DateTime::Kind>("Kind");
}
QM_REGISTER_ENUM(DateTimeKind) {
    e.Name("DateTimeKind").Values(QM_ENUMERATORS(DateTimeKind, Unspecified, Utc, Local));
}

Color ColourPair::Lerp(float t) const { return Color::Lerp(_first, _second, t); }

// Both ends are converted, mixed in that space and turned back to RGB, so the path between them
// differs from a channel-wise blend.
Color ColourPair::LerpHSV(float t) const { return HSVColour::Lerp(HSVColour(_first), HSVColour(_second), t).ToRGB(); }

Color ColourPair::LerpHCL(float t) const { return HCLColour::Lerp(HCLColour(_first), HCLColour(_second), t).ToRGB(); }

float FloatPair::Lerp(float t) const { return First + (Second - First) * Mathf::Clamp01(t); }

Vector2 Vector2Pair::Lerp(float t) const { return First + (Second - First) * Mathf::Clamp01(t); }

Vector3 Vector3Pair::Lerp(float t) const { return First + (Second - First) * Mathf::Clamp01(t); }

namespace {

// Civil date of a day count from 0001-01-01 (days from civil, inverted).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    // Shift to the era-based count from 0000-03-01.
    const std::int64_t z = days + 306;
    // The Gregorian calendar repeats every 400 years, or 146097 days. Day 719162 gives z 719468,
    // era 4 and day 135080 within that era.
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, otherwise the last days of a leap cycle
    // would spill into the next year. Day 135080 gives year 369 of the era.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Years here start in March, which puts the leap day last and lets one formula cover the month
    // lengths. Day of year 306 gives mp 10 and day 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp 0 to 9 is March to December; 10 and 11 are January and February.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next civil year, hence the added 1: 369 + 1600 + 1 is
    // 1970.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Selects the low 62 bits; MAX_TICKS fits within them, so clamped ticks never reach the kind bits.
constexpr std::int64_t TICKS_MASK = (std::int64_t{1} << 62) - 1;
// 1970-01-01 in ticks.
constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;
constexpr std::int64_t MAX_TICKS = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

// This machine's offset from universal time at that instant, in ticks.
std::int64_t LocalOffsetTicks(std::int64_t utcTicks) {
    // Whole seconds are enough for looking up an offset; the fraction is dropped.
    const std::int64_t seconds = (utcTicks - UNIX_EPOCH_TICKS) / DateTime::TICKS_PER_SECOND;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // If the platform cannot convert the time, it is treated as having no offset.
    if (localtime_r(&t, &local) == nullptr) return 0;
    // tm_gmtoff is in seconds east of universal time and includes any daylight saving in force at
    // that instant.
    return static_cast<std::int64_t>(local.tm_gmtoff) * DateTime::TICKS_PER_SECOND;
}

}  // namespace

int DateTime::Year() const {
    int y = 0, m = 0, d = 0;
    CivilFromDays(Ticks / TICKS_PER_DAY, y, m, d);
    return y;
}

int DateTime::Month() const {
    int y = 0, m = 0, d = 0;
    CivilFromDays(Ticks / TICKS_PER_DAY, y, m, d);
    return m;
}

int DateTime::Day() const {
    int y = 0, m = 0, d = 0;
    CivilFromDays(Ticks / TICKS_PER_DAY, y, m, d);
    return d;
}

// A four-digit year makes 19 characters, which fits the buffer with its terminator.
std::string DateTime::ToString() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(),
                  Second());
    return text;
}

DateTime DateTime::FromBinary(std::int64_t binary) {
    const auto bits = static_cast<std::uint64_t>(binary);
    // Shifting the unsigned value keeps the sign bit from smearing, so kind is 0 to 3.
    const int kind = static_cast<int>(bits >> 62);
    std::int64_t ticks = static_cast<std::int64_t>(bits & static_cast<std::uint64_t>(TICKS_MASK));
    // Ticks beyond the last representable instant are held at it.
    if (ticks > MAX_TICKS) ticks = MAX_TICKS;
    // Kinds 2 and 3 both become Local; the repeated-hour mark is not kept, and ToBinary writes 2.
    if (kind >= 2) {
        ticks += LocalOffsetTicks(ticks);
        // The offset can push a time near either end out of range, so it is clamped again.
        if (ticks < 0) ticks = 0;
        if (ticks > MAX_TICKS) ticks = MAX_TICKS;
        return {ticks, DateTimeKind::Local};
    }
    return {ticks, kind == 1 ? DateTimeKind::Utc : DateTimeKind::Unspecified};
}

std::int64_t DateTime::ToBinary() const {
    std::int64_t ticks = Ticks < 0 ? 0 : (Ticks > MAX_TICKS ? MAX_TICKS : Ticks);
    std::uint64_t kind = 0;
    if (Kind == DateTimeKind::Utc) {
        kind = 1;
    } else if (Kind == DateTimeKind::Local) {
        kind = 2;
        // The offset must be looked up by universal time, but only local time is known. The inner
        // call takes local ticks as universal for a first estimate, and the outer call looks up
        // the offset at the corrected instant. At a steady two hours ahead, 12:00 is stored as
        // 10:00.
        ticks -= LocalOffsetTicks(ticks - LocalOffsetTicks(ticks));
        if (ticks < 0) ticks = 0;
        if (ticks > MAX_TICKS) ticks = MAX_TICKS;
    }
    // Kind 2 sets the top bit, so local values come out negative.
    return static_cast<std::int64_t>((kind << 62) | static_cast<std::uint64_t>(ticks));
}

::qm::DateTime SerializableDateTime::DateTime() const { return ::qm::DateTime::FromBinary(_binary); }

}  // namespace qm

#pragma once
// Random choices and random geometry over the engine's global generator (main
// thread only). Every operation's order of draws is fixed, so a scripted
// generator replays them exactly.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/reflect/Type.h"
#include "framework/math/ShuffleBag.h"
#include "framework/math/Box3.h"
#include "framework/math/Presence.h"

namespace qm {

class RandomUtils {
public:
    // Ziggurat sampler of the normal distribution (GaussianSampler.h).
    class GaussianSampler;

    // Seeds the engine generator from the low 16 bits of the clock in
    // 100-nanosecond ticks, through a secondary integer generator.
    static void RandomizeSeed();
    // The state seeding with seed produces; the current state is unchanged.
    static Random::State GetNewRandomStateFromSeed(int32_t seed);

    // Geometry (draws left to right)
    static Vector2 GetRandomVector2();
    static Vector3 GetRandomVector3();
    static Vector4 GetRandomVector4();
    static Quaternion GetRandomYRotation();
    static Vector3 GetRandomDirectionXZ();
    static Vector3 OnUnitCircleOnPlane(Vector3 normal);
    // Uniform radius (not area): points cluster toward the centre.
    static Vector3 InsideUnitCircleOnPlane(Vector3 normal);
    static Vector3 InsideCircle(Vector3 center, float radius, Vector3 normal);
    static Vector3 OnCircle(Vector3 center, float radius, Vector3 normal);
    static Vector2 InsideCircle(Vector2 center, float radius);
    static Vector2 OnCircle(Vector2 center, float radius);
    // coneAngle in degrees: the full opening of the cone.
    static Vector3 OnUnitSphereCap(Vector3 coneDirection, float coneAngle);
    static Vector3 InsideBounds(const Bounds& bounds);
    static Vector3 InsideBox(const Box3& box);

    // Small choices
    static bool CoinToss();
    template <class T>
    static T CoinToss(const T& choiceA, const T& choiceB) {
        return CoinToss() ? choiceA : choiceB;
    }
    static int Sign();
    static int DiceRoll();
    static bool Chance(float probability);
    static int ChooseInt(int numChoices);

    // Choosing from an empty list throws IndexOutOfRangeException.
    template <class T>
    static int ChooseIndex(const std::vector<T>& list) {
        return Random::Range(0, Count(list));
    }
    template <class T>
    static T Choose(const std::vector<T>& choices) {
        return At(choices, Random::Range(0, Count(choices)));
    }
    template <class T>
    static T ChooseOne(std::span<const T> choices) {
        return At(choices, Random::Range(0, Count(choices)));
    }
    // numChoices draws of one shuffle bag over the choices.
    template <class T>
    static std::vector<T> Choose(int numChoices, const std::vector<T>& choices) {
        ShuffleBag<T> bag(choices);
        std::vector<T> result;
        for (int i = 0; i < numChoices; ++i) result.push_back(bag.GetNext());
        return result;
    }
    // Distinct positions without replacement, in draw order; asking for more
    // than the list holds throws IndexOutOfRangeException.
    template <class T>
    static std::vector<T> ChooseSet(int numberOfChoices, const std::vector<T>& choices) {
        std::vector<T> remaining = choices;
        std::vector<T> result;
        for (int n = 0; n < numberOfChoices; ++n) {
            const int i = Random::Range(0, Count(remaining));
            result.push_back(At(remaining, i));
            remaining.erase(remaining.begin() + i);
        }
        return result;
    }
    // Redraws until the choice is not excluded; throws ArgumentException
    // ("excludedChoices") when every choice is excluded.
    template <class T>
    static T ChooseExluding(const std::vector<T>& choices, const std::vector<T>& excludedChoices) {
        const bool anyAllowed =
            std::ranges::any_of(choices, [&](const T& c) { return !Excluded(excludedChoices, c); });
        if (!anyAllowed) {
            if (choices.empty()) throw IndexOutOfRangeException();
            throw ArgumentException("Every choice is excluded.", "excludedChoices");
        }
        while (true) {
            T choice = Choose(choices);
            if (!Excluded(excludedChoices, choice)) return choice;
        }
    }
    // Negative weights are overwritten with 0 in the caller's list; all
    // weights zero throws "Error choosing value: All probability weights are zero.".
    static int ChooseIndexWeighted(std::vector<float>& weights);
    template <class T>
    static T ChooseWeighted(const std::vector<T>& choices, std::vector<float>& weights) {
        return At(choices, ChooseIndexWeighted(weights));
    }
    // The enumeration's registered values in ascending unsigned order.
    template <class E>
    static E ChooseEnumValue() {
        const std::vector<E> values = EnumValues<E>();
        return At(values, Random::Range(0, Count(values)));
    }
    template <class E>
    static E ChooseEnumValue(std::vector<float>& weights) {
        const std::vector<E> values = EnumValues<E>();
        return At(values, ChooseIndexWeighted(weights));
    }
    // Each excluded value removes its first occurrence.
    template <class E>
    static E ChooseEnumValueExluding(const std::vector<E>& excludedChoices) {
        std::vector<E> values = EnumValues<E>();
        for (const E& excluded : excludedChoices) {
            const auto it = std::ranges::find(values, excluded);
            if (it != values.end()) values.erase(it);
        }
        return At(values, Random::Range(0, Count(values)));
    }

    // No alphabet allowed gives none; a negative count throws
    // ArgumentOutOfRangeException("numChars").
    static std::optional<std::string> GetRandomCharacters(int numChars, bool allowNumbers, bool allowLowercaseLetters,
                                                          bool allowUppercaseLetters);

    // Gaussian values
    static float GetGassianValue(float mean = 0.0f, float standardDeviation = 1.0f);
    // Redraws until min <= sample <= max. min > max (or NaN) throws
    // ArgumentException("min"); a range the samples practically never reach
    // throws InvalidOperationException after MAX_GAUSSIAN_ATTEMPTS draws.
    static float GetGaussianRange(float min, float max, float mean = 0.0f, float standardDeviation = 1.0f);
    static constexpr int MAX_GAUSSIAN_ATTEMPTS = 100000;

private:
    static constexpr std::string_view _numbers = "0123456789";
    // The letter "e" appears twice in both alphabets.
    static constexpr std::string_view _lowercaseLetters = "abcedefghijklmnopqrstuvwxyz";
    static constexpr std::string_view _uppercaseLetters = "ABCEDEFGHIJKLMNOPQRSTUVWXYZ";

    template <class C>
    static int Count(const C& c) {
        return static_cast<int>(c.size());
    }
    template <class C>
    static auto At(const C& c, int index) -> typename C::value_type {
        if (index < 0 || index >= Count(c)) throw IndexOutOfRangeException();
        return c[static_cast<size_t>(index)];
    }
    template <class T>
    static bool Excluded(const std::vector<T>& excluded, const T& choice) {
        return std::ranges::any_of(excluded, [&](const T& e) { return PresentElementEquals(e, choice); });
    }
    template <class E>
    static std::vector<E> EnumValues() {
        std::vector<EnumValue> described = TypeOf<E>().EnumValues();
        std::ranges::stable_sort(described, [](const EnumValue& a, const EnumValue& b) {
            return static_cast<uint64_t>(a.value) < static_cast<uint64_t>(b.value);
        });
        std::vector<E> values;
        for (const EnumValue& v : described) values.push_back(static_cast<E>(v.value));
        return values;
    }
};

}  // namespace qm

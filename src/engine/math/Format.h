#pragma once
// Locale-free number text for the value types' ToString.
#include <string>

namespace qm::MathFormat {

// Fixed-point with the given number of decimals (0..9), e.g. "1.50"; NaN and
// infinities print as "NaN", "Infinity", "-Infinity".
std::string Fixed(float value, int decimals);
// Shortest text that reads back to the same float (or double).
std::string Shortest(float value);
std::string Shortest(double value);
// "(a, b, ...)" with every component in Fixed form.
std::string Tuple(const float* values, int count, int decimals);

} // namespace qm::MathFormat

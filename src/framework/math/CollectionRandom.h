#pragma once
// The uniform random index the collections draw, from the engine's global
// random generator.

namespace qm::detail {

// A uniform random integer in [0, n); 0 when n <= 0, drawing nothing then.
int RandomIndex(int n);

}  // namespace qm::detail

#include "framework/math/CollectionRandom.h"

#include "engine/math/Random.h"

namespace qm::detail {

int RandomIndex(int n) {
    if (n <= 0) return 0;
    const int k = Random::Range(0, n);
    // Keeps any generator, scripted ones included, inside the range.
    return k < 0 ? 0 : (k >= n ? n - 1 : k);
}

}  // namespace qm::detail

#pragma once
// What a trigger acts on for an entering or leaving pallbearer: each live
// pallbearer of its team in the team's order (the pallbearer alone when it
// has no team), and its team's camera (null when either is gone).
#include <vector>

namespace qm {

class CameraController;
class Pallbearer;

std::vector<Pallbearer*> TeamPallbearers(Pallbearer* pallbearer);
CameraController* TeamCamera(Pallbearer* pallbearer);

}  // namespace qm

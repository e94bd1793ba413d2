#pragma once
// Ray2D lives with Ray.
#include "engine/math/Ray.h"

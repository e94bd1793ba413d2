#pragma once
// Component and Behaviour together with GameObject and Transform, which their
// typed lookups (GetComponent<T>, ...) need; the classes are in ComponentBase.h.
#include "engine/core/ComponentBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

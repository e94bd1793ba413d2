#pragma once
// The game mode and the difficulty; the phone layer stores both as integers.
#include "engine/reflect/TypeMacros.h"
#include "engine/reflect/Type.h"

namespace qm {

enum class GameMode { None = 0, LocalMultiplayer = 1, OnlineMultiplayer = 2 };
QM_DECLARE_ENUM(GameMode)

enum class DifficultyMode { Easy = 0, Normal = 1, Hard = 2 };
QM_DECLARE_ENUM(DifficultyMode)

}  // namespace qm

/*
 * Registers the three level component types together as one reflection module.
 */
#include "engine/reflect/Module.h"
#include "game/level/ExtrudeSprite.h"
#include "game/level/GroundTile.h"
#include "game/level/LevelSection.h"

QM_MODULE(game_level) { qm::RegisterTypes<qm::GroundTile, qm::ExtrudeSprite, qm::LevelSection>(); }

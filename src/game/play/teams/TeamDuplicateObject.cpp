/*
 * Waits for the level's OnGameStarted event and then, in team mode, spawns a sibling copy of its
 * object at the same position and rotation. The subscription lasts from OnEnable to OnDisable.
 */
#include "game/play/teams/TeamDuplicateObject.h"

#include "engine/core/GameObject.h"
#include "game/play/session/GameManager.h"
#include "game/play/session/LevelManager.h"
#include "game/play/teams/IDuplicatedObject.h"

namespace qm {

QM_REGISTER(TeamDuplicateObject) { t.Name("TeamDuplicateObject").Namespace(""); }

void TeamDuplicateObject::Awake() { _duplicatedObjects = GetComponentsInChildren<IDuplicatedObject>(true); }

void TeamDuplicateObject::OnEnable() {
    LevelManager* level = LevelManager::FindInstance();
    // A non-zero id means already subscribed, so a second enable cannot make OnGameStarted run
    // twice.
    if (!level || _subscription) return;
    _listenedLevel = level;
    _subscription = level->OnGameStarted.Subscribe([this] { OnGameStarted(); });
}

void TeamDuplicateObject::OnDisable() {
    // Unsubscribes from the remembered level, since the id belongs to that one.
    if (LevelManager* level = _listenedLevel.Get()) level->OnGameStarted.Unsubscribe(_subscription);
    _subscription = 0;
    _listenedLevel.Reset();
}

void TeamDuplicateObject::OnGameStarted() {
    if (!GameManager::Instance()->IsTeamMode()) return;
    Destroy(this);
    Transform* source = transform();
    GameObject* copy = GameManager::SpawnObject(gameObject(), source->position(), source->rotation());
    if (!copy) return;
    // The copy is team 2's for good: it is never copied again either.
    if (TeamDuplicateObject* again = copy->GetComponent<TeamDuplicateObject>()) Destroy(again);
    copy->SetName(gameObject()->name() + " (Team Duplicate) ");
    copy->transform()->SetParent(source->parent(), true);
    // Told last, so each OnDuplicate handler finds the copy already renamed and under its final
    // parent.
    for (IDuplicatedObject* d : copy->GetComponentsInChildren<IDuplicatedObject>(true)) d->OnDuplicate();
}

}  // namespace qm

#include "PlayStandIns.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collision.h"
#include "game/mobile/MobileInput.h"
#include "game/play/rig/MovementState.h"
#include "game/play/session/GameManager.h"
#include "game/play/session/Layer.h"
#include "game/play/session/LevelManager.h"
#include "game/play/teams/PlayerManager.h"
#include "game/play/teams/Team.h"

namespace qm::play_test {

QM_REGISTER(StandInPallbearer) { t.Name("StandInPallbearer").Namespace("PlayTests"); }
QM_REGISTER(StandInCorpse) { t.Name("StandInCorpse").Namespace("PlayTests"); }
QM_REGISTER(StandInCoffin) {
    t.Name("StandInCoffin").Namespace("PlayTests")
        .Field<&StandInCoffin::startingHeight>("startingHeight")
        .Field<&StandInCoffin::corpseFalls>("corpseFalls");
}
QM_REGISTER(StandInCameraController) { t.Name("StandInCameraController").Namespace("PlayTests"); }
QM_REGISTER(RecordingTrigger) { t.Name("RecordingTrigger").Namespace("PlayTests"); }

// ---- pallbearer --------------------------------------------------------------------

void StandInPallbearer::Setup(int playerIndex, Team* team, int faceOverrideIndex) {
    _playerIndex = playerIndex;
    _team = team;
    faceOverride = faceOverrideIndex;
}

void StandInPallbearer::Start() {
    if (PlayerManager* players = PlayerManager::Instance()) players->RegisterPallbearer(this);
}

void StandInPallbearer::OnDestroy() {
    // The instance is tested again here, so a pallbearer that outlives the manager at teardown
    // skips the call.
    if (PlayerManager* players = PlayerManager::Instance()) players->DeregisterPallbearer(this);
}

void StandInPallbearer::OnGameStarted() {
    ++gameStarts;
    controllable = true;
}

void StandInPallbearer::SetCurrentMovementState(MovementState* state) {
    // Setting the current state again is not counted, so stateChanges holds real changes only.
    if (state == _state.Get()) return;
    _state = state;
    ++stateChanges;
}

void StandInPallbearer::SetIsStopped(bool stopped, float speed) {
    isStopped = stopped;
    stoppingSpeed = speed;
}

void StandInPallbearer::FixedUpdate() {
    LevelManager* level = LevelManager::Instance();
    if (!level || !level->HasGameStarted() || !controllable) return;
    const float x = MobileInput::Enabled ? MobileInput::ReadMove(_playerIndex).x : moveInputOverride;
    Vector3 p = transform()->position();
    if (!isStopped) p.x += x * walkSpeed * Time::fixedDeltaTime();
    // The ground is looked up after the x step, so the height belongs to the new place. A stopped
    // pallbearer still gets here and settles vertically.
    _groundHeight = LevelManager::GetGroundHeight(p, 1.0f);
    // Climbs and drops at a body's pace rather than in one step.
    p.y = Mathf::MoveTowards(p.y, _groundHeight + 0.5f, CLIMB_SPEED * Time::fixedDeltaTime());
    // A body is moved through physics rather than by its transform, so the simulation sees the
    // motion.
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->MovePosition(p);
    else transform()->SetPosition(p);
}

GameObject* MakePallbearerTemplate() {
    GameObject* t = GameObject::CreateTemplate("Pallbearer");
    t->SetLayer(Layer::Pallbearer);
    t->AddComponent<StandInPallbearer>();
    t->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // The box is 1.0 tall, so the 0.5 that FixedUpdate adds to the ground height puts its
    // underside on the ground.
    t->AddComponent<BoxCollider>()->SetSize(Vector3(0.4f, 1.0f, 0.4f));
    return t;
}

// ---- corpse ------------------------------------------------------------------------

Team* StandInCorpse::GetTeam() const {
    Coffin* coffin = _coffin.Get();
    return coffin ? coffin->GetTeam() : nullptr;
}

void StandInCorpse::Release() {
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetIsKinematic(false);
    // Clearing the flag makes the next ground contact count as a new fall.
    onGround = false;
}

namespace {
bool IsGround(const Collision& c) {
    GameObject* g = c.gameObject.Get();
    return g && (g->layer() == Layer::Ground || g->layer() == Layer::Grave);
}
}  // namespace

void StandInCorpse::OnCollisionEnter(const Collision& collision) {
    if (!IsGround(collision)) return;
    // With one fall left, the first contact takes it to 0, and a second ground collider touched
    // while lying takes nothing. An immune corpse is still marked as on the ground, but keeps its
    // falls.
    if (!onGround) {
        onGround = true;
        if (!immune && fallsRemaining > 0) --fallsRemaining;
    }
    ++groundReports;
    // The report comes after the count is lowered, so the level reads the new number of falls.
    if (LevelManager* level = LevelManager::Instance()) level->OnCorpseCollidedWithGround(this);
}

void StandInCorpse::OnCollisionExit(const Collision& collision) {
    if (IsGround(collision)) onGround = false;
}

// ---- coffin ------------------------------------------------------------------------

void StandInCoffin::Awake() {
    _startingPosition = transform()->position();
    // Points are added only when the left one is missing, so a coffin that already has them gets
    // no second pair.
    if (!PallbearerSpawnPoint(0)) AddSpawnPoints();
}

void StandInCoffin::AddSpawnPoints() {
    for (float x : {-1.2f, 1.2f}) {
        // These names are the keys PallbearerSpawnPoint searches for, so both places must change
        // together.
        GameObject* point = GameObject::Create(x < 0 ? "Left Spawn Point" : "Right Spawn Point");
        point->transform()->SetParent(transform(), false);
        point->transform()->SetLocalPosition(Vector3(x, 0, 0));
    }
}

Transform* StandInCoffin::PallbearerSpawnPoint(int side) const {
    const char* name = side == 0 ? "Left Spawn Point" : "Right Spawn Point";
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->name() == name) return t->GetChild(i);
    return nullptr;
}

Corpse* StandInCoffin::SpawnCorpse() {
    GameObject* body = GameObject::Create("Corpse");
    body->SetLayer(Layer::Corpse);
    body->transform()->SetPosition(transform()->position());
    auto* corpse = body->AddComponent<StandInCorpse>();
    corpse->fallsRemaining = corpseFalls;
    // Kinematic until Release, which is also how LateUpdate tells a corpse to carry from one that
    // has fallen out.
    body->AddComponent<Rigidbody>()->SetIsKinematic(true);
    body->AddComponent<BoxCollider>()->SetSize(Vector3(1.0f, 0.3f, 0.3f));
    corpse->SetCoffin(this);
    _corpse = corpse;
    return corpse;
}

void StandInCoffin::OnGameStarted() {
    ++gameStarts;
    if (StandInCorpse* corpse = _corpse.Get())
        corpse->fallsRemaining = GameManager::GetAllowedFalls(GameManager::Instance()->DifficultyMode());
}

void StandInCoffin::LateUpdate() {
    Team* team = _team.Get();
    if (!team) return;
    // Joints or physics move a carried coffin, so placing it here would fight them.
    if (carried) {
        StandInCorpse* corpse = _corpse.Get();
        if (Rigidbody* body = corpse ? corpse->Hips() : nullptr)
            if (body->isKinematic()) body->MovePosition(transform()->position());
        return;
    }
    float x = 0;
    int n = 0;
    for (const Ref<Pallbearer>& p : team->Pallbearers())
        if (p) {
            x += p->transform()->position().x;
            ++n;
        }
    // Without a live pallbearer the coffin stays put, which also avoids dividing by zero.
    if (n == 0) return;
    Vector3 at(x / static_cast<float>(n), 0, transform()->position().z);
    // Pallbearers at x 2 and 4 put the coffin at x 3. Its y is still 0 here, so the lookup starts
    // from 10, and ground at 0 with the default height gives y 1.
    at.y = LevelManager::GetGroundHeight(at + Vector3(0, 10, 0), 0.0f) + startingHeight;
    transform()->SetPosition(at);
    StandInCorpse* corpse = _corpse.Get();
    if (Rigidbody* body = corpse ? corpse->Hips() : nullptr)
        if (body->isKinematic()) body->MovePosition(at);
}

}  // namespace qm::play_test

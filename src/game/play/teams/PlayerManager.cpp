/*
 * Builds, registers, respawns and tears down the teams of a level, each with a coffin, a corpse
 * and up to two pallbearers. Selecting a mode clears player input and then creates or destroys the
 * teams; StartGame later passes the start on to the level, the seats and the pallbearers. The
 * shared state is the three Ref lists _teams, _allPallbearers and _sharedPlayerDevices, whose
 * entries can be null and are tested before use. Team 0 is created around the scene's own camera
 * and coffin and team 1 around copies, which decides what DestroyTeams removes.
 */
#include "game/play/teams/PlayerManager.h"

#include <algorithm>
#include <limits>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/reflect/EngineValues.h"
#include "framework/collections/CollectionExtensions.h"
#include "game/play/camera/CameraController.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/corpse/Corpse.h"
#include "game/play/joining/SharedPlayerDevice.h"
#include "game/play/rig/MovementState.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/session/Checkpoint.h"
#include "game/play/session/GameManager.h"
#include "game/play/session/LevelManager.h"
#include "game/play/session/PlayPresentation.h"
#include "game/play/session/StorefrontManager.h"
#include "game/play/teams/Team.h"

namespace qm {

QM_REGISTER(PlayerManager) {
    t.Name("PlayerManager").Namespace("")
        .PrivateField<&PlayerManager::_showDebugInfo>("_showDebugInfo", SerializeField{})
        .PrivateField<&PlayerManager::_teamPrefab>("_teamPrefab", SerializeField{})
        .PrivateField<&PlayerManager::_pallbearerPrefab>("_pallbearerPrefab", SerializeField{})
        .PrivateField<&PlayerManager::_coffinPrefab>("_coffinPrefab", SerializeField{})
        .PrivateField<&PlayerManager::_sharedPlayerDevicePrefab>("_sharedPlayerDevicePrefab", SerializeField{})
        .PrivateField<&PlayerManager::_playerJoinSound>("_playerJoinSound", SerializeField{})
        .PrivateField<&PlayerManager::_resetGameTime>("_resetGameTime", SerializeField{});
}

namespace {

// Serves the log lines; a value outside the three cases gives an empty string.
const char* ModeName(GameMode mode) {
    switch (mode) {
        case GameMode::None: return "None";
        case GameMode::LocalMultiplayer: return "LocalMultiplayer";
        case GameMode::OnlineMultiplayer: return "OnlineMultiplayer";
    }
    return "";
}

// Indices count from 0 and names from 1, so index 0 gives "Team 1".
std::string TeamName(int teamIndex) { return "Team " + std::to_string(teamIndex + 1); }

// Side 0 is left and any other value is right: (1, 0) gives "Team 2 - Left Pallbearer".
std::string PallbearerName(int teamIndex, int side) {
    return TeamName(teamIndex) + (side == 0 ? " - Left Pallbearer" : " - Right Pallbearer");
}

// Clones the template's whole game object and returns the matching component on the copy. The
// result is null for a null template or a failed spawn, so callers check it.
template <class T>
T* Spawn(T* templateComponent, const Vector3& position) {
    if (!templateComponent) return nullptr;
    GameObject* copy = GameManager::SpawnObject(templateComponent->gameObject(), position, Quaternion::identity);
    return copy ? copy->GetComponent<T>() : nullptr;
}

// Erases the first match and keeps the order of the rest; an unlisted item changes nothing. One
// match is enough because the Register methods refuse duplicates.
template <class T>
void RemoveRef(std::vector<Ref<T>>& list, T* item) {
    auto it = std::find_if(list.begin(), list.end(), [item](const Ref<T>& r) { return r.Unchecked() == item; });
    if (it != list.end()) list.erase(it);
}

template <class T>
bool Listed(const std::vector<Ref<T>>& list, T* item) {
    return std::any_of(list.begin(), list.end(), [item](const Ref<T>& r) { return r.Unchecked() == item; });
}

}  // namespace

void PlayerManager::Init() {
    // -1 stands for no stored checkpoint, so CreateTeam uses the level start.
    RestartCheckpointIndex = -1;
    RandomizePallbearerFaces();
}

// Shuffling a list of distinct numbers keeps them distinct, so no two places in
// PallbearerFaceAssignments share a face index.
void PlayerManager::RandomizePallbearerFaces() {
    std::vector<int> faces{0, 1, 2, 3, 4};
    CollectionExtensions::Shuffle(faces);
    PallbearerFaceAssignments = faces;
}

void PlayerManager::Start() {
    Debug::Log(std::string("StorefrontManager Initialized: ") + (StorefrontManager::Initialized() ? "True" : "False"));
}

void PlayerManager::SetTemplates(Team* team, Pallbearer* pallbearer, Coffin* coffin) {
    _teamPrefab = team;
    _pallbearerPrefab = pallbearer;
    _coffinPrefab = coffin;
}

// Does nothing while the game manager's current mode is online, whatever mode is passed in.
// CreateTeams reads the mode from the game manager and not from this argument, so the manager must
// hold the new mode by the time this runs.
void PlayerManager::OnGameModeSelected(GameMode mode) {
    if (GameManager::Instance()->GameMode() == GameMode::OnlineMultiplayer) return;
    Debug::Log(std::string("PlayerManager: OnGameModeSelected: ") + ModeName(mode));
    ClearAllPlayerInput();
    if (mode == GameMode::None) DestroyTeams();
    else CreateTeams();
}

// Rebuilds the seat list from the seats found in the scene; the seats themselves are kept.
// Pallbearers lose their player and their input actions, so they have to be assigned again
// afterwards.
void PlayerManager::ClearAllPlayerInput() {
    _sharedPlayerDevices.clear();
    for (SharedPlayerDevice* seat : FindObjectsByType<SharedPlayerDevice>()) _sharedPlayerDevices.emplace_back(seat);
    for (const Ref<Pallbearer>& p : _allPallbearers) {
        if (!p) continue;
        p->SetHasAssignedPlayer(false);
        p->ClearInputActions();
    }
}

void PlayerManager::DestroySharedPlayerDevices() {
    for (const Ref<SharedPlayerDevice>& seat : _sharedPlayerDevices)
        if (seat) Destroy(seat->gameObject());
    _sharedPlayerDevices.clear();
}

// Team 1 is built in team mode only. The final setup call comes last because it needs both teams
// registered; with a single team it returns early.
void PlayerManager::CreateTeams() {
    Debug::Log(std::string("Creating teams for game mode: ") + ModeName(GameManager::Instance()->GameMode()));
    CreateTeam(0);
    if (GameManager::Instance()->IsTeamMode()) {
        CreateTeam(1);
        if (IGameMenus* menus = PlayPresentation::Menus()) menus->SetSplitScreenDividerVisible(true);
    }
    SetupTeamsForTeamMode();
}

// The ray starts 10 above p, so ground somewhat higher than p is still found. With p = (3, 2, 0),
// ground at 1.5 and a starting height of 1, the result is (3, 2.5, 0). When nothing is hit the
// ground counts as 0 and y is the starting height alone.
Vector3 PlayerManager::CoffinPositionAt(const Vector3& p, float startingHeightFromGround) {
    const float ground = LevelManager::GetGroundHeight(p + Vector3(0, 10, 0), 0.0f);
    return Vector3(p.x, ground + startingHeightFromGround, p.z);
}

// Returns false and leaves position unwritten in Hard mode, without a level, or when the index
// yields no checkpoint. Callers then fall back to the starting place.
bool PlayerManager::RestartPosition(int checkpointIndex, Vector3& position) const {
    if (GameManager::Instance()->DifficultyMode() == DifficultyMode::Hard) return false;
    LevelManager* level = LevelManager::Instance();
    Checkpoint* checkpoint = level ? level->GetCheckpoint(checkpointIndex) : nullptr;
    if (!checkpoint) return false;
    position = checkpoint->SpawnPosition();
    return true;
}

// Returns null, with an error logged, when there is no coffin or no team template. How far it goes
// depends on the mode: online play stops once the team is registered, team mode also spawns
// pallbearers, and the remaining case goes on to give the seats their pallbearers and start the
// auto-join prompts.
Team* PlayerManager::CreateTeam(int teamIndex, bool) {
    CameraController* camera = FindAnyObjectByType<CameraController>();
    Coffin* coffin = FindAnyObjectByType<Coffin>();
    // Checked before the team is spawned, so that this failure leaves no half-built team behind.
    if (!coffin) {
        Debug::LogError("PlayerManager: no coffin in the scene to build " + TeamName(teamIndex) + " around");
        return nullptr;
    }
    Team* team = Spawn(_teamPrefab.Get(), Vector3::zero);
    if (!team) {
        Debug::LogError("PlayerManager: no team template");
        return nullptr;
    }
    // An index beyond this level's checkpoints (a stored one of another
    // layout, say) is the level start.
    LevelManager* level = LevelManager::Instance();
    const int restartIndex = level ? level->ValidCheckpointIndex(RestartCheckpointIndex) : -1;
    team->SetCurrentCheckpointIndex(restartIndex);
    GameManager::RenameObject(team->gameObject(), TeamName(teamIndex));
    // Once copied, camera and coffin refer to the copies, so the placing and setup below act on
    // team 1's objects and leave team 0's where they are.
    if (teamIndex == 1) {
        if (camera)
            if (GameObject* copy = GameManager::SpawnObject(camera->gameObject(), camera->transform()->position(),
                                                            camera->transform()->rotation()))
                camera = copy->GetComponent<CameraController>();
        if (GameObject* copy = GameManager::SpawnObject(coffin->gameObject(), coffin->transform()->position(),
                                                        coffin->transform()->rotation()))
            coffin = copy->GetComponent<Coffin>();
    }
    Vector3 p;
    const bool atCheckpoint = RestartPosition(restartIndex, p);
    // The coffin is moved before its corpse is spawned and before Setup receives it, so both steps
    // see it in its final place.
    if (atCheckpoint) coffin->transform()->SetPosition(CoffinPositionAt(p, coffin->StartingHeightFromGround()));
    coffin->SpawnCorpse();
    team->Setup(teamIndex, camera, coffin, atCheckpoint);
    RegisterTeam(team);
    if (GameManager::Instance()->IsOnlineMultiplayer()) return team;
    SpawnPallbearers(team, coffin);
    if (GameManager::Instance()->IsTeamMode()) return team;
    GiveSeatsTheirPallbearers(team);
    StartCoroutine(AutoJoinPromptsRoutine());
    return team;
}

// Handles each side on its own: a missing spawn point or a failed spawn skips that side and the
// other is still made.
void PlayerManager::SpawnPallbearers(Team* team, Coffin* coffin) {
    Pallbearer* made[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; ++side) {
        Transform* spawnPoint = coffin->PallbearerSpawnPoint(side);
        if (!spawnPoint) {
            Debug::LogError("PlayerManager: the coffin has no pallbearer spawn point for side " + std::to_string(side));
            continue;
        }
        Vector3 at = spawnPoint->position();
        // Replaces only the height. The ray starts at the spawn point itself, so the ground must
        // lie below it; with no hit, y becomes 0.
        at.y = LevelManager::GetGroundHeight(at, 0.0f);
        Pallbearer* p = Spawn(_pallbearerPrefab.Get(), at);
        if (!p) continue;
        p->Setup(side, team, -1);
        GameManager::RenameObject(p->gameObject(), PallbearerName(team->TeamIndex(), side));
        made[side] = p;
    }
    // Left is added before right. RespawnTeamRoutine relies on this order when it indexes
    // Pallbearers() by side.
    for (Pallbearer* p : made)
        if (p) team->AddPallbearer(p);
    // The link runs both ways and is made only when both exist, so neither is handed a null
    // partner here.
    if (made[0] && made[1]) {
        made[0]->SetOtherPallbearer(made[1]);
        made[1]->SetOtherPallbearer(made[0]);
    }
}

// Keeps the two teams apart: each team's pallbearers are hidden from the other team's camera, and
// each corpse ignores the other team's coffin. It has to run again after a respawn, because the
// new objects have none of these settings.
void PlayerManager::SetupTeamsForTeamMode() {
    Debug::Log("PlayerManager: SetupTeamsForTeamMode");
    if (_teams.size() < 2) return;
    // Every camera is cleared before any hiding starts. The next loop writes to the other team's
    // camera, so clearing inside it would wipe what the previous pass had just hidden.
    for (const Ref<Team>& t : _teams)
        if (CameraController* c = t ? t->GetCameraController() : nullptr) c->ClearHiddenRenderers();
    for (const Ref<Team>& t : _teams) {
        if (!t) continue;
        Team* other = t->GetOtherTeam();
        CameraController* otherCamera = other ? other->GetCameraController() : nullptr;
        if (otherCamera)
            for (const Ref<Pallbearer>& p : t->Pallbearers())
                if (p)
                    for (Renderer* r : p->GetComponentsInChildren<Renderer>(true)) otherCamera->HideRenderer(r);
        if (Coffin* coffin = t->GetCoffin()) coffin->UpdateTeamVisibility();
        if (Corpse* corpse = t->GetCorpse())
            if (Coffin* otherCoffin = other ? other->GetCoffin() : nullptr) corpse->IgnoreCollisionsWithOtherCoffin(otherCoffin);
    }
}

// Team 0's camera and coffin are left alive, so CreateTeam can find them when a mode is selected
// again. Corpses, pallbearers and the team objects go for both teams.
void PlayerManager::DestroyTeams() {
    Debug::Log("Destroying teams");
    // Looked up ahead of the main loop, because team 1's branch needs team 0's camera to give it
    // back the full screen.
    CameraController* firstCamera = nullptr;
    for (const Ref<Team>& t : _teams)
        if (t && t->TeamIndex() == 0) firstCamera = t->GetCameraController();
    for (auto it = _teams.rbegin(); it != _teams.rend(); ++it) {
        Team* t = it->Get();
        if (!t) continue;
        if (Corpse* corpse = t->GetCorpse()) Destroy(corpse->gameObject());
        for (const Ref<Pallbearer>& p : t->Pallbearers())
            if (p) Destroy(p->gameObject());
        // Only the second team's camera and coffin are destroyed. Its half of the screen is then
        // free, so the first camera's rectangle grows back to the full 0 to 1 range.
        if (t->TeamIndex() == 1) {
            if (CameraController* c = t->GetCameraController()) Destroy(c->gameObject());
            if (Coffin* coffin = t->GetCoffin()) Destroy(coffin->gameObject());
            if (Camera* cam = firstCamera ? firstCamera->GetCamera() : nullptr) cam->SetRect(Rect(0, 0, 1, 1));
        }
        Destroy(t->gameObject());
    }
    _teams.clear();
    _allPallbearers.clear();
    if (IGameMenus* menus = PlayPresentation::Menus()) menus->SetSplitScreenDividerVisible(false);
}

// Ignores null and a team already listed, so repeated calls are harmless to the list.
void PlayerManager::RegisterTeam(Team* team) {
    if (team && !Listed(_teams, team)) _teams.emplace_back(team);
}

void PlayerManager::DeregisterTeam(Team* team) { RemoveRef(_teams, team); }

// Adds the pallbearer to its team as well as to the global list; null and repeats are ignored.
void PlayerManager::RegisterPallbearer(Pallbearer* pallbearer) {
    if (!pallbearer || Listed(_allPallbearers, pallbearer)) return;
    _allPallbearers.emplace_back(pallbearer);
    if (Team* team = pallbearer->GetTeam()) team->AddPallbearer(pallbearer);
}

// When the last pallbearer of a team goes after the level has started, the coffin's bottom breaks.
// With two, losing the first changes nothing for the coffin and losing the second breaks it. An
// unlisted pallbearer is ignored, so a second call cannot trigger this.
void PlayerManager::DeregisterPallbearer(Pallbearer* pallbearer) {
    if (!Listed(_allPallbearers, pallbearer)) return;
    Team* team = pallbearer->GetTeam();
    // Removal from the team must precede the scan below, or the departing pallbearer would count
    // as one still left.
    if (team) team->RemovePallbearer(pallbearer);
    RemoveRef(_allPallbearers, pallbearer);
    LevelManager* level = LevelManager::Instance();
    if (!team || !level || !level->HasGameStarted()) return;
    for (const Ref<Pallbearer>& p : team->Pallbearers())
        if (p) return;
    if (Coffin* coffin = team->GetCoffin()) coffin->BreakBottom();
}

// The level starts first, so seats and pallbearers are told only after LevelManager::StartGame has
// returned.
void PlayerManager::StartGame() {
    if (LevelManager* level = LevelManager::Instance()) level->StartGame();
    // Loops over a copy, so a callback that adds or removes entries cannot invalidate the
    // iteration; the pallbearer loop does the same.
    for (const Ref<SharedPlayerDevice>& seat : std::vector<Ref<SharedPlayerDevice>>(_sharedPlayerDevices))
        if (seat) seat->OnGameStarted();
    for (const Ref<Pallbearer>& p : std::vector<Ref<Pallbearer>>(_allPallbearers))
        if (p) p->OnGameStarted();
    if (IGameMenus* menus = PlayPresentation::Menus()) {
        menus->SetStartPromptVisible(false);
        menus->SetJoinPromptVisible(false);
    }
}

// Marks every pallbearer as having a player without going through a seat, then starts at once.
void PlayerManager::StartForMobile() {
    for (const Ref<Pallbearer>& p : _allPallbearers) {
        if (!p) continue;
        p->ClearInputActions();
        p->SetHasAssignedPlayer(true);
    }
    StartGame();
}

// The flag is set before the coroutine starts, so further requests for the same team are dropped
// during the routine's two-second wait.
void PlayerManager::DestroyAndRespawnTeamInTeamMode(Team* team) {
    if (!team || team->IsBeingRespawned()) return;
    team->SetIsBeingRespawned(true);
    StartCoroutine(RespawnTeamRoutine(team));
}

// Works in stages: record what must outlive the old team, wait, destroy it, build the replacement,
// then wait again before setting it in motion. The index, camera, seats and starting place are
// read up front because the old team may be gone after the first wait.
Routine PlayerManager::RespawnTeamRoutine(Ref<Team> old) {
    const int teamIndex = old->TeamIndex();
    const int checkpointIndex = old->CurrentCheckpointIndex();
    Ref<CameraController> camera = old->GetCameraController();
    Coffin* oldCoffin = old->GetCoffin();
    const float startingHeight = oldCoffin ? oldCoffin->StartingHeightFromGround() : 0.0f;
    const Vector3 startingPosition = oldCoffin ? oldCoffin->StartingPosition() : Vector3::zero;
    // The seats that drove this team, by side.
    std::vector<Ref<SharedPlayerDevice>> seats(2);
    // A seat can hold a left and a right pallbearer, so one seat may fill both entries; a side
    // nobody drove stays null.
    for (const Ref<SharedPlayerDevice>& seat : _sharedPlayerDevices) {
        if (!seat) continue;
        for (int side = 0; side < 2; ++side) {
            Pallbearer* held = side == 0 ? seat->LeftPallbearer() : seat->RightPallbearer();
            if (held && held->GetTeam() == old.Get()) seats[static_cast<size_t>(side)] = seat;
        }
    }
    Debug::Log("Destroying and respawning team " + std::to_string(teamIndex + 1) + " at checkpoint index: " +
               std::to_string(checkpointIndex));
    co_yield WaitForSeconds{2.0f};

    if (old) {
        // Unlisting comes before destruction, so a later DeregisterPallbearer call for one of
        // these returns at its first check and does not break the old coffin's bottom.
        for (const Ref<Pallbearer>& p : old->Pallbearers()) RemoveRef(_allPallbearers, p.Get());
        if (Corpse* corpse = old->GetCorpse()) Destroy(corpse->gameObject());
        if (Coffin* coffin = old->GetCoffin()) Destroy(coffin->gameObject());
        for (const Ref<Pallbearer>& p : old->Pallbearers())
            if (p) Destroy(p->gameObject());
        RemoveRef(_teams, old.Get());
        Destroy(old->gameObject());
    }
    Team* team = Spawn(_teamPrefab.Get(), Vector3::zero);
    if (!team) co_return;
    GameManager::RenameObject(team->gameObject(), TeamName(teamIndex));
    team->SetCurrentCheckpointIndex(checkpointIndex);
    Vector3 p;
    // Without a usable checkpoint the new coffin appears at the old one's recorded starting
    // position, which is used as it is, with no ground lookup.
    const Vector3 at = RestartPosition(checkpointIndex, p) ? CoffinPositionAt(p, startingHeight) : startingPosition;
    Coffin* coffin = Spawn(_coffinPrefab.Get(), at);
    if (!coffin) co_return;
    coffin->SpawnCorpse();
    team->Setup(teamIndex, camera.Get(), coffin, true);
    // The camera is not destroyed with the old team, so it must be pointed at the new coffin.
    if (camera) camera->SetFollowTarget(coffin->transform());
    SpawnPallbearers(team, coffin);
    // Side 1 passes true, marking the right pallbearer; a side without a seat or a pallbearer is
    // skipped.
    for (size_t side = 0; side < 2; ++side)
        if (seats[side] && side < team->Pallbearers().size())
            if (Pallbearer* pb = team->Pallbearers()[side].Get()) seats[side]->AssignPallbearer(pb, side == 1);
    for (const Ref<SharedPlayerDevice>& seat : seats)
        if (seat) seat->OnGameStarted();
    RegisterTeam(team);
    // Held as a Ref so the check after the waits can tell whether the new team still exists.
    Ref<Team> fresh = team;
    co_yield nullptr;

    // Runs after RegisterTeam, since it walks _teams and needs the new team in it.
    SetupTeamsForTeamMode();
    co_yield WaitForSeconds{0.5f};

    if (!fresh) co_return;
    // Pallbearers and coffin are told of the start before the walking state is set, and listeners
    // hear of the respawn only once all of that is done.
    for (const Ref<Pallbearer>& pb : fresh->Pallbearers())
        if (pb) pb->OnGameStarted();
    if (Coffin* c = fresh->GetCoffin()) c->OnGameStarted();
    for (const Ref<Pallbearer>& pb : fresh->Pallbearers())
        if (pb) pb->SetCurrentMovementState(MovementState::Walking());
    OnTeamRespawned.Invoke(fresh.Get());
}

// Null entries are left out of the count as well as the sum: heights 1 and 2 give 1.5, and a lone
// pallbearer at 2 gives 2. No team or no pallbearers gives 0.
float PlayerManager::GetAveragedPallbearerHeight(Team* team) {
    if (!team) return 0.0f;
    float sum = 0.0f;
    int n = 0;
    for (const Ref<Pallbearer>& p : team->Pallbearers())
        if (p) {
            sum += p->GroundHeight();
            ++n;
        }
    return n > 0 ? sum / static_cast<float>(n) : 0.0f;
}

// Counts only those carrying the coffin: boosts of 0.4 and 0.2 average 0.3, but if only the first
// is carrying the result is 0.4.
float PlayerManager::GetAveragedPallbearerSpeedBoost(Team* team) {
    if (!team) return 0.0f;
    float sum = 0.0f;
    int n = 0;
    for (const Ref<Pallbearer>& p : team->Pallbearers())
        if (p && p->IsCarryingCoffin()) {
            sum += p->SpeedBoost();
            ++n;
        }
    return n > 0 ? sum / static_cast<float>(n) : 0.0f;
}

// Spans the pallbearers of all teams. With no hips to measure it returns the lowest finite float,
// so callers must expect that value when nobody is present.
float PlayerManager::GetFurthestPallbearerXPosition() const {
    float furthest = -std::numeric_limits<float>::max();
    for (const Ref<Pallbearer>& p : _allPallbearers)
        if (Rigidbody* hips = p ? p->Hips() : nullptr) furthest = std::max(furthest, hips->position().x);
    return furthest;
}

}  // namespace qm

// Loads arbitrary text through the real asset loader: as the scene of the
// build list (through SceneManager), as a template and as a data asset. The
// content folder is a copy of the asset test fixtures; their types and the
// ones below hold every kind of value the loader reads. A bad file must be
// refused with an AssetFileException naming a file; a failed scene load must
// leave the open scenes and the active scene as they were; once the caches
// are emptied no object may be left over.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AssetTestTypes.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/BuildList.h"
#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectModel.h"
#include "engine/core/SceneManager.h"

namespace fs = std::filesystem;

namespace qm::assetfuzz {

using namespace assettest;

// Enumerations at the ends of their underlying ranges, one with an alias.
enum class Wide : uint64_t { Zero = 0, Top = ~uint64_t(0) };
QM_DECLARE_ENUM(Wide)
QM_REGISTER_ENUM(Wide) {
    e.Name("Wide").Namespace("Fuzz").Value("Zero", Wide::Zero).Value("None", Wide::Zero).Value("Top", Wide::Top);
}

enum class Tiny : int8_t { Low = -128, High = 127 };
QM_DECLARE_ENUM(Tiny)
QM_REGISTER_ENUM(Tiny) { e.Name("Tiny").Namespace("Fuzz").Value("Low", Tiny::Low).Value("High", Tiny::High); }

// Every other kind of value.
class Probe : public ScriptBehaviour {
    QM_OBJECT(Probe, ScriptBehaviour)
public:
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    double d = 0;
    Wide wide = Wide::Zero;
    Tiny tiny = Tiny::Low;
    Vector2 v2;
    Vector4 v4;
    Quaternion q;
    Color32 c32;
    Vector2Int v2i;
    Vector3Int v3i;
    Rect rect;
    Bounds bounds;
    Matrix4x4 matrix;
    std::array<int32_t, 3> triple{};
    std::vector<std::string> words;
    std::vector<std::vector<Vector3>> paths;
    std::vector<Ref<GameObject>> objects;
    Ref<Object> anything;
    Ref<Component> component;
};
QM_REGISTER(Probe) {
    t.Name("Probe").Namespace("Fuzz")
        .Field<&Probe::i8>("i8").Field<&Probe::u8>("u8").Field<&Probe::i16>("i16").Field<&Probe::u16>("u16")
        .Field<&Probe::u32>("u32").Field<&Probe::i64>("i64").Field<&Probe::u64>("u64").Field<&Probe::d>("d")
        .Field<&Probe::wide>("wide").Field<&Probe::tiny>("tiny").Field<&Probe::v2>("v2").Field<&Probe::v4>("v4")
        .Field<&Probe::q>("q").Field<&Probe::c32>("c32").Field<&Probe::v2i>("v2i").Field<&Probe::v3i>("v3i")
        .Field<&Probe::rect>("rect").Field<&Probe::bounds>("bounds").Field<&Probe::matrix>("matrix")
        .Field<&Probe::triple>("triple").Field<&Probe::words>("words").Field<&Probe::paths>("paths")
        .Field<&Probe::objects>("objects").Field<&Probe::anything>("anything").Field<&Probe::component>("component");
}

namespace {

struct World {
    fs::path root;
    EngineTestHost* host = nullptr;
    Scene base;
    std::string lastError;  // what the scene build threw, if anything
    ~World() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

[[noreturn]] void Fault(const std::string& what) {
    std::fprintf(stderr, "asset fuzz fault: %s\n", what.c_str());
    std::abort();
}

World& TheWorld() {
    static World w = [] {
        World x;
        char pattern[] = "/tmp/qm-assetfuzz-XXXXXX";
        if (!mkdtemp(pattern)) Fault("no temporary folder");
        x.root = pattern;
        fs::copy(QM_FUZZ_ASSET_DATA, x.root, fs::copy_options::recursive);
        Write(x.root / "build-list.json", R"({"scenes": ["Scenes/Yard", "Scenes/Fuzz"]})");
        // Files that lead back to the input: a template and a data asset
        // whose fields name it, and a template that places it.
        Write(x.root / "Templates/Back.prefab.json",
              R"({"root": {"components": [{"type": "Tests.Crate", "fields": {"prefab": {"asset": "Templates/Fuzz"}}}]}})");
        Write(x.root / "Resources/Back.asset.json", R"({"type": "Tests.Settings", "fields": {"next": {"asset": "Resources/Fuzz"},
              "prefab": {"asset": "Templates/Fuzz"}}})");
        Write(x.root / "Templates/Holder.prefab.json", R"({"root": {"children": [{"template": "Templates/Fuzz",
              "overrides": [{"component": "Transform", "fields": {"localScale": [2, 2, 2]}}]}]}})");
        Debug::SetHandler([](const LogEntry&) {});
        RegisterLinkedModules();
        assettest::RegisterAssetTestTypes();
        EngineOptions options;
        options.runLoadPhases = false;
        x.host = new EngineTestHost(options);
        SetAssetRoot(x.root.string());
        BuildList::Reload();
        SceneContentLoader loader;
        loader.buildList = [] {
            std::vector<std::string> names;
            for (const BuildListEntry& e : BuildList::Scenes()) names.push_back(e.name);
            return names;
        };
        // The real builder; only refusals of a bad file may come out of it.
        loader.build = [](const std::string& name, Scene scene) {
            try {
                AssetLoader::BuildScene(name, scene);
            } catch (const AssetFileException& e) {
                TheWorld().lastError = e.what();
                throw;
            } catch (const std::exception& e) {
                Fault(std::string("scene build threw a non-asset error: ") + e.what());
            }
        };
        SceneManager::SetContentLoader(std::move(loader));
        x.base = SceneManager::GetActiveScene();
        return x;
    }();
    return w;
}

size_t LiveObjects() { return ObjectModel::Get().owned.size(); }

// QM_FUZZ_VERBOSE=1 prints why each input was refused (replaying a corpus).
void Tell(const std::string& line) {
    static const bool verbose = std::getenv("QM_FUZZ_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "%s\n", line.c_str());
}

void CheckNamesAFile(const AssetFileException& e) {
    Tell(e.what());
    if (e.File().empty() || std::string(e.what()).rfind(e.File() + ": ", 0) != 0) Fault(std::string("message without a file: ") + e.what());
}

void LoadAsset(const std::string& assetPath) {
    try {
        (void)AssetLoader::Load(assetPath, Object::StaticType());
    } catch (const AssetFileException& e) {
        CheckNamesAFile(e);
    } catch (const std::exception& e) {
        Fault("loading " + assetPath + " threw a non-asset error: " + e.what());
    }
}

}  // namespace
}  // namespace qm::assetfuzz

using namespace qm;
using namespace qm::assetfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = TheWorld();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t baseline = LiveObjects();

    // Every file first: the scene may place the template or name the asset.
    Write(w.root / "Scenes/Fuzz.scene.json", text);
    Write(w.root / "Templates/Fuzz.prefab.json", text);
    Write(w.root / "Resources/Fuzz.asset.json", text);
    w.lastError.clear();
    const int32_t scenes = SceneManager::sceneCount();
    const bool loaded = SceneManager::LoadSceneNow("Fuzz", LoadSceneMode::Additive);
    if (loaded) {
        Scene fuzz = SceneManager::GetSceneByName("Fuzz");
        if (!fuzz.isLoaded() || SceneManager::sceneCount() != scenes + 1) Fault("a loaded scene is not open");
        ObjectModel::Get().UnloadNow(fuzz.handle);
    } else {
        if (w.lastError.rfind("Scenes/", 0) != 0 && w.lastError.rfind("Templates/", 0) != 0 &&
            w.lastError.rfind("Resources/", 0) != 0)
            Fault("scene error without a file: " + w.lastError);
        Tell(w.lastError);
        if (SceneManager::GetSceneByName("Fuzz").IsValid()) Fault("a failed scene is still there");
    }
    if (SceneManager::sceneCount() != scenes || SceneManager::GetActiveScene() != w.base)
        Fault("the open scenes changed");

    LoadAsset("Templates/Fuzz");
    LoadAsset("Resources/Fuzz");

    AssetLoader::UnloadAll();
    w.host->Step();  // end of frame: anything destroyed later goes now
    if (LiveObjects() != baseline)
        Fault("objects left behind: " + std::to_string(LiveObjects()) + " instead of " + std::to_string(baseline) +
              (w.lastError.empty() ? "" : " after " + w.lastError));
    return 0;
}

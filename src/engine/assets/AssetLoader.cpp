/*
 * Finds asset files by path, builds live objects from them and remembers the results in one shared
 * LoaderState. A request is normalised, tried against each kind of asset in turn and answered from
 * the cache or by loading the file. Scenes and templates go through Builder, which first creates
 * every object and component and only then sets fields, so a reference may point forwards in the
 * file. Setting a field can load another asset and so re-enter this code, which is why unfinished
 * templates are tracked and objects are cached before their fields are read. The public loading
 * calls start with FollowRoot, as the caches hold for one content folder only.
 */
#include "engine/assets/AssetLoader.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/BuildList.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/ValueReader.h"
#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ScriptableObject.h"
#include "engine/platform/Platform.h"

namespace qm {
namespace {

// The entry at position i in fileLoaders is asset kind i + 2. Cache keys contain that number, so
// entries may be replaced or appended but not moved or removed.
struct FileLoaderEntry {
    std::string suffix;
    AssetLoader::FileLoader load;
};

// Kinds of asset by position: the two JSON kinds, then registered loaders.
constexpr size_t TEMPLATE_KIND = 0;
// These two numbers are also positions in the list from Suffixes(); the built-in ".txt" loader
// comes next as kind 2.
constexpr size_t DATA_KIND = 1;

struct LoaderState {
    std::string root;  // the content folder the caches below were filled from
    std::vector<FileLoaderEntry> fileLoaders{{".txt", &TextAsset::LoadFile}};
    // Keyed by normalised path and kind, so "Notes" can be a template and a text at once. A Ref
    // may have lost its object by the time it is read; LoadKind tests for that.
    std::map<std::pair<std::string, size_t>, Ref<Object>> cache;
    // Keyed by path with suffix. Only files that parsed are stored, so a missing or faulty file is
    // looked for again at the next request.
    std::map<std::string, std::shared_ptr<const AssetFile>> parsed;
    std::vector<std::string> expanding;  // templates being expanded, outermost first
    std::vector<std::string> building;   // templates being loaded, not yet cached
};

// The state is created at the first call, so a loader can be registered during static
// initialisation, whatever the order of the source files.
LoaderState& State() {
    static LoaderState state;
    return state;
}

// Takes the last entry off a stack of paths when the scope ends, however it ends.
struct PopOnExit {
    // Create this only after the matching push_back, because popping an empty vector is undefined.
    std::vector<std::string>& stack;
    ~PopOnExit() { stack.pop_back(); }
};

// A change of content folder forgets what came from the old one (the objects
// themselves live on).
void FollowRoot() {
    LoaderState& s = State();
    std::string root = AssetRoot();
    if (root == s.root) return;
    // expanding and building are left as they are: a nested Load comes through here while outer
    // templates are still under construction, and their scope guards will pop those stacks.
    s.root = std::move(root);
    s.cache.clear();
    s.parsed.clear();
}

// The order must match the kind numbers, because LoadAll passes a listing's suffixIndex straight
// to LoadKind as the kind.
std::vector<std::string> Suffixes() {
    std::vector<std::string> s = {AssetSuffix(AssetKind::Template), AssetSuffix(AssetKind::Data)};
    for (const auto& l : State().fileLoaders) s.push_back(l.suffix);
    return s;
}

// Serves both as the file name in messages and as the key of the parsed cache.
std::string Shown(const std::string& assetPath, AssetKind kind) { return assetPath + AssetSuffix(kind); }

// Returns null when there is no such file, and throws when there is one that cannot be read or
// parsed.
std::shared_ptr<const AssetFile> Parsed(const std::string& assetPath, AssetKind kind) {
    const std::string key = Shown(assetPath, kind);
    auto it = State().parsed.find(key);
    if (it != State().parsed.end()) return it->second;
    auto file = FindAssetFile(assetPath, kind);
    // Data assets written at build time (the LAN catalogue) live in the built content.
    if (!file && kind == AssetKind::Data) file = FindAssetFile(Platform::StreamingAssetsPath(), assetPath, AssetSuffix(kind));
    if (!file) return nullptr;
    std::string text;
    try {
        text = ReadTextFile(*file);
    } catch (const IOException& e) {
        // Rethrown as an asset error so that the message names the asset like every other loading
        // fault.
        throw AssetFileException(key, "", "", e.what());
    }
    // Shared ownership lets a build in progress keep its entries even if the cache is cleared
    // meanwhile.
    auto asset = std::make_shared<const AssetFile>(ParseAssetFile(text, kind, key));
    State().parsed[key] = asset;
    return asset;
}

const Type& ComponentType() { return Component::StaticType(); }

bool IsComponentType(const Type* t) { return t && ComponentType().IsAssignableFrom(t); }

// An object that is, or carries, a value of the wanted type.
Object* Convert(Object* o, const Type& wanted) {
    if (!o) return nullptr;
    if (wanted.IsAssignableFrom(&o->GetType())) return o;
    GameObject* go = dynamic_cast<GameObject*>(o);
    // A component stands for its game object from here on: asked for a Rigidbody and given a
    // Transform, the function returns the Rigidbody of the object that Transform belongs to, or
    // null.
    if (auto c = dynamic_cast<Component*>(o)) go = c->gameObject();
    if (!go) return nullptr;
    if (wanted.IsAssignableFrom(&GameObject::StaticType())) return go;
    return go->GetComponent(wanted);
}

std::string Join(const std::string& parent, const std::string& name) { return parent.empty() ? name : parent + "/" + name; }

// Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is returned.
// "Templates/Pallbearer" gives "Pallbearer".
std::string LastPart(const std::string& assetPath) { return assetPath.substr(assetPath.rfind('/') + 1); }

// Builds the objects of one file (a scene's roots or a template's root),
// then sets their fields once every object of the file exists.
class Builder {
public:
    // Scene objects go into `scene`; template objects into no scene.
    Builder(const AssetFile& file, Scene scene, bool asTemplate, std::string templateName = {})
        : _file(file), _scene(scene), _template(asTemplate), _templateName(std::move(templateName)) {}

    // Creates the entry and everything below it, parents before children, and queues the field
    // values for SetFields. A caller must run Build for all roots of the file before SetFields, or
    // references to later roots would find no id.
    GameObject* Build(const ObjectEntry& entry, Transform* parent, const std::string& parentPath) {
        // Nothing has been created yet only for the first object of the file, so just a template's
        // root takes the template's name; other unnamed objects become "GameObject".
        const bool fileRoot = _created.empty();
        std::string defaultName = fileRoot && !_templateName.empty() ? _templateName : "GameObject";
        if (!entry.templatePath.empty()) return BuildInstance(entry, parent, parentPath);
        const std::string name = entry.name.value_or(defaultName);
        const std::string path = Join(parentPath, name);
        GameObject* go = _template ? GameObject::CreateTemplate(name) : GameObject::Create(name, _scene);
        // Recorded at once, so that a failure in any later step finds the object in
        // DestroyCreated.
        _created.push_back(go);
        if (parent) go->transform()->SetParent(parent, false);
        ApplyObjectSettings(go, entry);
        Remember(entry.id, go, path, "");
        for (const ComponentEntry& cs : entry.components) {
            const Type* type = TypeRegistry::FindByFullName(cs.type);
            if (!type) Fail(path, cs.type, "unknown type " + cs.type);
            Component* c = nullptr;
            if (type == &Transform::StaticType()) {
                // The object already has its transform, so an entry for it sets fields on that one
                // instead of adding a component.
                c = go->transform();
            } else {
                if (!IsComponentType(type)) Fail(path, cs.type, cs.type + " is not a component type");
                // Base classes (Behaviour, ScriptBehaviour) are components that cannot be made.
                c = type->CanCreate() ? go->AddComponent(*type) : nullptr;
                if (!c) Fail(path, cs.type, "cannot add a " + cs.type);
            }
            Remember(cs.id, c, path, cs.type);
            // Only queued: a {"ref": 7} in these fields may name an object further down, whose id
            // is not in _ids yet.
            _pending.push_back({c, type, cs.fields, path});
        }
        for (const ObjectEntry& child : entry.children) Build(child, go->transform(), path);
        return go;
    }

    // Sets every field read in Build; then each built component hears of it.
    void SetFields() {
        // Values first, notifications last: no component is told before all fields and overrides
        // queued in this Builder are in place.
        for (const Pending& p : _pending) SetComponentFields(p.component, *p.type, p.fields, p.path);
        // The inner Builder has already set the template's own values on these components, so the
        // values written here win.
        for (const Override& o : _overrides) ApplyOverride(o);
        for (const Pending& p : _pending) p.component->OnAfterDeserialize();
        // Runs once per override entry, so a component with two entries is told twice, besides any
        // call the inner Builder made.
        for (const Override& o : _overrides) o.component->OnAfterDeserialize();
    }

    // Undoes a failed build: the first object made holds all the others.
    void DestroyCreated() {
        // The list is still empty when the file's first entry is an instance whose own build
        // failed; the inner Builder has then cleaned up after itself.
        if (!_created.empty()) DestroyImmediate(_created.front());
        _created.clear();
    }

    [[noreturn]] void Fail(const std::string& path, const std::string& field, const std::string& problem) const {
        throw AssetFileException(_file.file, path, field, problem);
    }

    // The context refers to path, which must outlive it (two pointers keep
    // the functions free of heap storage).
    ValueContext Context(const std::string& path) const {
        ValueContext c;
        const std::string* at = &path;
        c.fail = [this, at](const std::string& field, const std::string& problem) { Fail(*at, field, problem); };
        c.resolveValue = [this, at](const AssetValue& j, const Type& wanted, const std::string& field) {
            return Resolve(j, wanted, *at, field);
        };
        return c;
    }

private:
    struct Pending {
        Component* component;
        const Type* type;
        AssetValue fields;
        // Held by value because the context made in SetFields points at this string. _pending must
        // not grow during SetFields; other assets loaded meanwhile use Builders of their own.
        std::string path;
    };
    struct Override {
        Component* component;
        const Type* type;
        AssetValue fields;
        std::string path;
    };

    // Ids inside a nested template go into the inner Builder's map. They cannot clash with ids of
    // this file, and a reference from here reaches such objects only through "path".
    void Remember(const std::optional<int64_t>& id, Object* o, const std::string& path, const std::string& field) {
        if (!id) return;
        if (!_ids.emplace(*id, o).second) Fail(path, field, "duplicate id " + std::to_string(*id));
    }

    // Absent settings are not touched, so an object keeps its defaults and an instance keeps what
    // its template set.
    static void ApplyObjectSettings(GameObject* go, const ObjectEntry& entry) {
        if (entry.tag) go->SetTag(*entry.tag);
        if (entry.layer) go->SetLayer(*entry.layer);
        if (entry.active && *entry.active != go->activeSelf()) go->SetActive(*entry.active);
    }

    // Has a separate Builder make the template's content, fields included, and then lays the
    // changes from this file over it: name, settings, overrides and extra children.
    GameObject* BuildInstance(const ObjectEntry& entry, Transform* parent, const std::string& parentPath) {
        auto& expanding = State().expanding;
        // Used in messages until the instance exists and its real name is known.
        const std::string shownPath = Join(parentPath, entry.name.value_or(LastPart(entry.templatePath)));
        auto templatePath = NormalizeAssetPath(entry.templatePath);
        if (!templatePath || templatePath->empty()) Fail(shownPath, "", "not a template path: " + entry.templatePath);
        // If A holds an instance of B and B one of A, expanding is [A, B] when A comes up again,
        // and the build stops here instead of recursing without end.
        if (std::find(expanding.begin(), expanding.end(), *templatePath) != expanding.end())
            Fail(shownPath, "", "template cycle: " + *templatePath + " contains itself");
        auto tmpl = Parsed(*templatePath, AssetKind::Template);
        if (!tmpl) Fail(shownPath, "", "no template " + *templatePath);
        GameObject* root = nullptr;
        {
            // Only the template's own content is inside it: children placed
            // on the instance below may hold the same template again.
            expanding.push_back(*templatePath);
            PopOnExit pop{expanding};
            // The inner Builder gets the same scene and template flag, so nested content ends up
            // where the surrounding objects do.
            Builder inner(*tmpl, _scene, _template, LastPart(*templatePath));
            try {
                // Paths in the template's own messages start at its root.
                root = inner.Build(tmpl->objects.front(), parent, "");
                inner.SetFields();
            } catch (...) {
                // The instance is not in this Builder's _created yet, so it has to be destroyed
                // here before the exception travels on to the outer build.
                inner.DestroyCreated();
                throw;
            }
        }
        _created.push_back(root);
        // The rename comes before the path is formed, because the path is taken from the root's
        // current name.
        if (entry.name) root->SetName(*entry.name);
        const std::string path = Join(parentPath, root->name());
        ApplyObjectSettings(root, entry);
        Remember(entry.id, root, path, "");
        for (const OverrideEntry& o : entry.overrides) {
            // Looked up before this entry's children are added, so an override reaches objects of
            // the template and not those placed on the instance.
            Transform* target = o.path.empty() ? root->transform() : root->transform()->Find(o.path);
            if (!target) Fail(path, "override", "no object " + o.path + " in the instance of " + entry.templatePath);
            const Type* type = TypeRegistry::FindByFullName(o.component);
            if (!type) Fail(path, o.component, "unknown type " + o.component);
            Component* c = target->gameObject()->GetComponent(*type);
            if (!c) Fail(Join(path, o.path), o.component, "no " + o.component + " to override");
            // Queued like ordinary fields, since an override may also refer to ids that come later
            // in this file.
            _overrides.push_back({c, type, o.fields, Join(path, o.path)});
        }
        for (const ObjectEntry& child : entry.children) Build(child, root->transform(), path);
        return root;
    }

    void SetComponentFields(Component* c, const Type& type, const AssetValue& fields, const std::string& path) const {
        ValueContext ctx = Context(path);
        if (auto t = dynamic_cast<Transform*>(c)) {
            SetTransformFields(t, fields, ctx);
            return;
        }
        void* self = type.FromObject(c);
        // The type name is the prefix in messages, giving for example "Rigidbody.mass".
        ReadFields(type, self, fields, type.Name() + ".", ctx);
    }

    void ApplyOverride(const Override& o) const { SetComponentFields(o.component, *o.type, o.fields, o.path); }

    // The transform's own keys first, then its registered fields, each in key order.
    static void SetTransformFields(Transform* t, const AssetValue& fields, const ValueContext& ctx) {
        // Notes whether any key other than the four below occurs, so that the second pass runs
        // only when needed.
        bool rest = false;
        for (size_t i = 0; i < fields.Size(); ++i) {
            const AssetValue value = fields.At(i);
            const std::string_view key = value.Key();
            if (key == "localPosition" || key == "localEulerAngles" || key == "localScale") {
                Vector3 v;
                ReadValue(ValueOf<Vector3>(), &v, value, "Transform." + std::string(key), ctx);
                if (key == "localPosition") t->SetLocalPosition(v);
                else if (key == "localScale") t->SetLocalScale(v);
                else t->SetLocalEulerAngles(v);
            } else if (key == "localRotation") {
                // If a file gives both "localEulerAngles" and "localRotation", the one that comes
                // later in the fields is applied last.
                Quaternion q;
                ReadValue(ValueOf<Quaternion>(), &q, value, "Transform." + std::string(key), ctx);
                t->SetLocalRotation(q);
            } else {
                rest = true;
            }
        }
        if (!rest) return;
        const Type& type = Transform::StaticType();
        for (size_t i = 0; i < fields.Size(); ++i) {
            const AssetValue value = fields.At(i);
            const std::string_view key = value.Key();
            // The four keys handled in the first pass must be skipped here, or they would be
            // looked up as registered fields as well.
            if (key != "localPosition" && key != "localEulerAngles" && key != "localScale" && key != "localRotation")
                ReadField(type, type.FromObject(t), key, value, "Transform.", ctx);
        }
    }

    // Called back by the value reader for fields that hold an object. Null is returned only for a
    // JSON null; a reference that leads nowhere or to the wrong type throws.
    Object* Resolve(const AssetValue& j, const Type& wanted, const std::string& path, const std::string& field) const {
        if (j.IsNull()) return nullptr;
        Object* target = nullptr;
        // What the reference names, for messages only.
        AssetValue idValue, pathValue;
        // Captures by reference, so the text reflects what is known when it is called: "object 5"
        // at first, and with the path added once pathValue is set.
        auto what = [&] {
            std::string w = "object " + idValue.Dump();
            if (pathValue.IsPresent()) w += " path " + pathValue.Dump();
            return w;
        };
        if (j.IsObject() && j.Contains("ref")) {
            for (size_t i = 0; i < j.Size(); ++i) {
                const std::string_view key = j.At(i).Key();
                if (key != "ref" && key != "path") Fail(path, field, "unknown key \"" + std::string(key) + "\" in a reference");
            }
            const AssetValue id = j.Find("ref");
            if (!id.IsInteger()) Fail(path, field, "\"ref\" must be an integer id");
            // Holds every id of this file by now, because fields are read only after all objects
            // have been built.
            auto it = _ids.find(id.Int64());
            if (it == _ids.end()) Fail(path, field, "unknown id " + id.Dump());
            target = it->second;
            idValue = id;
            if (const AssetValue p = j.Find("path"); p.IsPresent()) {
                if (!p.IsString()) Fail(path, field, "\"path\" must be a string");
                // The id may belong to an object or to a component; in both cases the path starts
                // at the game object.
                GameObject* go = dynamic_cast<GameObject*>(target);
                if (auto c = dynamic_cast<Component*>(target)) go = c->gameObject();
                Transform* t = go ? go->transform()->Find(std::string(p.String())) : nullptr;
                if (!t) Fail(path, field, "no object " + p.Dump() + " below " + what());
                target = t->gameObject();
                // Set only after the lookup succeeded, so the message above reads "below object 5"
                // without repeating the path.
                pathValue = p;
            }
        } else if (j.IsObject() && j.Size() == 1 && j.Contains("asset")) {
            const AssetValue asset = j.Find("asset");
            if (!asset.IsString()) Fail(path, field, "\"asset\" must be a path");
            const std::string assetPath(asset.String());
            // May build a whole other asset before it returns. Load has already converted the
            // result to the wanted type, so it needs no further conversion.
            target = AssetLoader::Load(assetPath, wanted);
            if (!target) Fail(path, field, "no asset " + assetPath + " of type " + wanted.FullName());
            return target;
        } else {
            // Also reached by an asset reference with extra keys, such as {"asset": "A", "path":
            // "B"}.
            Fail(path, field, "expected {\"ref\": id}, {\"asset\": path} or null, got " + j.Dump());
        }
        // Lets a reference to an object fill a component field: {"ref": 1} in a Rigidbody field
        // gives the Rigidbody on object 1.
        Object* converted = Convert(target, wanted);
        if (!converted) Fail(path, field, what() + " is not and has no " + wanted.FullName());
        return converted;
    }

    // Only a reference, so the parsed file must outlive the Builder; callers hold it in a local
    // declared earlier.
    const AssetFile& _file;
    Scene _scene;
    bool _template;
    std::string _templateName;
    std::map<int64_t, Object*> _ids;
    std::vector<Pending> _pending;
    std::vector<Override> _overrides;
    std::vector<GameObject*> _created;
};

// Returns null if there is no such template. The root is cached between building and setting
// fields, and is taken out again if either step throws.
GameObject* LoadTemplate(const std::string& assetPath) {
    auto key = std::make_pair(assetPath, TEMPLATE_KIND);
    auto parsed = Parsed(assetPath, AssetKind::Template);
    if (!parsed) return nullptr;
    // Its content may need it (a field of an instance inside it) before it
    // is cached; loading it again there would never end.
    auto& building = State().building;
    // This happens when A contains an instance of B and a field in B refers to asset A: B's fields
    // are set while A is still being built and has no cache entry.
    if (std::find(building.begin(), building.end(), assetPath) != building.end())
        throw AssetFileException(parsed->file, "", "", "template cycle: " + assetPath + " is referred to while it is being built");
    building.push_back(assetPath);
    PopOnExit done{building};
    // A reference to another asset starts a hierarchy of its own: only
    // instances nested inside this template can form a cycle with it.
    std::vector<std::string> outer = std::exchange(State().expanding, {assetPath});
    struct Restore {
        // Declared after outer, so it is destroyed first and the saved list still exists when it
        // is put back.
        std::vector<std::string>& saved;
        ~Restore() { State().expanding = std::move(saved); }
    } restore{outer};
    Builder b(*parsed, Scene{}, true, LastPart(assetPath));
    try {
        GameObject* root = b.Build(parsed->objects.front(), nullptr, "");
        State().cache[key] = root;  // before the fields, so the template may name itself
        b.SetFields();
        return root;
    } catch (...) {
        // A half-built template must not be found by a later request. Its parsed form stays, so
        // another attempt does not read the file again.
        State().cache.erase(key);
        b.DestroyCreated();
        throw;
    }
}

ScriptableObject* LoadData(const std::string& assetPath) {
    auto key = std::make_pair(assetPath, DATA_KIND);
    auto parsed = Parsed(assetPath, AssetKind::Data);
    if (!parsed) return nullptr;
    const Type* type = TypeRegistry::FindByFullName(parsed->dataType);
    auto fail = [&](const std::string& problem) -> void { throw AssetFileException(parsed->file, "", parsed->dataType, problem); };
    if (!type) fail("unknown type " + parsed->dataType);
    if (!type->CanCreate() || !ScriptableObject::StaticType().IsAssignableFrom(type))
        fail(parsed->dataType + " is not a data asset type");
    ScriptableObject* asset = ScriptableObject::CreateForLoading(*type);
    asset->SetName(LastPart(assetPath));
    // If A refers to B and B back to A, B finds A here and stores the pointer although A's fields
    // are not all read; B is then finished before A.
    State().cache[key] = asset;  // before the fields, so assets may refer to each other
    try {
        ValueContext ctx;
        ctx.fail = [&](const std::string& field, const std::string& problem) {
            throw AssetFileException(parsed->file, "", field, problem);
        };
        ctx.resolveValue = [&](const AssetValue& j, const Type& wanted, const std::string& field) -> Object* {
            if (j.IsNull()) return nullptr;
            const AssetValue asset = j.Find("asset");
            if (!j.IsObject() || j.Size() != 1 || !asset.IsString())
                ctx.fail(field, "a data asset refers only to assets: {\"asset\": path} or null, got " + j.Dump());
            const std::string assetPath(asset.String());
            Object* o = AssetLoader::Load(assetPath, wanted);
            if (!o) ctx.fail(field, "no asset " + assetPath + " of type " + wanted.FullName());
            return o;
        };
        ReadFields(*type, type->FromObject(asset), parsed->dataFields, type->Name() + ".", ctx);
        // Comes after all fields are set but inside the try, so an exception from the asset's own
        // hook also removes it from the cache and destroys it.
        asset->OnAfterDeserialize();
    } catch (...) {
        State().cache.erase(key);
        DestroyImmediate(asset);
        throw;
    }
    // Closes what CreateForLoading began; an asset that failed has left by the rethrow and never
    // gets here.
    ScriptableObject::FinishLoading(asset);
    return asset;
}

// Expects a kind of 2 or more, as the first two have no entry in fileLoaders.
Object* LoadWithFileLoader(const std::string& assetPath, size_t kind) {
    const FileLoaderEntry& entry = State().fileLoaders[kind - 2];
    // The content folder comes first, so its file hides one of the same name in the built content.
    // The first file found decides: if its loader returns null, the other folder is not tried.
    for (const std::string& root : {AssetRoot(), Platform::StreamingAssetsPath()}) {
        if (auto file = FindAssetFile(root, assetPath, entry.suffix)) {
            Object* o = entry.load(*file, assetPath);
            // A null result is not cached, so the next request calls the loader again.
            if (o) State().cache[{assetPath, kind}] = o;
            return o;
        }
    }
    return nullptr;
}

Object* LoadKind(const std::string& assetPath, size_t kind) {
    auto it = State().cache.find({assetPath, kind});
    if (it != State().cache.end()) {
        // The entry can outlive its object. If the object has been destroyed, the entry is dropped
        // and the asset is loaded anew.
        if (Object* o = it->second.Get()) return o;
        State().cache.erase(it);
    }
    if (kind == TEMPLATE_KIND) return LoadTemplate(assetPath);
    if (kind == DATA_KIND) return LoadData(assetPath);
    return LoadWithFileLoader(assetPath, kind);
}

}  // namespace

void AssetLoader::RegisterFileLoader(const std::string& suffix, FileLoader loader) {
    for (auto& l : State().fileLoaders)
        if (l.suffix == suffix) {
            // Replaced in place so the suffix keeps its kind number. Objects already cached from
            // the former loader are still returned.
            l.load = std::move(loader);
            return;
        }
    State().fileLoaders.push_back({suffix, std::move(loader)});
}

// A path that cannot be normalised, a missing file and an asset of another type all give null; a
// faulty file throws.
Object* AssetLoader::Load(const std::string& assetPath, const Type& wanted) {
    auto norm = NormalizeAssetPath(assetPath);
    if (!norm || norm->empty()) return nullptr;
    FollowRoot();
    const size_t kinds = 2 + State().fileLoaders.size();
    // Lower kinds win. A kind that exists but does not fit is still loaded: asking for a text
    // "Notes" beside Notes.prefab.json builds the template first, finds no match and goes on to
    // Notes.txt.
    for (size_t k = 0; k < kinds; ++k)
        if (Object* o = Convert(LoadKind(*norm, k), wanted)) return o;
    return nullptr;
}

std::vector<Object*> AssetLoader::LoadAll(const std::string& folderAssetPath, const Type& wanted) {
    FollowRoot();
    // Files of registered loaders may also sit in the built content.
    std::vector<AssetListing> files = ListAssets(AssetRoot(), folderAssetPath, Suffixes());
    std::vector<std::string> loaderSuffixes = Suffixes();
    // The two slots are blanked rather than removed, because removing them would shift the other
    // suffixes and suffixIndex would no longer be the kind.
    loaderSuffixes[TEMPLATE_KIND] = loaderSuffixes[DATA_KIND] = "\n";  // matches no file
    for (AssetListing& l : ListAssets(Platform::StreamingAssetsPath(), folderAssetPath, loaderSuffixes)) files.push_back(std::move(l));
    // std::unique drops only neighbouring duplicates, so a file present in both folders has to be
    // sorted next to its twin first.
    std::sort(files.begin(), files.end(), AssetListingBefore);
    files.erase(std::unique(files.begin(), files.end(), [](const AssetListing& a, const AssetListing& b) {
        return a.assetPath == b.assetPath && a.suffixIndex == b.suffixIndex;
    }), files.end());
    std::vector<Object*> out;
    for (const AssetListing& l : files) {
        // Unlike Load, a faulty file is logged and skipped here, so one bad asset does not hide
        // the rest of the folder.
        try {
            if (Object* o = Convert(LoadKind(l.assetPath, l.suffixIndex), wanted)) out.push_back(o);
        } catch (const std::exception& e) {
            Debug::LogError(e.what());
        }
    }
    return out;
}

// Fills an existing scene with the objects of the file that the build list gives for this name. An
// unlisted name or a missing file throws.
void AssetLoader::BuildScene(const std::string& name, Scene scene) {
    FollowRoot();
    std::optional<int> index = BuildList::IndexOf(name);
    if (!index) throw AssetFileException(Platform::BUILD_LIST_FILE, "", "", "no scene named " + name);
    const std::string assetPath = BuildList::Scenes()[static_cast<size_t>(*index)].assetPath;
    auto file = FindAssetFile(assetPath, AssetKind::Scene);
    if (!file) throw AssetFileException(Shown(assetPath, AssetKind::Scene), "", "", "scene file not found");
    // Scenes are read afresh each load; nothing keeps their parsed form.
    const std::string shown = Shown(assetPath, AssetKind::Scene);
    std::string text;
    try {
        text = ReadTextFile(*file);
    } catch (const IOException& e) {
        throw AssetFileException(shown, "", "", e.what());
    }
    // Must stay alive until SetFields has finished, as the Builder refers to it and the queued
    // field values lie in its document.
    AssetFile parsed = ParseAssetFile(text, AssetKind::Scene, shown);
    Builder b(parsed, scene, false);
    // One Builder takes all the roots, so ids are shared and an object under one root can refer to
    // an object under another.
    for (const ObjectEntry& root : parsed.objects) b.Build(root, nullptr, "");
    b.SetFields();
}

void AssetLoader::Install() {
    SceneContentLoader loader;
    // The list is read each time the scene manager asks for it, not once at installation.
    loader.buildList = [] {
        std::vector<std::string> names;
        try {
            for (const BuildListEntry& e : BuildList::Scenes()) names.push_back(e.name);
        } catch (const std::exception& e) {
            Debug::LogError(e.what());  // a bad list counts as empty
        }
        return names;
    };
    loader.build = &AssetLoader::BuildScene;
    SceneManager::SetContentLoader(std::move(loader));
}

void AssetLoader::UnloadAll() {
    // Taken out of the state before anything is destroyed, so code run by a destruction that loads
    // assets adds to a fresh cache and not to the map being walked.
    auto cache = std::move(State().cache);
    // A moved-from map has no guaranteed content, so it is emptied explicitly.
    State().cache.clear();
    State().parsed.clear();
    // An object may already be gone, perhaps destroyed earlier in this loop; its Ref then gives
    // null and is passed over.
    for (auto& [key, ref] : cache)
        if (Object* o = ref.Get()) DestroyImmediate(o);
}

}  // namespace qm

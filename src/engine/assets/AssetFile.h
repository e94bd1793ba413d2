#pragma once
// The parsed form of an asset file, before any object is built.
//
// Files under assets/ (paths relative to it, without the suffix, are the
// asset paths: "Resources/Mobile/LanAssets"):
//   *.scene.json   {"objects": [object...]}              a scene, roots in order
//   *.prefab.json  {"root": object}                       a template
//   *.asset.json   {"type": "TypeName", "fields": {...}}  a data asset
// Type names are registered full names ("SoundManager.SoundManagerSettings").
// An object without a name is "GameObject"; a template's root without one
// takes the file's name. The Transform component takes "localPosition",
// "localRotation" (quaternion), "localEulerAngles" and "localScale".
// An object:
//   {"id": 1, "name": "Coffin", "tag": "Untagged", "layer": 0, "active": true,
//    "components": [{"type": "Rigidbody", "id": 2, "fields": {"mass": 2}}],
//    "children": [object...]}
// or an instance of a template, with optional name/tag/layer/active/parent
// changes and field overrides on objects inside it (path "" is its root):
//   {"id": 5, "template": "Templates/Pallbearer", "name": "Left",
//    "overrides": [{"path": "Body/Arm", "component": "Rigidbody", "fields": {...}}],
//    "children": [object...]}
// Field values: numbers, strings, booleans, null; vectors, quaternions and
// colours as arrays of numbers; enums by name; curves as
//   {"keys": [[time, value, inTangent, outTangent], ...]}
// (a key may also be [time, value] with flat tangents, or
// {"time":..,"value":..,"inTangent":..,"outTangent":..}; nothing else is
// allowed beside "keys");
// lists as arrays; nested serialisable values as objects of their fields;
// references to objects or components of the same file as {"ref": id} (with
// "path": "Child/Grandchild" to reach into a template instance), and to other
// assets as {"asset": "Resources/Sounds/Bell"}.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetValue.h"
#include "engine/base/Exceptions.h"

namespace qm {

enum class AssetKind { Scene, Template, Data };

// A bad asset file. The message names the file, then the object path and the
// field when they are known: "Scenes/A.scene.json: Root/Child: Rigidbody.mass: expected a number".
class AssetFileException : public InvalidDataException {
public:
    AssetFileException(std::string file, std::string objectPath, std::string field, const std::string& problem);
    const std::string& File() const { return _file; }
    const std::string& ObjectPath() const { return _objectPath; }
    const std::string& Field() const { return _field; }
    const std::string& Problem() const { return _problem; }

private:
    std::string _file, _objectPath, _field, _problem;
};

struct ComponentEntry {
    std::string type;
    std::optional<int64_t> id;
    AssetValue fields = AssetValue::EmptyObject();  // in the file's document
};

struct OverrideEntry {
    std::string path;       // object inside the instance, "" for its root
    std::string component;  // type name of the component whose fields change
    AssetValue fields = AssetValue::EmptyObject();
};

struct ObjectEntry {
    std::optional<int64_t> id;
    std::string templatePath;  // non-empty: an instance of that template
    std::optional<std::string> name, tag;  // absent: default, or the template's own
    std::optional<int32_t> layer;
    std::optional<bool> active;
    std::vector<ComponentEntry> components;
    std::vector<OverrideEntry> overrides;
    std::vector<ObjectEntry> children;
};

struct AssetFile {
    AssetKind kind = AssetKind::Scene;
    std::string file;                  // as shown in messages: the path below assets/
    std::vector<ObjectEntry> objects;   // scene roots, or the template's one root
    std::string dataType;              // data assets
    AssetValue dataFields = AssetValue::EmptyObject();
    std::shared_ptr<const AssetDocument> document;  // the parsed text the fields lie in
};

// File suffix of each kind, e.g. ".scene.json".
const char* AssetSuffix(AssetKind kind);

// Deepest nesting of arrays and objects a file may have; the readers recurse
// along it, so a deeper file is refused (before any other fault of its text
// is reported).
constexpr int ASSET_MAX_NESTING = 256;

// Throws AssetFileException (naming the file) when the JSON text nests
// deeper than ASSET_MAX_NESTING.
void CheckAssetNesting(const std::string& text, const std::string& file);

// Parses and checks the structure of a file's text (keys, kinds, duplicate
// ids). Values of fields are checked later, against the field descriptions.
AssetFile ParseAssetFile(const std::string& text, AssetKind kind, const std::string& file);

}  // namespace qm

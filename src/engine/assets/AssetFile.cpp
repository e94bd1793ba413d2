/*
 * Turns the JSON text of a scene, template or data asset into an AssetFile and throws
 * AssetFileException at the first structural fault. ParseAssetFile has the text parsed, checks the
 * keys allowed at the top for the given kind and hands each object to a Parser, which descends
 * through the children. Names, ids and settings are copied out, while field values stay as handles
 * into the parsed document that the result carries with it. One Parser serves one file, because
 * the ids it has seen must be unique across that whole file.
 */
#include "engine/assets/AssetFile.h"

#include <limits>
#include <set>

namespace qm {
namespace {

// An empty side drops out together with its separator, so Join("A.scene.json", "") is just
// "A.scene.json" and a message never shows ": : ".
std::string Join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + ": " + b;
}

class Parser {
public:
    explicit Parser(std::string file) : _file(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& path, const std::string& field, const std::string& problem) const {
        throw AssetFileException(_file, path, field, problem);
    }

    // Refuses the first key outside the allowed list, so a misspelt key is an error instead of a
    // setting that is quietly ignored.
    void CheckKeys(const AssetValue& j, std::initializer_list<const char*> allowed, const std::string& path,
                   const std::string& what) const {
        for (size_t i = 0; i < j.Size(); ++i) {
            const std::string_view key = j.At(i).Key();
            bool known = false;
            for (const char* a : allowed) known = known || key == a;
            if (!known) Fail(path, what, "unknown key \"" + std::string(key) + "\"");
        }
    }

    std::string Text(const AssetValue& j, const char* key, const std::string& path, const std::string& field) const {
        if (!j.IsString()) Fail(path, field, std::string("\"") + key + "\" must be a string");
        return std::string(j.String());
    }

    // Ids are optional, and nullopt means that nothing in the file can refer to this entry.
    // Objects and components draw on the same set, so an object with id 2 and a component with id
    // 2 clash.
    std::optional<int64_t> Id(const AssetValue& j, const std::string& path, const std::string& field) {
        const AssetValue id = j.Find("id");
        if (!id.IsPresent()) return std::nullopt;
        if (!id.IsInteger()) Fail(path, field, "\"id\" must be an integer");
        // An unsigned value above 9223372036854775807 does not fit int64_t; it is turned into -1
        // here so that the next check refuses it.
        int64_t v = id.IsUnsigned() && id.UInt64() > uint64_t(std::numeric_limits<int64_t>::max()) ? -1 : id.Int64();
        if (v < 0) Fail(path, field, "\"id\" must not be negative");
        if (!_ids.insert(v).second) Fail(path, field, "duplicate id " + std::to_string(v));
        return v;
    }

    // The field objects stay in the document; entries refer to them.
    ObjectEntry Object(const AssetValue& j, const std::string& parentPath, size_t index) {
        // Until the name has been read, messages locate the object by its position: "#0" for the
        // first root, "Root/#2" for the third child of Root.
        std::string here = parentPath.empty() ? "#" + std::to_string(index) : parentPath + "/#" + std::to_string(index);
        if (!j.IsObject()) Fail(here, "", "an object must be a JSON object");
        ObjectEntry o;
        if (const AssetValue n = j.Find("name"); n.IsPresent()) {
            o.name = Text(n, "name", here, "");
        }
        // From here on messages use the name if there is one; an unnamed object keeps its
        // position, and so do the paths of everything below it.
        std::string path = o.name ? (parentPath.empty() ? *o.name : parentPath + "/" + *o.name) : here;
        if (const AssetValue t = j.Find("template"); t.IsPresent()) {
            o.templatePath = Text(t, "template", path, "");
            if (o.templatePath.empty()) Fail(path, "", "\"template\" must not be empty");
            // An instance takes "overrides" but no "components", and a plain object the reverse,
            // so the two readers further down never both find something in one object.
            CheckKeys(j, {"id", "template", "name", "tag", "layer", "active", "overrides", "children"}, path, "");
        } else {
            CheckKeys(j, {"id", "name", "tag", "layer", "active", "components", "children"}, path, "");
        }
        // The id is claimed before those of the components and children, so of two equal ids the
        // one met later in that order is reported.
        o.id = Id(j, path, "");
        if (const AssetValue t = j.Find("tag"); t.IsPresent()) o.tag = Text(t, "tag", path, "");
        if (const AssetValue l = j.Find("layer"); l.IsPresent()) {
            if (!l.IsInteger() || l.Int64() < 0 || l.Int64() > 31) Fail(path, "", "\"layer\" must be an integer from 0 to 31");
            o.layer = static_cast<int32_t>(l.Int64());
        }
        if (const AssetValue a = j.Find("active"); a.IsPresent()) {
            if (!a.IsBool()) Fail(path, "", "\"active\" must be true or false");
            o.active = a.Bool();
        }
        if (const AssetValue cs = j.Find("components"); cs.IsPresent()) {
            if (!cs.IsArray()) Fail(path, "", "\"components\" must be an array");
            o.components.reserve(cs.Size());
            for (size_t i = 0; i < cs.Size(); ++i) o.components.push_back(Component(cs.At(i), path));
        }
        if (const AssetValue ov = j.Find("overrides"); ov.IsPresent()) {
            if (!ov.IsArray()) Fail(path, "", "\"overrides\" must be an array");
            o.overrides.reserve(ov.Size());
            for (size_t i = 0; i < ov.Size(); ++i) o.overrides.push_back(Override(ov.At(i), path));
        }
        if (const AssetValue ch = j.Find("children"); ch.IsPresent()) {
            if (!ch.IsArray()) Fail(path, "", "\"children\" must be an array");
            o.children.reserve(ch.Size());
            // The recursion is bounded by the nesting limit given to the parse: each generation
            // costs two levels, the "children" array and the object in it.
            for (size_t i = 0; i < ch.Size(); ++i) o.children.push_back(Object(ch.At(i), path, i));
        }
        return o;
    }

    ComponentEntry Component(const AssetValue& j, const std::string& path) {
        if (!j.IsObject()) Fail(path, "", "a component must be a JSON object");
        const AssetValue type = j.Find("type");
        if (!type.IsPresent()) Fail(path, "", "a component needs a \"type\"");
        ComponentEntry c;
        // The type is read before the keys are checked so that later messages can name the
        // component.
        c.type = Text(type, "type", path, "");
        CheckKeys(j, {"type", "id", "fields"}, path, c.type);
        c.id = Id(j, path, c.type);
        if (const AssetValue f = j.Find("fields"); f.IsPresent()) {
            if (!f.IsObject()) Fail(path, c.type, "\"fields\" must be an object");
            // Without "fields" the entry keeps its empty object, so readers can loop over it
            // without a presence test.
            c.fields = f;
        }
        return c;
    }

    OverrideEntry Override(const AssetValue& j, const std::string& path) {
        if (!j.IsObject()) Fail(path, "", "an override must be a JSON object");
        CheckKeys(j, {"path", "component", "fields"}, path, "override");
        OverrideEntry o;
        // A missing "path" leaves the empty string, which stands for the root of the instance.
        if (const AssetValue p = j.Find("path"); p.IsPresent()) o.path = Text(p, "path", path, "override");
        const AssetValue c = j.Find("component");
        if (!c.IsPresent()) Fail(path, "override", "an override needs a \"component\"");
        o.component = Text(c, "component", path, "override");
        if (const AssetValue f = j.Find("fields"); f.IsPresent()) {
            if (!f.IsObject()) Fail(path, o.component, "\"fields\" must be an object");
            o.fields = f;
        }
        return o;
    }

private:
    std::string _file;
    std::set<int64_t> _ids;
};

}  // namespace

// The base class is initialised before the members, so the message is put together while file,
// objectPath and field still hold their text; only then are they moved away.
AssetFileException::AssetFileException(std::string file, std::string objectPath, std::string field,
                                       const std::string& problem)
    : InvalidDataException(Join(Join(Join(file, objectPath), field), problem)),
      _file(std::move(file)),
      _objectPath(std::move(objectPath)),
      _field(std::move(field)),
      _problem(problem) {}

const char* AssetSuffix(AssetKind kind) {
    switch (kind) {
        case AssetKind::Scene: return ".scene.json";
        case AssetKind::Template: return ".prefab.json";
        case AssetKind::Data: return ".asset.json";
    }
    // Reached only by a value that is none of the enumerators.
    return ".asset.json";
}

// Counts brackets outside strings in one pass without recursion, so the depth of the text cannot
// exhaust the stack here. In ["a\"]"] the escaped quote does not end the string, so the bracket
// after it is skipped and the depth never passes 1.
void CheckAssetNesting(const std::string& text, const std::string& file) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            // With a limit of 256, the 256th open bracket still passes and the 257th throws.
            if (++depth > ASSET_MAX_NESTING)
                throw AssetFileException(file, "", "", "nested deeper than " + std::to_string(ASSET_MAX_NESTING) + " levels");
        } else if (ch == ']' || ch == '}') {
            --depth;  // unbalanced text is the parser's to report
        }
    }
}

// The result is complete or an exception is thrown; no partly filled AssetFile gets out. Type
// names and template paths are kept as text and not looked up here.
AssetFile ParseAssetFile(const std::string& text, AssetKind kind, const std::string& file) {
    Parser p(file);
    AssetDocument::Result parsed = AssetDocument::Parse(text, ASSET_MAX_NESTING);
    if (!parsed.document) {
        // The nesting counts over the whole text, even past a fault the parse stopped at.
        if (!parsed.tooDeep) CheckAssetNesting(text, file);
        if (parsed.tooDeep) p.Fail("", "", "nested deeper than " + std::to_string(ASSET_MAX_NESTING) + " levels");
        p.Fail("", "", "not valid JSON: " + parsed.error);  // out_of_range too: "1e400"
    }
    AssetFile f;
    f.kind = kind;
    f.file = file;
    // The document goes into the result before any value is taken from it, since the entries made
    // below refer into it and need it to live as long as they do.
    f.document = std::move(parsed.document);
    const AssetValue doc = f.document->Root();
    if (!doc.IsObject()) p.Fail("", "", "the file must hold a JSON object");
    switch (kind) {
        case AssetKind::Scene: {
            p.CheckKeys(doc, {"objects"}, "", "");
            const AssetValue objects = doc.Find("objects");
            if (!objects.IsArray()) p.Fail("", "", "a scene needs an \"objects\" array");
            // An empty array is accepted and gives a scene without objects.
            f.objects.reserve(objects.Size());
            for (size_t i = 0; i < objects.Size(); ++i) f.objects.push_back(p.Object(objects.At(i), "", i));
            break;
        }
        case AssetKind::Template: {
            p.CheckKeys(doc, {"root"}, "", "");
            const AssetValue root = doc.Find("root");
            if (!root.IsPresent()) p.Fail("", "", "a template needs a \"root\" object");
            // A template yields exactly one entry, which the loader relies on when it takes
            // objects.front(). An unnamed root appears as "#0" in messages from this stage.
            f.objects.push_back(p.Object(root, "", 0));
            break;
        }
        case AssetKind::Data: {
            p.CheckKeys(doc, {"type", "fields"}, "", "");
            const AssetValue type = doc.Find("type");
            if (!type.IsPresent()) p.Fail("", "", "a data asset needs a \"type\"");
            f.dataType = p.Text(type, "type", "", "");
            if (const AssetValue fs = doc.Find("fields"); fs.IsPresent()) {
                // "fields" may be left out; dataFields then stays the empty object.
                if (!fs.IsObject()) p.Fail("", f.dataType, "\"fields\" must be an object");
                f.dataFields = fs;
            }
            break;
        }
    }
    return f;
}

}  // namespace qm

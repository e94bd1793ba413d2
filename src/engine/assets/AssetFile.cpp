#include "engine/assets/AssetFile.h"

#include <limits>
#include <set>

namespace qm {
namespace {

using nlohmann::json;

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

    void CheckKeys(const json& j, std::initializer_list<const char*> allowed, const std::string& path,
                   const std::string& what) const {
        for (const auto& [key, value] : j.items()) {
            bool known = false;
            for (const char* a : allowed) known = known || key == a;
            if (!known) Fail(path, what, "unknown key \"" + key + "\"");
        }
    }

    const json* Member(const json& j, const char* key) const {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }
    // The same member, for taking its value over.
    json* Member(json& j, const char* key) const {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }

    std::string Text(const json& j, const char* key, const std::string& path, const std::string& field) const {
        if (!j.is_string()) Fail(path, field, std::string("\"") + key + "\" must be a string");
        return j.get<std::string>();
    }

    std::optional<int64_t> Id(const json& j, const std::string& path, const std::string& field) {
        const json* id = Member(j, "id");
        if (!id) return std::nullopt;
        if (!id->is_number_integer()) Fail(path, field, "\"id\" must be an integer");
        int64_t v = id->is_number_unsigned() && id->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())
                        ? -1
                        : id->get<int64_t>();
        if (v < 0) Fail(path, field, "\"id\" must not be negative");
        if (!_ids.insert(v).second) Fail(path, field, "duplicate id " + std::to_string(v));
        return v;
    }

    // The readers below take the field objects over from the parsed document
    // (which is dropped afterwards) instead of copying them.
    ObjectEntry Object(json& j, const std::string& parentPath, size_t index) {
        std::string here = parentPath.empty() ? "#" + std::to_string(index) : parentPath + "/#" + std::to_string(index);
        if (!j.is_object()) Fail(here, "", "an object must be a JSON object");
        ObjectEntry o;
        if (const json* n = Member(j, "name")) {
            o.name = Text(*n, "name", here, "");
        }
        std::string path = o.name ? (parentPath.empty() ? *o.name : parentPath + "/" + *o.name) : here;
        if (const json* t = Member(j, "template")) {
            o.templatePath = Text(*t, "template", path, "");
            if (o.templatePath.empty()) Fail(path, "", "\"template\" must not be empty");
            CheckKeys(j, {"id", "template", "name", "tag", "layer", "active", "overrides", "children"}, path, "");
        } else {
            CheckKeys(j, {"id", "name", "tag", "layer", "active", "components", "children"}, path, "");
        }
        o.id = Id(j, path, "");
        if (const json* t = Member(j, "tag")) o.tag = Text(*t, "tag", path, "");
        if (const json* l = Member(j, "layer")) {
            if (!l->is_number_integer() || l->get<int64_t>() < 0 || l->get<int64_t>() > 31)
                Fail(path, "", "\"layer\" must be an integer from 0 to 31");
            o.layer = static_cast<int32_t>(l->get<int64_t>());
        }
        if (const json* a = Member(j, "active")) {
            if (!a->is_boolean()) Fail(path, "", "\"active\" must be true or false");
            o.active = a->get<bool>();
        }
        if (json* cs = Member(j, "components")) {
            if (!cs->is_array()) Fail(path, "", "\"components\" must be an array");
            o.components.reserve(cs->size());
            for (json& c : *cs) o.components.push_back(Component(c, path));
        }
        if (json* ov = Member(j, "overrides")) {
            if (!ov->is_array()) Fail(path, "", "\"overrides\" must be an array");
            o.overrides.reserve(ov->size());
            for (json& x : *ov) o.overrides.push_back(Override(x, path));
        }
        if (json* ch = Member(j, "children")) {
            if (!ch->is_array()) Fail(path, "", "\"children\" must be an array");
            o.children.reserve(ch->size());
            for (size_t i = 0; i < ch->size(); ++i) o.children.push_back(Object((*ch)[i], path, i));
        }
        return o;
    }

    ComponentEntry Component(json& j, const std::string& path) {
        if (!j.is_object()) Fail(path, "", "a component must be a JSON object");
        const json* type = Member(j, "type");
        if (!type) Fail(path, "", "a component needs a \"type\"");
        ComponentEntry c;
        c.type = Text(*type, "type", path, "");
        CheckKeys(j, {"type", "id", "fields"}, path, c.type);
        c.id = Id(j, path, c.type);
        if (json* f = Member(j, "fields")) {
            if (!f->is_object()) Fail(path, c.type, "\"fields\" must be an object");
            c.fields = std::move(*f);
        }
        return c;
    }

    OverrideEntry Override(json& j, const std::string& path) {
        if (!j.is_object()) Fail(path, "", "an override must be a JSON object");
        CheckKeys(j, {"path", "component", "fields"}, path, "override");
        OverrideEntry o;
        if (const json* p = Member(j, "path")) o.path = Text(*p, "path", path, "override");
        const json* c = Member(j, "component");
        if (!c) Fail(path, "override", "an override needs a \"component\"");
        o.component = Text(*c, "component", path, "override");
        if (json* f = Member(j, "fields")) {
            if (!f->is_object()) Fail(path, o.component, "\"fields\" must be an object");
            o.fields = std::move(*f);
        }
        return o;
    }

private:
    std::string _file;
    std::set<int64_t> _ids;
};

}  // namespace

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
    return ".asset.json";
}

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
            if (++depth > ASSET_MAX_NESTING)
                throw AssetFileException(file, "", "", "nested deeper than " + std::to_string(ASSET_MAX_NESTING) + " levels");
        } else if (ch == ']' || ch == '}') {
            --depth;  // unbalanced text is the parser's to report
        }
    }
}

AssetFile ParseAssetFile(const std::string& text, AssetKind kind, const std::string& file) {
    Parser p(file);
    CheckAssetNesting(text, file);
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {  // out_of_range too: "1e400"
        p.Fail("", "", std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) p.Fail("", "", "the file must hold a JSON object");
    AssetFile f;
    f.kind = kind;
    f.file = file;
    switch (kind) {
        case AssetKind::Scene: {
            p.CheckKeys(doc, {"objects"}, "", "");
            auto it = doc.find("objects");
            if (it == doc.end() || !it->is_array()) p.Fail("", "", "a scene needs an \"objects\" array");
            for (size_t i = 0; i < it->size(); ++i) f.objects.push_back(p.Object((*it)[i], "", i));
            break;
        }
        case AssetKind::Template: {
            p.CheckKeys(doc, {"root"}, "", "");
            auto it = doc.find("root");
            if (it == doc.end()) p.Fail("", "", "a template needs a \"root\" object");
            f.objects.push_back(p.Object(*it, "", 0));
            break;
        }
        case AssetKind::Data: {
            p.CheckKeys(doc, {"type", "fields"}, "", "");
            auto it = doc.find("type");
            if (it == doc.end()) p.Fail("", "", "a data asset needs a \"type\"");
            f.dataType = p.Text(*it, "type", "", "");
            if (auto fs = doc.find("fields"); fs != doc.end()) {
                if (!fs->is_object()) p.Fail("", f.dataType, "\"fields\" must be an object");
                f.dataFields = std::move(*fs);
            }
            break;
        }
    }
    return f;
}

}  // namespace qm

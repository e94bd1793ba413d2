/*
 * Turns shader text files into Shader objects and hands them out by name from one process-wide
 * cache. Find looks among the loaded shaders first, then scans the shader folder once to map names
 * to files, and parses a file only when its name is asked for. Parse reports malformed text by
 * throwing; Find and LoadAssetFile catch that, log it and return null. ErrorShader is built from
 * the sources embedded here, so it needs no file.
 */
#include "engine/render/Shader.h"

#include <map>
#include <sstream>
#include <unordered_set>

#include "engine/assets/AssetPaths.h"
#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/render/Graphics.h"

namespace qm {

QM_REGISTER_ENUM(ShaderPropertyType) {
    e.Name("ShaderPropertyType").Values(QM_ENUMERATORS(ShaderPropertyType, Float, Vector, Color, Texture));
}
QM_REGISTER_ENUM(BlendMode) {
    e.Name("BlendMode").Values(QM_ENUMERATORS(BlendMode, Alpha, Additive, Multiply, Opaque, Premultiplied));
}
QM_REGISTER(Shader) { t.Name("Shader"); }

namespace {

// The less<> comparators let the maps be searched with a string_view without building a string.
// The reported set holds names whose failure was already logged, so a lookup repeated every frame
// does not flood the log.
struct ShaderCache {
    bool scanned = false;
    std::map<std::string, std::string, std::less<>> files;  // shader name -> file
    std::map<std::string, Ref<Shader>, std::less<>> loaded;
    std::unordered_set<std::string> reported;
    Ref<Shader> error;
};

ShaderCache& Cache() {
    static ShaderCache c;
    return c;
}

std::string FirstName(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("#shader", 0) == 0) {
            // Skips the 7 characters of "#shader" and trims the rest, so "#shader Sprites/Default"
            // with a trailing carriage return gives "Sprites/Default".
            std::string name = line.substr(7);
            const auto b = name.find_first_not_of(" \t");
            const auto e = name.find_last_not_of(" \t\r");
            return b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
        }
    }
    return {};
}

void Scan(ShaderCache& c) {
    if (c.scanned) return;
    // From here on the folder is not listed again until ClearCache, so files added later stay
    // unknown until then.
    c.scanned = true;
    for (const AssetListing& a : ListAssets(AssetRoot(), "shaders", {".shader"})) {
        // Caught per file, so one unreadable file does not hide the rest.
        try {
            const std::string name = FirstName(ReadTextFile(a.file));
            // emplace keeps the first file when two declare the same name.
            if (!name.empty()) c.files.emplace(name, a.file);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Shader: ") + e.what());
        }
    }
}

// The raw string opens directly with #version because GLSL ES requires that directive on the first
// line; a line break before it would stop the shader compiling.
constexpr const char* ERROR_VERTEX = R"(#version 300 es
in vec3 a_position;
uniform mat4 u_viewProjection;
void main() { gl_Position = u_viewProjection * vec4(a_position, 1.0); }
)";
constexpr const char* ERROR_FRAGMENT = R"(#version 300 es
precision mediump float;
out vec4 o_color;
void main() { o_color = vec4(1.0, 0.0, 1.0, 1.0); }
)";

}  // namespace

// The backend is told while the object still exists, since the pointer is what identifies it
// there.
void Shader::OnDestroy() { Graphics::backend().Forget(this); }

// The pointer leads into this shader's own list and must not outlive the shader. Null means the
// property is not declared.
const ShaderProperty* Shader::FindProperty(std::string_view name) const {
    for (const auto& p : _properties)
        if (p.name == name) return &p;
    return nullptr;
}

// Reads line by line, starting in the header and moving to a source part at #vertex or #fragment.
// Nothing leads back to the header, so directives after the first marker are taken as GLSL. The
// Shader is created only after every check has passed, so a failure leaves no half-filled object.
Shader* Shader::Parse(const std::string& text, const std::string& fileName) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    enum { Header, Vertex, Fragment } part = Header;
    std::string name, vertex, fragment;
    int queue = QUEUE_TRANSPARENT;
    BlendMode blend = BlendMode::Alpha;
    std::vector<ShaderProperty> props;
    // Captures lineNo by reference and so names the line being read; the checks after the loop
    // report the last line of the file.
    auto fail = [&](const std::string& what) {
        throw InvalidDataException(fileName + ":" + std::to_string(lineNo) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Files with Windows line ends would otherwise miss the exact marker comparisons below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "#vertex") { part = Vertex; continue; }
        if (line == "#fragment") { part = Fragment; continue; }
        // Lines are kept whole, including blank ones and GLSL directives such as #version, which
        // can therefore stand first right after the marker.
        if (part == Vertex) { vertex += line + "\n"; continue; }
        if (part == Fragment) { fragment += line + "\n"; continue; }
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key.rfind("//", 0) == 0) continue;
        if (key == "#shader") {
            // Takes the rest of the line, so a name may contain spaces.
            std::getline(words >> std::ws, name);
        } else if (key == "#queue") {
            if (!(words >> queue)) fail("#queue needs a number");
        } else if (key == "#blend") {
            std::string b;
            words >> b;
            if (b == "alpha") blend = BlendMode::Alpha;
            else if (b == "additive") blend = BlendMode::Additive;
            else if (b == "multiply") blend = BlendMode::Multiply;
            else if (b == "opaque") blend = BlendMode::Opaque;
            else if (b == "premultiplied") blend = BlendMode::Premultiplied;
            else fail("unknown blend '" + b + "'");
        } else if (key == "#property") {
            ShaderProperty p;
            std::string type;
            if (!(words >> p.name >> type)) fail("#property needs a name and a type");
            if (type == "float") {
                p.type = ShaderPropertyType::Float;
                // Default values are optional: a missing number raises no error here, unlike in
                // #queue.
                words >> p.defaultValue.x;
            } else if (type == "vector" || type == "color") {
                p.type = type == "vector" ? ShaderPropertyType::Vector : ShaderPropertyType::Color;
                words >> p.defaultValue.x >> p.defaultValue.y >> p.defaultValue.z >> p.defaultValue.w;
            } else if (type == "texture") {
                p.type = ShaderPropertyType::Texture;
                words >> p.defaultTexture;
            } else {
                fail("unknown property type '" + type + "'");
            }
            props.push_back(std::move(p));
        } else {
            fail("unknown line '" + line + "'");
        }
    }
    if (name.empty()) fail("no #shader name");
    if (vertex.empty() || fragment.empty()) fail("needs #vertex and #fragment sources");
    auto* s = ScriptableObject::CreateInstance<Shader>();
    s->SetName(name);
    s->_renderQueue = queue;
    s->_blend = blend;
    s->_vertex = std::move(vertex);
    s->_fragment = std::move(fragment);
    s->_properties = std::move(props);
    return s;
}

Shader* Shader::Find(std::string_view name) {
    ShaderCache& c = Cache();
    // An entry whose reference no longer holds a shader counts as a miss, and the file is parsed
    // again.
    if (auto it = c.loaded.find(name); it != c.loaded.end() && it->second) return it->second.Get();
    Scan(c);
    auto it = c.files.find(name);
    if (it != c.files.end()) {
        try {
            Shader* s = Parse(ReadTextFile(it->second), it->second);
            c.loaded[std::string(name)] = s;
            return s;
        } catch (const std::exception& e) {
            // Only the logging is limited to once per name. Each further Find of a broken shader
            // reads and parses its file again, so a corrected file is picked up without
            // ClearCache.
            if (c.reported.insert(std::string(name)).second) Debug::LogError(std::string("Shader: ") + e.what());
            return nullptr;
        }
    }
    if (c.reported.insert(std::string(name)).second)
        Debug::LogError("Shader: no shader named '" + std::string(name) + "'");
    return nullptr;
}

Shader* Shader::ErrorShader() {
    ShaderCache& c = Cache();
    if (!c.error) {
        auto* s = ScriptableObject::CreateInstance<Shader>();
        s->SetName("Hidden/Error");
        s->_vertex = ERROR_VERTEX;
        s->_fragment = ERROR_FRAGMENT;
        c.error = s;
    }
    return c.error.Get();
}

// The error shader is left in place, as it does not depend on the asset root. Clearing the
// reported names lets failures be logged afresh.
void Shader::ClearCache() {
    ShaderCache& c = Cache();
    c.scanned = false;
    c.files.clear();
    c.loaded.clear();
    c.reported.clear();
}

Object* Shader::LoadAssetFile(const std::string& file, const std::string&) {
    try {
        Shader* s = Parse(ReadTextFile(file), file);
        // emplace leaves a shader already cached under this name in place, so Find may return a
        // different object from the one returned here.
        Cache().loaded.emplace(s->name(), s);
        return s;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Shader: ") + e.what());
        return nullptr;
    }
}

}  // namespace qm

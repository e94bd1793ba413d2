// With every module linked, each class and enum that a module's sources
// register is in the type registry before the first test runs: the modules'
// registration entries list them all, and nothing depends on first use.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/reflect/Module.h"
#include "engine/render/RenderPipeline.h"

namespace {

std::string Demangled(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? std::string(name.get()) : std::string(info.name());
}

struct Registration {
    std::string file;
    std::string type;
};

// Every QM_REGISTER(X) and QM_REGISTER_ENUM(X) at the start of a line in src/.
std::vector<Registration> RegistrationsInSources() {
    const std::regex block(R"(^QM_REGISTER(?:_ENUM)?\(([A-Za-z_][A-Za-z0-9_]*)\))");
    std::vector<Registration> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(QM_SOURCE_DIR) + "/src")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, block)) found.push_back({entry.path().string(), m[1].str()});
    }
    return found;
}

// "FullName: Name=value, ..." per registered enumeration, by full name.
std::map<std::string, std::string> RegisteredEnumerations() {
    std::map<std::string, std::string> found;
    for (const qm::Type* t : qm::TypeRegistry::All()) {
        if (!t->IsEnum()) continue;
        std::string values;
        for (const qm::EnumValue& v : t->EnumValues())
            values += (values.empty() ? "" : ", ") + v.name + "=" + std::to_string(v.value);
        found[t->FullName()] = values;
    }
    return found;
}

// The class name a source writes before "::member": no namespaces, no template arguments.
std::string ClassName(std::string name) {
    for (size_t open = name.find('<'); open != std::string::npos; open = name.find('<')) {
        size_t depth = 0, close = open;
        for (; close < name.size(); ++close) {
            if (name[close] == '<') ++depth;
            if (name[close] == '>' && --depth == 0) break;
        }
        name.erase(open, close - open + 1);
    }
    const size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

struct FieldDeclaration {
    std::string layer;  // the folder under src/
    std::string file;
    std::string member;
};

// Every Field<&Owner::member>("key") and PrivateField<...>("key") in src/, by owner class
// and key; an owner may be an alias made with "using A = B;" earlier in the file.
std::map<std::pair<std::string, std::string>, FieldDeclaration> FieldDeclarationsInSources() {
    const std::regex item(
        R"re(using ([A-Za-z_][A-Za-z0-9_]*) = ([A-Za-z_][A-Za-z0-9_:<>, ]*);|Field<&([A-Za-z_][A-Za-z0-9_:]*)::([A-Za-z_][A-Za-z0-9_]*)>\(\s*"([^"]*)")re");
    const std::filesystem::path src = std::string(QM_SOURCE_DIR) + "/src";
    std::map<std::pair<std::string, std::string>, FieldDeclaration> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = text.str();
        if (code.find("Field<&") == std::string::npos) continue;
        const std::string layer = *std::filesystem::relative(entry.path(), src).begin();
        std::map<std::string, std::string> aliases;
        for (std::sregex_iterator m(code.begin(), code.end(), item), end; m != end; ++m) {
            if ((*m)[1].matched) {
                aliases[(*m)[1].str()] = ClassName((*m)[2].str());
                continue;
            }
            std::string owner = ClassName((*m)[3].str());
            if (aliases.count(owner)) owner = aliases[owner];
            found[{owner, (*m)[5].str()}] = {layer, entry.path().string(), (*m)[4].str()};
        }
    }
    return found;
}

bool IsCamelCase(const std::string& key) { return std::regex_match(key, std::regex("[a-z][A-Za-z0-9]*")); }

std::string Lowered(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// The registered names of every enumeration, their values and their order are
// those the scene, template and data files were written with.
// QM_UPDATE_REFERENCE=1 rewrites the list (for a new or renamed enumeration).
TEST(Registration, EnumerationsKeepTheirNamesValuesAndOrder) {
    const std::string file = std::string(QM_SOURCE_DIR) + "/tests/app/data/enumerations.txt";
    const std::map<std::string, std::string> registered = RegisteredEnumerations();
    if (const char* update = std::getenv("QM_UPDATE_REFERENCE"); update && std::string(update) == "1") {
        std::ofstream out(file);
        for (const auto& [name, values] : registered) out << name << ": " << values << "\n";
        GTEST_SKIP() << "rewrote " << file;
    }
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    size_t listed = 0;
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        ++listed;
        const std::string name = line.substr(0, colon);
        const auto it = registered.find(name);
        if (it == registered.end()) {
            ADD_FAILURE() << name << " is no longer registered";
            continue;
        }
        EXPECT_EQ(it->second, line.substr(colon + 2)) << name;
    }
    EXPECT_GT(listed, 80u) << "the list holds the enumerations";
}

TEST(Registration, SerializedFieldKeysFollowTheKeyRule) {
    // Engine keys are camelCase; the other layers' classes keep the field names their
    // design gives (a flattened group as "_margin.left"), which lookups by name rely on.
    const auto declarations = FieldDeclarationsInSources();
    size_t engineKeys = 0, designKeys = 0;
    for (const qm::Type* t : qm::TypeRegistry::All()) {
        if (!t->CppType()) continue;
        const std::string owner = ClassName(Demangled(*t->CppType()));
        for (const qm::FieldInfo& f : t->Fields()) {
            if (!f.IsSerialized()) continue;
            const auto it = declarations.find({owner, f.name});
            if (it == declarations.end()) {
                ADD_FAILURE() << t->FullName() << ": no Field<&" << owner << "::...>(\"" << f.name << "\") in src/";
                continue;
            }
            const FieldDeclaration& d = it->second;
            if (d.layer == "engine") {
                ++engineKeys;
                EXPECT_TRUE(IsCamelCase(f.name)) << "key \"" << f.name << "\" of " << t->FullName() << " (" << d.file
                                                 << ") is not camelCase";
            } else {
                ++designKeys;
                EXPECT_EQ(Lowered(f.name), Lowered(d.member)) << "key \"" << f.name << "\" of " << t->FullName() << " ("
                                                            << d.file << ") is not its field's name";
            }
        }
    }
    EXPECT_GT(engineKeys, 400u) << "the scan found the engine's keys";
    EXPECT_GT(designKeys, 200u) << "the scan found the other layers' keys";
}

TEST(Registration, EveryRegisteredTypeOfALinkedModuleIsRegisteredAtStartUp) {
    std::set<std::string> registered;
    for (const qm::Type* t : qm::TypeRegistry::All()) {
        if (!t->CppType()) continue;
        const std::string name = Demangled(*t->CppType());
        registered.insert(name.substr(name.rfind("::") == std::string::npos ? 0 : name.rfind("::") + 2));
    }
    const std::vector<Registration> sources = RegistrationsInSources();
    ASSERT_GT(sources.size(), 50u) << "the scan found the sources";
    for (const Registration& r : sources)
        EXPECT_TRUE(registered.count(r.type)) << r.type << " (" << r.file
                                              << ") is missing from its module's QM_MODULE entry";
}

TEST(Registration, ModuleHooksAreAddedOnce) {
    // main ran the entries; running them again adds nothing.
    const size_t before = qm::LoadPhases::Count(qm::RuntimeInitializeLoadType::SubsystemRegistration);
    EXPECT_GE(before, 2u) << "the asset loader and the enum cache add registration hooks";
    qm::RegisterLinkedModules();
    EXPECT_EQ(qm::LoadPhases::Count(qm::RuntimeInitializeLoadType::SubsystemRegistration), before);
}

namespace {
std::vector<size_t> FrameSubscriberCounts() {
    using qm::EngineHooks;
    return {EngineHooks::frameStart.Count(), EngineHooks::physicsStep.Count(), EngineHooks::animate.Count(),
            EngineHooks::render.Count(),     EngineHooks::endOfFrame.Count(),  EngineHooks::shutdown.Count(),
            qm::RenderPipeline::onOverlay.Count()};
}
}  // namespace

TEST(Registration, SystemsJoinTheFrameFromTheirModuleEntriesOnce) {
    // Before any engine run: input, audio and the network tasks' pump at the
    // frame start, physics on
    // the fixed step and with the animators, the pipeline on render, audio
    // and debug drawing at the end of the frame, input, audio, physics, the
    // pipeline and the sprite atlases at shutdown, UI and debug drawing on
    // the overlays.
    const std::vector<size_t> before = FrameSubscriberCounts();
    const std::vector<size_t> least{3, 1, 2, 1, 2, 5, 2};
    for (size_t i = 0; i < least.size(); ++i) EXPECT_GE(before[i], least[i]) << "hook " << i;
    qm::RegisterLinkedModules();
    EXPECT_EQ(FrameSubscriberCounts(), before);
}

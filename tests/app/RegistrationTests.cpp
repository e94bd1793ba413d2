// With every module linked, each class and enum that a module's sources
// register is in the type registry before the first test runs: the modules'
// registration entries list them all, and nothing depends on first use.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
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
    // Before any engine run: input and audio at the frame start, physics on
    // the fixed step and with the animators, the pipeline on render, audio
    // and debug drawing at the end of the frame, UI and debug drawing on
    // the overlays.
    const std::vector<size_t> before = FrameSubscriberCounts();
    const std::vector<size_t> least{2, 1, 2, 1, 2, 4, 2};
    for (size_t i = 0; i < least.size(); ++i) EXPECT_GE(before[i], least[i]) << "hook " << i;
    qm::RegisterLinkedModules();
    EXPECT_EQ(FrameSubscriberCounts(), before);
}

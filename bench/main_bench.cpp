/*
 * Registers the linked modules before running the selected benchmarks, and returns 1 on
 * unrecognised arguments.
 */
#include <benchmark/benchmark.h>

#include "engine/reflect/Module.h"

int main(int argc, char** argv) {
    qm::RegisterLinkedModules();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

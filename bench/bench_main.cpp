// One run measures the library, the two floors and every peer found when the
// suite was configured.
#include "harness.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    std::string peers;
#ifdef MIVOLANE_BENCH_CAIRO
    peers += " cairo";
#endif
#ifdef MIVOLANE_BENCH_AGG
    peers += " agg";
#endif
#ifdef MIVOLANE_BENCH_EIGEN
    peers += " eigen";
#endif
#ifdef MIVOLANE_BENCH_QT
    peers += " qt";
#endif
    // Each name was appended with a leading space, so " cairo qt" becomes "cairo qt". The empty
    // case is split off because substr(1) throws on an empty string.
    peers = peers.empty() ? "none" : peers.substr(1);
    std::fprintf(stderr, "peers found at configure time: %s\n", peers.c_str());
    benchmark::AddCustomContext("peers", peers);

    // Benchmarks must be registered before RunSpecifiedBenchmarks, which runs only those it finds
    // registered.
    bench::RegisterLibrary();
    bench::RegisterLimit();
#ifdef MIVOLANE_BENCH_CAIRO
    bench::RegisterCairo();
#endif
#ifdef MIVOLANE_BENCH_AGG
    bench::RegisterAgg();
#endif
#ifdef MIVOLANE_BENCH_EIGEN
    bench::RegisterEigen();
#endif
#ifdef MIVOLANE_BENCH_QT
    bench::RegisterQt();
#endif
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows; anything left is a mistyped option and ends the
    // run before measuring.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A console reporter that also keeps each benchmark's CPU time per
// iteration, by name, for the ratios a benchmark prints after its run.
#ifndef MIVOLANE_BENCH_MEDIAN_REPORTER_H
#define MIVOLANE_BENCH_MEDIAN_REPORTER_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override {
        // Repetitions: the median; otherwise the one run. CPU time, so that a
        // busy machine's preemptions stay out of the ratios.
        for (const Run &r : runs)
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name == "median")
                ns[r.run_name.str()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace bench

#endif

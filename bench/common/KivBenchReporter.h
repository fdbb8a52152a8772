#pragma once
// What the benchmark programs share: the start with interleaved runs and a
// reporter that keeps the median run of each benchmark for the ratio line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Initialises Google Benchmark with random interleaving before the user's arguments.
inline void KivBenchInitialize(int argc, char** argv)
{
    std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_enable_random_interleaving=true")};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
}

class KivMedianReporter : public benchmark::ConsoleReporter {
public:
    // aggregate: keep the run of another statistic (one the benchmark adds
    // with ComputeStatistics, for example "max") instead of the median.
    // No colour codes, so the figure lines printed after the table stand plain.
    explicit KivMedianReporter(std::string aggregate = "median")
        : ConsoleReporter(OO_Tabular), m_aggregate(std::move(aggregate))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == m_aggregate)
                median.insert_or_assign(run.run_name.function_name, run);
    }
    // The median run's real time; 0 when the benchmark did not run.
    double Time(const std::string& name) const
    {
        const auto found = median.find(name);
        return found == median.end() ? 0.0 : found->second.GetAdjustedRealTime();
    }
    // The median run's counter; 0 when the benchmark did not run.
    double Counter(const std::string& name, const std::string& counter) const
    {
        const auto found = median.find(name);
        if (found == median.end() || !found->second.counters.count(counter))
            return 0.0;
        return found->second.counters.at(counter);
    }

private:
    std::string m_aggregate;
    std::map<std::string, Run> median;
};

// Runs the registered benchmarks into reporter and ends Google Benchmark.
inline void KivRunBenchmarks(KivMedianReporter& reporter)
{
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

// Prints the figure line "<what>: <ratio> (goal <goal>)" of numerator /
// denominator; nothing when either did not run.
inline void KivPrintRatio(const char* what, double numerator, double denominator, const char* goal,
                          int decimals = 3)
{
    if (numerator > 0 && denominator > 0)
        std::printf("%s: %.*f (goal %s)\n", what, decimals, numerator / denominator, goal);
}

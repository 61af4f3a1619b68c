#include "support/comparison.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <malloc.h>
#include <map>
#include <regex>
#include <vector>

namespace bench {
namespace {

struct Row {
    std::string name;
    double bar;
    Comparison::Side ours;
    Comparison::Side floor;
    std::function<double()> measure;
};

std::vector<Row>& rows()
{
    static std::vector<Row> registered;
    return registered;
}

/// Keeps each side's fastest repetition: noise only ever adds time.
class BestTimes : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& /*context*/) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                std::fprintf(stderr, "%s\n", run.error_message.c_str());
            else if (run.run_type == Run::RT_Iteration)
                m_times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
    }

    double nanoseconds(const std::string& side)
    {
        const std::vector<double>& times = m_times[side];
        return times.empty() ? std::numeric_limits<double>::quiet_NaN() : std::ranges::min(times);
    }

private:
    std::map<std::string, std::vector<double>> m_times;
};

/// A row whose floor is the same code on less input says so in its name: "against a tenth", "against 1,000",
/// "against one of 200".
bool comparesGrowth(const std::string& name)
{
    static const std::regex growth(R"(against (a tenth|(one of )?[0-9][0-9,]*)\b)");
    return std::regex_search(name, growth);
}

/// glibc gives large freed blocks back to the kernel and keeps small ones, so a growth row's large side alone would
/// pay for page faults. Other rows keep the allocator as the client has it, since their floor is other code.
void keepFreedMemory()
{
    mallopt(M_TRIM_THRESHOLD, 2'000'000'000);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, 100 << 20);
}

void run(const Row& row)
{
    if (row.measure) {
        std::printf("limit\t%s\t%g\t%g\n", row.name.c_str(), row.bar, row.measure());
        return;
    }
    if (comparesGrowth(row.name))
        keepFreedMemory();
    for (const auto& [name, side] : {std::pair("ours", row.ours), std::pair("floor", row.floor)})
        benchmark::RegisterBenchmark(name, side)->MinTime(0.1)->Repetitions(3)->UseRealTime();
    BestTimes best;
    benchmark::RunSpecifiedBenchmarks(&best);
    std::printf("ratio\t%s\t%g\t%g\t%g\n", row.name.c_str(), row.bar, best.nanoseconds("ours"),
                best.nanoseconds("floor"));
}

} // namespace

Comparison::Comparison(std::string name, double bar, Side ours, Side floor)
{
    rows().push_back({std::move(name), bar, std::move(ours), std::move(floor), {}});
}

Limit::Limit(std::string name, double bar, std::function<double()> measure)
{
    rows().push_back({std::move(name), bar, {}, {}, std::move(measure)});
}

} // namespace bench

/// Without an argument, lists the rows. With a row's index, measures that row and prints it for scripts/bench.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        for (const auto& row : bench::rows())
            std::puts(row.name.c_str());
        return 0;
    }
    bench::run(bench::rows().at(std::strtoul(argv[1], nullptr, 10)));
    // Rows keep their fixtures in statics, which must not be torn down after the singletons that they use.
    std::fflush(nullptr);
    std::_Exit(0);
}

// Benchmark driver: runs every registered benchmark, then prints a summary
// table with each row's throughput relative to the glibc scalar loop
// ("libm") of the same family and size.
#include <benchmark/benchmark.h>

#include <map>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

struct Row {
    std::string group, impl;
    double itemsPerSecond;
};

class Collector : public benchmark::ConsoleReporter {
public:
    std::vector<Row> rows;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            std::string name = r.benchmark_name();
            // family/impl/size
            size_t a = name.find('/'), b = name.rfind('/');
            if (a == std::string::npos || b == a) continue;
            auto it = r.counters.find("items_per_second");
            if (it == r.counters.end()) continue;
            rows.push_back({name.substr(0, a) + "/" + name.substr(b + 1), name.substr(a + 1, b - a - 1),
                            double(it->second)});
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::map<std::string, double> base;
    for (const auto& r : rep.rows)
        if (r.impl == "libm") base[r.group] = r.itemsPerSecond;
    printf("\n%-28s %-22s %14s %10s\n", "family/size", "impl", "Melem/s", "x libm");
    for (const auto& r : rep.rows) {
        auto it = base.find(r.group);
        double ratio = it != base.end() && it->second > 0 ? r.itemsPerSecond / it->second : 0;
        printf("%-28s %-22s %14.1f %10.2f\n", r.group.c_str(), r.impl.c_str(), r.itemsPerSecond / 1e6, ratio);
    }
    benchmark::Shutdown();
    return 0;
}

// Benchmark driver: runs every registered benchmark, then prints a summary
// table with each row's throughput relative to the glibc scalar loop
// ("libm"), libmvec's AVX and AVX2 forms and SLEEF's fastest AVX variant of
// the same family and size.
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

// The ratio of this row's throughput to the peer row `impl` of its group
// (with `prefix`, the fastest row whose name starts with `impl`), 0 if
// there is none.
double ratioTo(const std::vector<Row>& rows, const Row& r, const std::string& impl, bool prefix = false) {
    double best = 0;
    for (const auto& o : rows)
        if (o.group == r.group && (prefix ? o.impl.compare(0, impl.size(), impl) == 0 : o.impl == impl) &&
            o.itemsPerSecond > best)
            best = o.itemsPerSecond;
    return best > 0 ? r.itemsPerSecond / best : 0;
}

}  // namespace

// Each row's throughput over that of glibc's scalar loop, libmvec's AVX and
// AVX2 forms and SLEEF's fastest AVX variant of the same family, size and
// inputs (above 1 means this row is faster); blank where the peer is absent.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    auto cell = [](double v) {
        static char buf[4][16];
        static int k = 0;
        char* b = buf[k++ & 3];
        if (v > 0) snprintf(b, 16, "%10.2f", v);
        else snprintf(b, 16, "%10s", "");
        return b;
    };
    printf("\n%-30s %-22s %14s %10s %10s %10s %10s\n", "family/size", "impl", "Melem/s", "x libm", "x mvec", "x mvec2",
           "x sleef");
    for (const auto& r : rep.rows) {
        const double l = ratioTo(rep.rows, r, "libm"), m = ratioTo(rep.rows, r, "mvec_avx"),
                     m2 = ratioTo(rep.rows, r, "mvec_avx2"), s = ratioTo(rep.rows, r, "sleef", true);
        printf("%-30s %-22s %14.1f %s %s %s %s\n", r.group.c_str(), r.impl.c_str(), r.itemsPerSecond / 1e6, cell(l),
               cell(m), cell(m2), cell(s));
    }
    benchmark::Shutdown();
    return 0;
}

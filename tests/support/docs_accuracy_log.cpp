/*
 * Appends measured errors to a log file under the export name found from a function's address. An
 * evaluation helper leaves that address with noteEvaluated, and a checker collects it later with
 * takeEvaluated. The note is per thread, so both calls must come from the same one.
 */
#include "support/docs_accuracy_log.h"

#include <stdio.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "vyrmtk4.h"

// The implementations behind the entries, by their own symbols.
#define VYR_FN(o, n, sh, t, s, d, i) extern "C" char vyrImpl_##i;
#include "vyr_functions.inc"
#undef VYR_FN

namespace vyrtest {
namespace {

// Entry and implementation addresses to export names; an implementation
// that several names share is recorded under the first of them.
const std::map<const void*, const char*>& exportNames() {
    static const std::map<const void*, const char*> names = [] {
        // emplace leaves an existing key alone, which is what keeps the first name of a shared
        // implementation.
        std::map<const void*, const char*> m;
#define VYR_FN(o, n, sh, t, s, d, i)                         \
    m.emplace(reinterpret_cast<const void*>(&n), #n);        \
    m.emplace(reinterpret_cast<const void*>(&vyrImpl_##i), #n);
#include "vyr_functions.inc"
#undef VYR_FN
        return m;
    }();
    return names;
}

}  // namespace

void logAccuracy(const void* fn, double maxUlp, size_t count, const std::string& worst, const char* measure) {
    const char* path = getenv("VYR_ULP_LOG");
    if (path == nullptr || *path == 0 || count == 0) return;
    auto it = exportNames().find(fn);
    if (it == exportNames().end()) return;
    static std::mutex lock;
    // Held from open to close, so that threads of this process cannot interleave their lines.
    std::lock_guard<std::mutex> hold(lock);
    FILE* f = fopen(path, "a");
    if (f == nullptr) return;
    if (measure != nullptr)
        fprintf(f, "%s\t%.6g\t%zu\t%s\t%s\n", it->second, maxUlp, count, worst.c_str(), measure);
    else
        fprintf(f, "%s\t%.6g\t%zu\t%s\n", it->second, maxUlp, count, worst.c_str());
    fclose(f);
}

namespace {
struct Evaluated {
    const void* fn = nullptr;
    const ::testing::TestInfo* test = nullptr;
};
thread_local Evaluated evaluated;

const ::testing::TestInfo* runningTest() { return ::testing::UnitTest::GetInstance()->current_test_info(); }
}  // namespace

void noteEvaluated(const void* fn) { evaluated = {fn, runningTest()}; }

const void* takeEvaluated() {
    const Evaluated e = evaluated;
    evaluated = {};
    // A note from an earlier test carries another TestInfo pointer and is dropped, so results are
    // not credited to its export.
    return e.test == runningTest() ? e.fn : nullptr;
}

}  // namespace vyrtest

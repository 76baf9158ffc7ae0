// Machine-readable record of the worst errors the ulp checker measures.
//
// With VYR_ULP_LOG=<file> in the environment, every measurement of an
// exported function appends one line to the file:
//   <export name> \t <worst error> \t <elements> \t <worst input, got, want>
//   [\t <measure>]
// where a measure other than ulps of the result is named in the fifth
// column (the complex checkers: "part" in ulps of each part, "larger
// part", "modulus" or "relative" for their normwise errors).
// scripts/gen_docs.py collects these into docs/functions.md.  Without the
// variable nothing is written.
#ifndef VYR_TEST_DOCS_ACCURACY_LOG_H
#define VYR_TEST_DOCS_ACCURACY_LOG_H

#include <cstddef>
#include <string>

namespace vyrtest {

// fn is the function measured (an export's entry or its implementation);
// measurements of anything else are not recorded.
void logAccuracy(const void* fn, double maxUlp, size_t count, const std::string& worst,
                 const char* measure = nullptr);

// The shared evaluation helpers note the export they ran, so that a
// checker fed with its results afterwards (in the same test) can record
// them under its name; takeEvaluated() returns it once and forgets it
// (nullptr when nothing was noted in the running test).
void noteEvaluated(const void* fn);
const void* takeEvaluated();

}  // namespace vyrtest

#endif

// Machine-readable record of the worst errors the ulp checker measures.
//
// With VYR_ULP_LOG=<file> in the environment, every measurement of an
// exported function appends one line to the file:
//   <export name> \t <worst ulp> \t <elements> \t <worst input, got, want>
// scripts/gen_docs.py collects these into docs/functions.md.  Without the
// variable nothing is written.
#ifndef VYR_TEST_DOCS_ACCURACY_LOG_H
#define VYR_TEST_DOCS_ACCURACY_LOG_H

#include <cstddef>
#include <string>

namespace vyrtest {

// fn is the function measured (an export's entry or its implementation);
// measurements of anything else are not recorded.
void logAccuracy(const void* fn, double maxUlp, size_t count, const std::string& worst);

}  // namespace vyrtest

#endif

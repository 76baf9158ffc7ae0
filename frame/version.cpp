// The version query and its record.
#include "vyr_types.h"

namespace {
const char kFileName[] = "vyrmtk4-7.0.dll";
const char kVersionText[] = "7.0 build 205.85";
const char kBuiltOn[] = "Nov 26 2011";

const VyrVersionInfo kVersion = {7, 0, 205, 1015, {'k', '4', 0, 0},
                                 kFileName, kVersionText, kBuiltOn};
}  // namespace

// Each call returns the same static record, so the pointer stays valid while the library is loaded
// and must not be freed.
extern "C" __attribute__((visibility("default"))) const VyrVersionInfo* vyrmtGetLibVersion(void) {
    return &kVersion;
}

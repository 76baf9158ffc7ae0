// The special-value report hook.  Kept alone in its object so that a test
// linked against the static archive can put a recording hook in its place.
#include "kernel/status.h"

extern "C" __attribute__((noinline)) int32_t reportSpecialValue(
    int32_t status, int32_t, const void*, const void*, void*, void*, void*) {
    vyr::raiseStatusFlags(status);
    return status;
}

// The recording report hook of the test programs.
#include "support/report_recorder.h"

#include "kernel/status.h"

namespace vyrtest {

namespace {
thread_local ReportRecorder* gActive = nullptr;
}

// Recorders nest: each remembers the one it replaces, so they must be destroyed in reverse order,
// on the thread that made them.
ReportRecorder::ReportRecorder() : previous_(gActive) { gActive = this; }
ReportRecorder::~ReportRecorder() { gActive = previous_; }
ReportRecorder* ReportRecorder::active() { return gActive; }
void ReportRecorder::record(const Report& r) {
    reports_.push_back(r);
    // The callback gets the caller's r, not the stored copy, so it may clear or extend reports_
    // without losing its argument.
    if (onReport) onReport(r);
}

}  // namespace vyrtest

extern "C" __attribute__((noinline)) int32_t reportSpecialValue(
    int32_t status, int32_t index, const void* pSrc1, const void* pSrc2, void* pDst1,
    void* pDst2, void* pContext) {
    vyr::raiseStatusFlags(status);
    if (vyrtest::ReportRecorder* rec = vyrtest::ReportRecorder::active())
        rec->record({status, index, pSrc1, pSrc2, pDst1, pDst2, pContext});
    return status;
}

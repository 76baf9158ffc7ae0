// Records the calls of the report hook made on this thread while a
// ReportRecorder is alive.  Test programs linked with the static archive get
// this hook in place of the library's; it raises the same flags.
#ifndef VYRTEST_REPORT_RECORDER_H
#define VYRTEST_REPORT_RECORDER_H

#include <stdint.h>

#include <functional>
#include <vector>

namespace vyrtest {

struct Report {
    int32_t status;
    int32_t index;
    const void* src1;
    const void* src2;
    void* dst1;
    void* dst2;
    void* context;
};

class ReportRecorder {
public:
    ReportRecorder();
    ~ReportRecorder();
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    const std::vector<Report>& reports() const { return reports_; }
    void clear() { reports_.clear(); }
    // Called after each report is recorded, before the hook returns; may
    // write the reported element (to test read-back).
    std::function<void(const Report&)> onReport;

    // Used by the hook.
    static ReportRecorder* active();
    void record(const Report& r);

private:
    std::vector<Report> reports_;
    ReportRecorder* previous_;
};

}  // namespace vyrtest

#endif

// The version query, as a caller of the shared library sees it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "vyr_types.h"

namespace {

using GetVersionFn = const VyrVersionInfo* (*)(void);

// Each test opens the shared library afresh and finds the query by its exported name, as a program
// that loads it at run time would. SetUp must succeed before a body uses query_, and its fatal
// assertions keep the body from running otherwise.
class VersionQuery : public ::testing::Test {
protected:
    void SetUp() override {
        lib_ = dlopen(VYR_SHARED_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib_, nullptr) << dlerror();
        query_ = reinterpret_cast<GetVersionFn>(dlsym(lib_, "vyrmtGetLibVersion"));
        ASSERT_NE(query_, nullptr) << "vyrmtGetLibVersion is not exported";
    }
    void TearDown() override {
        // TearDown runs even after a fatal failure in SetUp, so lib_ may still be null here.
        if (lib_ != nullptr) dlclose(lib_);
    }
    void* lib_ = nullptr;
    GetVersionFn query_ = nullptr;
};

// Whether [p, p + size) lies in a mapping of this process that cannot be
// written (the loader makes relocated constants read-only once it is done).
bool inReadOnlyMapping(const void* p, size_t size) {
    const uintptr_t lo = reinterpret_cast<uintptr_t>(p), hi = lo + size;
    FILE* maps = fopen("/proc/self/maps", "r");
    if (maps == nullptr) return false;
    bool readOnly = false;
    char line[512];
    while (fgets(line, sizeof line, maps) != nullptr) {
        unsigned long start = 0, end = 0;
        char perms[8] = {};
        if (sscanf(line, "%lx-%lx %7s", &start, &end, perms) != 3) continue;
        // The whole range must fit in one line of the map. A range that straddles two mappings
        // matches neither and the answer is false.
        if (lo >= start && hi <= end) {
            readOnly = perms[0] == 'r' && perms[1] == '-';
            break;
        }
    }
    fclose(maps);
    return readOnly;
}

TEST_F(VersionQuery, SameRecordOnEveryCall) {
    const VyrVersionInfo* first = query_();
    ASSERT_NE(first, nullptr);
    // Addresses are compared, not contents, so an equal copy at another address would fail.
    EXPECT_EQ(query_(), first);
    EXPECT_EQ(query_(), first);
}

TEST_F(VersionQuery, RecordHoldsThisBuild) {
    const VyrVersionInfo* v = query_();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->versionMajor, 7);
    EXPECT_EQ(v->versionMinor, 0);
    EXPECT_EQ(v->buildSeries, 205);
    EXPECT_EQ(v->buildNumber, 1015);
    // All four bytes count, so the two zero bytes after the text are checked too.
    const unsigned char tag[4] = {'k', '4', 0, 0};
    EXPECT_EQ(memcmp(v->cpuTag, tag, 4), 0);
    ASSERT_NE(v->fileName, nullptr);
    ASSERT_NE(v->versionText, nullptr);
    ASSERT_NE(v->builtOn, nullptr);
    EXPECT_STREQ(v->fileName, "vyrmtk4-7.0.dll");
    EXPECT_STREQ(v->versionText, "7.0 build 205.85");
    EXPECT_STREQ(v->builtOn, "Nov 26 2011");
}

TEST_F(VersionQuery, RecordAndStringsAreReadOnly) {
    const VyrVersionInfo* v = query_();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(inReadOnlyMapping(v, sizeof *v));
    // The added one takes in the terminating zero, so the entire string must be read-only.
    for (const char* s : {v->fileName, v->versionText, v->builtOn})
        EXPECT_TRUE(inReadOnlyMapping(s, strlen(s) + 1)) << s;
}

}  // namespace

// The attach handler and the memory-hook glue.
//
// Which hook library the glue finds depends on the loader's search path,
// which a process fixes when it starts, and the glue's statics can be set up
// only once per process.  So each case runs the probe program
// (fixtures/attach_probe.cpp) in a fresh process whose LD_LIBRARY_PATH names
// the directory of one fixture hook library, and checks what it prints.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/attach_internal.h"
#include "fixtures/elf_reader.h"

extern char** environ;

namespace {

using Report = std::map<std::string, std::string>;

// Runs the probe with `mode` and LD_LIBRARY_PATH=<fixtures>/<dir>; returns
// its key=value lines.  A probe that crashes or fails leaves `failure` set.
Report runProbe(const std::string& dir, const std::string& mode, std::string* failure) {
    const std::string path = "LD_LIBRARY_PATH=" + std::string(VYR_ATTACH_FIXTURES) + "/" + dir;
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (strncmp(*e, "LD_LIBRARY_PATH=", 16) != 0) env.push_back(*e);
    env.push_back(const_cast<char*>(path.c_str()));
    env.push_back(nullptr);
    std::string probe = VYR_ATTACH_PROBE;
    char* argv[] = {const_cast<char*>(probe.c_str()), const_cast<char*>(mode.c_str()), nullptr};

    int out[2];
    if (pipe(out) != 0) {
        *failure = "pipe failed";
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execve(argv[0], argv, env.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        *failure = "probe killed by signal " + std::to_string(WTERMSIG(status)) + " after:\n" + text;
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        *failure = "probe exited with " + std::to_string(WEXITSTATUS(status));

    Report report;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) report[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return report;
}

struct HookCase {
    const char* dir;        // fixture directory under attach_fixtures/
    const char* slots;      // "hook" or "runtime": the functions installed
    int version;            // memHookVersion afterwards
    int minVersion;         // memHookMinVersion afterwards
    bool libraryLoaded;     // the hook library still loaded afterwards
};

// The choice and the release, case by case:
//  - the hook's functions need all four variables, none null, and a minimum
//    version of at most 1 (signed); the hook's own version plays no part;
//  - installed hook functions keep their library loaded whatever its
//    version (releasing it would leave the slots pointing into an unmapped
//    image);
//  - with the runtime's functions chosen, the library is released only when
//    its version is above 0 (signed); a missing version counts as 0.
const HookCase kHookCases[] = {
    {"none", "runtime", 0, 0, false},
    {"all_v0", "hook", 0, 1, true},
    {"all_v2", "hook", 2, 1, true},
    {"all_unversioned", "hook", 0, 0, true},
    {"all_negative", "hook", -1, -1, true},
    {"min2_v0", "runtime", 0, 2, true},
    {"min2_v2", "runtime", 2, 2, false},
    {"min2_negative", "runtime", -1, 2, true},
    {"min2_unversioned", "runtime", 0, 2, true},
    {"null_free_v2", "runtime", 2, 1, false},
    {"null_free_unversioned", "runtime", 0, 0, true},
    {"no_calloc_v2", "runtime", 2, 1, false},
    {"no_free_v0", "runtime", 0, 0, true},
    {"no_variables", "runtime", 0, 0, true},
};

void expectCase(const HookCase& c, const std::string& mode) {
    SCOPED_TRACE(std::string("fixture ") + c.dir + ", first call " + mode);
    std::string failure;
    Report r = runProbe(c.dir, mode, &failure);
    ASSERT_EQ(failure, "");
    EXPECT_EQ(r["attached"], "1") << "slots were not the trampolines before the first call";
    EXPECT_EQ(r["flag"], "1");
    EXPECT_EQ(r["slots"], c.slots);
    EXPECT_EQ(r["version"], std::to_string(c.version));
    EXPECT_EQ(r["minversion"], std::to_string(c.minVersion));
    EXPECT_EQ(r["loaded"], c.libraryLoaded ? "1" : "0");
    EXPECT_EQ(r["loads"], "1") << "the hook library is looked up once, at the first call";
    EXPECT_EQ(r["loads_later"], "1") << "a later trampoline call loaded again";
    EXPECT_EQ(r["slots_unchanged"], "1");
    EXPECT_EQ(r["works"], "1") << "the installed functions do not allocate correctly";
    if (strcmp(c.slots, "hook") == 0)
        EXPECT_EQ(r["hook_calls"], r["expected_hook_calls"]) << "calls did not reach the hook library";
    else
        EXPECT_EQ(r["hook_calls"], c.libraryLoaded ? "0" : "-1") << "the hook library served calls";
}

TEST(MemoryHooks, ChoiceAndReleaseForEachHookLibrary) {
    for (const HookCase& c : kHookCases) expectCase(c, "malloc");
}

TEST(MemoryHooks, EachTrampolineLoadsOnFirstUse) {
    for (const char* mode : {"malloc", "calloc", "realloc", "free"}) {
        expectCase({"all_v2", "hook", 2, 1, true}, mode);
        expectCase({"none", "runtime", 0, 0, false}, mode);
        std::string failure;
        Report r = runProbe("all_v0", mode, &failure);
        ASSERT_EQ(failure, "");
        EXPECT_EQ(r["flag_after_first"], "1") << mode;
    }
}

TEST(MemoryHooks, ConcurrentFirstCallsLoadOnce) {
    // The fixture sleeps while it is being loaded, so that every racing
    // thread reaches the trampoline before the first load is over.
    std::string failure;
    Report r = runProbe("slow_v2", "threads", &failure);
    ASSERT_EQ(failure, "");
    EXPECT_EQ(r["loads"], "1");
    EXPECT_EQ(r["slots"], "hook");
    EXPECT_EQ(r["loaded"], "1");
    EXPECT_EQ(r["hook_calls"], r["expected_hook_calls"]);
}

// This program links the glue from the static archive: its constructor ran
// before main, and nothing here has called a trampoline.
TEST(Attach, ConstructorPointsSlotsAtTrampolines) {
    EXPECT_EQ(vyr::allocSlots.allocate, &vyr::hookedMalloc);
    EXPECT_EQ(vyr::allocSlots.allocateZeroed, &vyr::hookedCalloc);
    EXPECT_EQ(vyr::allocSlots.reallocate, &vyr::hookedRealloc);
    EXPECT_EQ(vyr::allocSlots.release, &vyr::hookedFree);
    EXPECT_EQ(vyr::memHooksLoaded, 0);
    EXPECT_EQ(vyr::memHookVersion, 0);
    EXPECT_EQ(vyr::memHookMinVersion, 0);
}

TEST(Attach, OnlyProcessAttachSetsSlots) {
    const vyr::AllocSlots saved = vyr::allocSlots;
    const vyr::AllocSlots marker = {&malloc, &calloc, &realloc, &free};
    for (uint32_t reason : {0u, 2u, 3u, 4u, 0x101u, 0xFFFFFFFFu}) {
        vyr::allocSlots = marker;
        EXPECT_EQ(vyr::DllMain(nullptr, reason, nullptr), 1) << "reason " << reason;
        EXPECT_EQ(memcmp(&vyr::allocSlots, &marker, sizeof marker), 0) << "reason " << reason;
    }
    vyr::allocSlots = marker;
    int dummy = 0;
    EXPECT_EQ(vyr::DllMain(&dummy, 1, &dummy), 1);
    EXPECT_EQ(vyr::allocSlots.allocate, &vyr::hookedMalloc);
    EXPECT_EQ(vyr::allocSlots.allocateZeroed, &vyr::hookedCalloc);
    EXPECT_EQ(vyr::allocSlots.reallocate, &vyr::hookedRealloc);
    EXPECT_EQ(vyr::allocSlots.release, &vyr::hookedFree);
    EXPECT_EQ(vyr::memHooksLoaded, 0) << "attach must not load the hook library";
    vyr::allocSlots = saved;
}

// The shared library runs its own attach when it is loaded: its (internal)
// slots point at its own trampolines, found through its symbol table.
TEST(Attach, SharedLibraryAttachesOnLoad) {
    const elfread::Image image = elfread::readImage(VYR_SHARED_LIB_PATH);
    ASSERT_EQ(image.error, "");
    if (image.staticSymbols.empty()) GTEST_SKIP() << "the shared library is stripped";
    void* lib = dlopen(VYR_SHARED_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    const uintptr_t base = elfread::loadBase(lib);
    const elfread::Symbol* slots = image.findStatic("_ZN3vyr10allocSlotsE");
    const elfread::Symbol* loaded = image.findStatic("_ZN3vyr14memHooksLoadedE");
    const char* const trampolines[] = {"_ZN3vyr12hookedMallocEm", "_ZN3vyr12hookedCallocEmm",
                                       "_ZN3vyr13hookedReallocEPvm", "_ZN3vyr10hookedFreeEPv"};
    ASSERT_NE(slots, nullptr);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(slots->size, 4 * sizeof(void*));
    const uintptr_t* slot = reinterpret_cast<const uintptr_t*>(base + slots->value);
    for (int i = 0; i < 4; ++i) {
        const elfread::Symbol* t = image.findStatic(trampolines[i]);
        ASSERT_NE(t, nullptr) << trampolines[i];
        EXPECT_EQ(slot[i], base + t->value) << trampolines[i];
    }
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(base + loaded->value), 0);
    dlclose(lib);
}

}  // namespace

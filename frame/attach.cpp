// Library attach and the memory-hook glue.
//
// Four allocation slots say which allocate / allocate-zeroed / reallocate /
// free functions are in force.  At process attach they point at trampolines;
// the first call of any trampoline looks for the optional memory-hook
// library and installs its functions when it is present and accepts us as a
// client, the C runtime's otherwise.  No vector function allocates, so with
// the library's own code nothing ever goes through the slots: they are here
// for code built on top of the library.
#include <elf.h>
#include <link.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "platform.h"

// The ELF header of the image this code is linked into, placed by the linker
// at the image's load address: that address is what a module handle stands
// for.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace vyr {

using AllocateFn = void* (*)(size_t size);
using AllocateZeroedFn = void* (*)(size_t count, size_t size);
using ReallocateFn = void* (*)(void* block, size_t size);
using FreeFn = void (*)(void* block);

struct AllocSlots {
    AllocateFn allocate;
    AllocateZeroedFn allocateZeroed;
    ReallocateFn reallocate;
    FreeFn release;
};

#define VYR_INTERNAL __attribute__((visibility("hidden")))

// All zero until process attach.  The slots and memHooksLoaded are read and
// written with atomic operations: the trampolines may be entered by several
// threads at once.
VYR_INTERNAL AllocSlots allocSlots;
VYR_INTERNAL int32_t memHooksLoaded;
VYR_INTERNAL int32_t memHookVersion;     // the hook library's mh_version_dll
VYR_INTERNAL int32_t memHookMinVersion;  // the hook library's mh_min_version_dll

VYR_INTERNAL void* hookedMalloc(size_t size);
VYR_INTERNAL void* hookedCalloc(size_t count, size_t size);
VYR_INTERNAL void* hookedRealloc(void* block, size_t size);
VYR_INTERNAL void hookedFree(void* block);
VYR_INTERNAL void loadMemoryHooks();
VYR_INTERNAL int32_t DllMain(void* module, uint32_t reason, void* reserved);

namespace {

// The notifications the attach handler can receive.
constexpr uint32_t kProcessDetach = 0;
constexpr uint32_t kProcessAttach = 1;

// The memory-hook library, by its file name on this platform; the loader
// searches its standard library path for it.
constexpr char kMemHookLibrary[] = "libmhalloc.so";

// The hook interface version this library implements as a client: a hook
// library whose mh_min_version_dll is above it does not accept us.
constexpr int32_t kClientInterfaceVersion = 1;

pthread_mutex_t memHookLoadLock = PTHREAD_MUTEX_INITIALIZER;

template <class Fn>
void setSlot(Fn& slot, Fn fn) {
    __atomic_store_n(&slot, fn, __ATOMIC_RELEASE);
}

template <class Fn>
Fn slotValue(Fn& slot) {
    return __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
}

void installSlots(const AllocSlots& fns) {
    setSlot(allocSlots.allocate, fns.allocate);
    setSlot(allocSlots.allocateZeroed, fns.allocateZeroed);
    setSlot(allocSlots.reallocate, fns.reallocate);
    setSlot(allocSlots.release, fns.release);
}

void installRuntimeFunctions() {
    installSlots(AllocSlots{&malloc, &calloc, &realloc, &free});
}

// Runs loadMemoryHooks exactly once, however many threads make their first
// call at the same time; a thread that finds the flag set sees the slots
// that were installed before it was set.
void ensureMemoryHooks() {
    if (__atomic_load_n(&memHooksLoaded, __ATOMIC_ACQUIRE) != 0) return;
    pthread_mutex_lock(&memHookLoadLock);
    if (__atomic_load_n(&memHooksLoaded, __ATOMIC_RELAXED) == 0) {
        loadMemoryHooks();
        __atomic_store_n(&memHooksLoaded, 1, __ATOMIC_RELEASE);
    }
    pthread_mutex_unlock(&memHookLoadLock);
}

template <class Fn>
Fn hookVariable(void* address) {
    return *static_cast<const Fn*>(address);
}

}  // namespace

void* hookedMalloc(size_t size) {
    ensureMemoryHooks();
    return slotValue(allocSlots.allocate)(size);
}

void* hookedCalloc(size_t count, size_t size) {
    ensureMemoryHooks();
    return slotValue(allocSlots.allocateZeroed)(count, size);
}

void* hookedRealloc(void* block, size_t size) {
    ensureMemoryHooks();
    return slotValue(allocSlots.reallocate)(block, size);
}

void hookedFree(void* block) {
    ensureMemoryHooks();
    slotValue(allocSlots.release)(block);
}

void loadMemoryHooks() {
    platform::LibraryHandle library = platform::loadLibrary(kMemHookLibrary);
    if (library == nullptr) {
        installRuntimeFunctions();
        return;
    }

    // Every variable is looked up before any of them is judged.
    void* const mallocVar = platform::findSymbol(library, "mh_malloc_dll");
    void* const callocVar = platform::findSymbol(library, "mh_calloc_dll");
    void* const reallocVar = platform::findSymbol(library, "mh_realloc_dll");
    void* const freeVar = platform::findSymbol(library, "mh_free_dll");
    void* const versionVar = platform::findSymbol(library, "mh_version_dll");
    void* const minVersionVar = platform::findSymbol(library, "mh_min_version_dll");

    // A missing version variable leaves the copy as it was.
    if (versionVar != nullptr) memHookVersion = hookVariable<int32_t>(versionVar);
    if (minVersionVar != nullptr) memHookMinVersion = hookVariable<int32_t>(minVersionVar);

    AllocSlots hooks{};
    if (mallocVar != nullptr && callocVar != nullptr && reallocVar != nullptr &&
        freeVar != nullptr) {
        hooks.allocate = hookVariable<AllocateFn>(mallocVar);
        hooks.allocateZeroed = hookVariable<AllocateZeroedFn>(callocVar);
        hooks.reallocate = hookVariable<ReallocateFn>(reallocVar);
        hooks.release = hookVariable<FreeFn>(freeVar);
    }
    const bool complete = hooks.allocate != nullptr && hooks.allocateZeroed != nullptr &&
                          hooks.reallocate != nullptr && hooks.release != nullptr;
    // The hook library's own version does not enter this choice; only
    // whether it accepts a client of our interface version.
    if (complete && memHookMinVersion <= kClientInterfaceVersion) {
        // The slots now point into the hook library: its handle is kept for
        // the rest of the process so that the image stays mapped.
        installSlots(hooks);
        return;
    }

    installRuntimeFunctions();
    // Nothing of the hook library is in use.  A library that declares an
    // interface version is released; one without (or with a version of 0
    // or less) stays loaded.
    if (memHookVersion > 0) platform::releaseLibrary(library);
}

int32_t DllMain(void* module, uint32_t reason, void* reserved) {
    (void)module;
    (void)reserved;
    if (reason == kProcessAttach) {
        installSlots(AllocSlots{&hookedMalloc, &hookedCalloc, &hookedRealloc, &hookedFree});
    }
    return 1;
}

namespace {

// The loader runs these after the C runtime is initialised and before it is
// shut down: they deliver the attach and detach notifications.
__attribute__((constructor)) void notifyProcessAttach() {
    DllMain(const_cast<ElfW(Ehdr)*>(&__ehdr_start), kProcessAttach, nullptr);
}

__attribute__((destructor)) void notifyProcessDetach() {
    DllMain(const_cast<ElfW(Ehdr)*>(&__ehdr_start), kProcessDetach, nullptr);
}

}  // namespace

}  // namespace vyr

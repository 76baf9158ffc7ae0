// The few operating-system services the library needs: loading a shared
// library by file name, looking up one of its exported symbols, and
// releasing it again.  Everything above this layer is portable.
#ifndef VYR_PLATFORM_H
#define VYR_PLATFORM_H

namespace vyr {
namespace platform {

// An opaque reference to a loaded library; null means "not loaded".
using LibraryHandle = void*;

// Loads the library `fileName` (a bare file name is searched for along the
// loader's standard library path) with all its references resolved at once.
// Returns null when it cannot be found or loaded.
LibraryHandle loadLibrary(const char* fileName);

// The address of the exported symbol `name` of `library`: the variable
// itself for a data symbol.  Null when the library does not export it.
void* findSymbol(LibraryHandle library, const char* name);

// Gives up one reference obtained by loadLibrary; the library is unloaded
// when no reference is left.  A null handle is ignored.
void releaseLibrary(LibraryHandle library);

}  // namespace platform
}  // namespace vyr

#endif

// The platform layer on the ELF dynamic loader.
#include "platform.h"

#include <dlfcn.h>

namespace vyr {
namespace platform {

LibraryHandle loadLibrary(const char* fileName) {
    // RTLD_NOW: fail here rather than on a later call when the library
    // cannot resolve its own references.  RTLD_LOCAL: its symbols must not
    // take part in resolving anyone else's.
    return dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

void* findSymbol(LibraryHandle library, const char* name) {
    if (library == nullptr) return nullptr;
    return dlsym(library, name);
}

void releaseLibrary(LibraryHandle library) {
    if (library != nullptr) dlclose(library);
}

}  // namespace platform
}  // namespace vyr

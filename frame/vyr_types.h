// Element types and status codes shared by the public header and the
// library's own sources.
#ifndef VYR_TYPES_H
#define VYR_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef float Vyr32f;
typedef double Vyr64f;
typedef struct { Vyr32f re, im; } Vyr32fc;
typedef struct { Vyr64f re, im; } Vyr64fc;

typedef int32_t VyrStatus;

// Zero is success, errors are negative and warnings positive, so the sign alone tells them apart.
enum {
    vyrOk = 0,
    vyrErrBadLength = -6,
    vyrErrNullPointer = -8,
    vyrWarnOverflow = 12,
    vyrWarnUnderflow = 17,
    vyrWarnPole = 18,
    vyrWarnDomain = 19
};

// Filled by position in version.cpp, so a change of field order must be made in both places.
typedef struct {
    int32_t versionMajor;
    int32_t versionMinor;
    int32_t buildSeries;
    int32_t buildNumber;
    // Zero-padded; a four-character tag would leave no terminator.
    char cpuTag[4];
    const char* fileName;
    const char* versionText;
    const char* builtOn;
} VyrVersionInfo;

const VyrVersionInfo* vyrmtGetLibVersion(void);

#ifdef __cplusplus
}
#endif

#endif

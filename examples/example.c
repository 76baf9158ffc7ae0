/* A short program that calls the library: natural logarithms of an array
   holding ordinary values, a zero and a negative number. */
#include <stdio.h>

#include "vyrmtk4.h"

int main(void) {
    float x[20], y[20];
    for (int i = 0; i < 20; ++i) x[i] = 0.5f * (float)(i + 1);
    x[4] = 0.0f;   /* a pole: -Inf, status vyrWarnPole */
    x[11] = -1.0f; /* outside the domain: NaN, status vyrWarnDomain */

    VyrStatus st = vyrsLn_32f_A21(x, y, 20);
    for (int i = 0; i < 20; ++i) printf("ln(%g) = %.9g\n", x[i], y[i]);
    printf("status %d (the last warning: %s)\n", st,
           st == vyrWarnDomain ? "domain" : st == vyrWarnPole ? "pole" : "none");

    const VyrVersionInfo* v = vyrmtGetLibVersion();
    printf("library %d.%d build %d.%d (%s)\n", v->versionMajor, v->versionMinor,
           v->buildSeries, v->buildNumber, v->versionText);
    return st == vyrWarnDomain ? 0 : 1;
}

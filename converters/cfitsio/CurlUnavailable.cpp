// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The FITS converters link CFITSIO statically (a start then costs about what a C
// program's does, instead of loading some thirty libraries CFITSIO's network drivers
// pull in). They only ever open local files, through the disk-file routines that never
// parse URLs, so the network drivers are never reached; these stand-ins satisfy the
// links to libcurl. Initialisation succeeds (CFITSIO initialises curl before any file
// is opened); a transfer can never start: no handle is ever given out and every
// request fails.
#include <cstdarg>

extern "C" {

using CURL = void;

int curl_global_init(long) { return 0; }
void curl_global_cleanup() {}
CURL* curl_easy_init() { return nullptr; }
int curl_easy_setopt(CURL*, int, ...) { return 2; }  // CURLE_FAILED_INIT
int curl_easy_perform(CURL*) { return 2; }
void curl_easy_cleanup(CURL*) {}

}  // extern "C"

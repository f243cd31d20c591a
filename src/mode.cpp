// The library-wide error-handling mode.
#include "besself_mode.h"

extern "C" {
alignas(int) __attribute__((visibility("default"))) int _mervo_version = MERVO_POSIX;
}

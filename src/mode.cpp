// The library-wide error-handling mode.
#include "besself_mode.h"

extern "C" {
__attribute__((visibility("default"))) alignas(int) int _mervo_version = MERVO_POSIX;
}

/* A library that only the native call facility loads, so its presence in the process shows
   whether the facility's ring still holds it. */
#include <stdint.h>

#define RING_PROBE_ANSWER 257

#ifdef _WIN32
#define RING_PROBE_EXPORT __declspec(dllexport)
#else
#define RING_PROBE_EXPORT __attribute__((visibility("default")))
#endif

RING_PROBE_EXPORT int32_t ring_probe(void) { return RING_PROBE_ANSWER; }

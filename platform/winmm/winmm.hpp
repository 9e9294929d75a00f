// Multimedia command-string interface: the two exported functions.
#pragma once

#include <stdint.h>

#if defined(_WIN32)
#define WINMM_API __declspec(dllexport)
#else
#define WINMM_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// A 32-bit error number; 0 means success.
typedef uint32_t MCIERROR;

// Runs one command text. The reply text (if any) is copied into return_buffer,
// cut to return_length - 1 characters and zero-terminated; return_buffer may be
// null. callback_window is accepted for "notify" and not used.
WINMM_API MCIERROR mciSendStringA(const char* command, char* return_buffer,
                                  unsigned return_length, void* callback_window);

// Copies the text describing an error number into buffer (cut to length - 1
// characters, zero-terminated). Returns nonzero when the number is known.
WINMM_API int mciGetErrorStringA(unsigned error, char* buffer, unsigned length);

#ifdef __cplusplus
}
#endif

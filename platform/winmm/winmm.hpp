// Multimedia command interface: the exported functions.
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
typedef uint32_t MCIDEVICEID;

// Runs one command text. The reply text (if any) is copied into returnBuffer,
// cut to returnLength - 1 characters and zero-terminated; returnBuffer may be
// null. callbackWindow (an X11 window id) receives the "notify" notification.
WINMM_API MCIERROR mciSendStringA(const char* command, char* returnBuffer,
                                  unsigned returnLength, void* callbackWindow);

// Runs one command given as a message number, flags and parameter block
// (see winmm_command.hpp). Returns 0 or an error number.
WINMM_API MCIERROR mciSendCommandA(MCIDEVICEID device, unsigned message,
                                   uintptr_t flags, uintptr_t parameters);

// The id of the open device with this alias (or file name); 0 when none.
WINMM_API MCIDEVICEID mciGetDeviceIDA(const char* device);

// Copies the text describing an error number into buffer (cut to length - 1
// characters, zero-terminated). Returns nonzero when the number is known.
WINMM_API int mciGetErrorStringA(unsigned error, char* buffer, unsigned length);

// Called for every notification, on the thread that produced it, without the
// library's lock held: callback_window as given with the command, code one
// of 1 (successful), 2 (superseded), 4 (aborted), 8 (failure).
typedef void (*WinmmNotifyHook)(void* callback_window, unsigned code, unsigned device_id, void* user);

// Installs the hook (null removes it). Notifications still go to the
// callback window as an X11 client message when one was given.
WINMM_API void winmm_set_notify_hook(WinmmNotifyHook hook, void* user);

#ifdef __cplusplus
}
#endif

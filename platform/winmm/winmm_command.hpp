// Message numbers, flags and parameter blocks of mciSendCommandA, for the
// commands the string interface offers. Numbers follow the documented API.
#pragma once

#include <stdint.h>

#include "winmm.hpp"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  MCI_OPEN = 0x0803, MCI_CLOSE = 0x0804, MCI_PLAY = 0x0806, MCI_SEEK = 0x0807, MCI_STOP = 0x0808,
  MCI_PAUSE = 0x0809, MCI_SET = 0x080D, MCI_STATUS = 0x0814, MCI_WINDOW = 0x0841, MCI_PUT = 0x0842,
  MCI_WHERE = 0x0843, MCI_RESUME = 0x0855,
};

enum {
  MCI_NOTIFY = 0x1, MCI_WAIT = 0x2, MCI_FROM = 0x4, MCI_TO = 0x8,
  MCI_OPEN_SHAREABLE = 0x100, MCI_OPEN_ELEMENT = 0x200, MCI_OPEN_ALIAS = 0x400, MCI_OPEN_TYPE = 0x2000,
  MCI_SEEK_TO_START = 0x100, MCI_SEEK_TO_END = 0x200,
  MCI_STATUS_ITEM = 0x100,
  MCI_SET_TIME_FORMAT = 0x400,
};

// Flags of put, where and window (the digital-video names; the animation and
// overlay ones have the same values).
enum {
  MCI_DGV_RECT = 0x00010000,
  MCI_DGV_PUT_SOURCE = 0x00020000, MCI_DGV_PUT_DESTINATION = 0x00040000, MCI_DGV_PUT_FRAME = 0x00080000,
  MCI_DGV_PUT_VIDEO = 0x00100000, MCI_DGV_PUT_WINDOW = 0x00200000, MCI_DGV_PUT_CLIENT = 0x00400000,
  MCI_DGV_WHERE_SOURCE = 0x00020000, MCI_DGV_WHERE_DESTINATION = 0x00040000, MCI_DGV_WHERE_FRAME = 0x00080000,
  MCI_DGV_WHERE_VIDEO = 0x00100000, MCI_DGV_WHERE_WINDOW = 0x00200000, MCI_DGV_WHERE_MAX = 0x00400000,
  MCI_DGV_WINDOW_HWND = 0x00010000, MCI_DGV_WINDOW_STATE = 0x00040000, MCI_DGV_WINDOW_TEXT = 0x00080000,
};

// "window ... state": the show commands of the window system. The ones that
// hide or minimize hide the video window; every other one shows it.
enum {
  SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOWNOACTIVATE = 4,
  SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8, SW_RESTORE = 9, SW_SHOWDEFAULT = 10,
  SW_FORCEMINIMIZE = 11,
};

// Status items and their numeric replies.
enum {
  MCI_STATUS_LENGTH = 1, MCI_STATUS_POSITION = 2, MCI_STATUS_MODE = 4, MCI_STATUS_MEDIA_PRESENT = 5,
  MCI_STATUS_TIME_FORMAT = 6, MCI_STATUS_READY = 7,
};
enum {
  MCI_MODE_NOT_READY = 524, MCI_MODE_STOP = 525, MCI_MODE_PLAY = 526, MCI_MODE_PAUSE = 529,
};
enum { MCI_FORMAT_MILLISECONDS = 0, MCI_FORMAT_FRAMES = 3 };
enum { MCI_TRUE = 1, MCI_FALSE = 0 };

typedef struct {
  uintptr_t dwCallback;
} MCI_GENERIC_PARMS;

typedef struct {
  uintptr_t dwCallback;
  MCIDEVICEID wDeviceID;  // set by MCI_OPEN
  const char* lpstrDeviceType;
  const char* lpstrElementName;
  const char* lpstrAlias;
} MCI_OPEN_PARMSA;

typedef struct {
  uintptr_t dwCallback;
  uint32_t dwFrom;
  uint32_t dwTo;
} MCI_PLAY_PARMS;

typedef struct {
  uintptr_t dwCallback;
  uint32_t dwTo;
} MCI_SEEK_PARMS;

typedef struct {
  uintptr_t dwCallback;
  uintptr_t dwReturn;
  uint32_t dwItem;
  uint32_t dwTrack;
} MCI_STATUS_PARMS;

typedef struct {
  uintptr_t dwCallback;
  uint32_t dwTimeFormat;
  uint32_t dwAudio;
} MCI_SET_PARMS;

// As the command interface uses it: left and top, then the width in right
// and the height in bottom.
typedef struct tagRECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} RECT;

// put (in) and where (out).
typedef struct {
  uintptr_t dwCallback;
  RECT rc;
} MCI_DGV_RECT_PARMS;

typedef struct {
  uintptr_t dwCallback;
  uintptr_t hWnd;       // MCI_DGV_WINDOW_HWND: not supported (274)
  uint32_t nCmdShow;    // MCI_DGV_WINDOW_STATE: an SW_ value
  const char* lpstrText;  // MCI_DGV_WINDOW_TEXT: not supported (274)
} MCI_DGV_WINDOW_PARMSA;

#ifdef __cplusplus
}
#endif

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
  MCI_PAUSE = 0x0809, MCI_SET = 0x080D, MCI_STATUS = 0x0814, MCI_RESUME = 0x0855,
};

enum {
  MCI_NOTIFY = 0x1, MCI_WAIT = 0x2, MCI_FROM = 0x4, MCI_TO = 0x8,
  MCI_OPEN_SHAREABLE = 0x100, MCI_OPEN_ELEMENT = 0x200, MCI_OPEN_ALIAS = 0x400, MCI_OPEN_TYPE = 0x2000,
  MCI_SEEK_TO_START = 0x100, MCI_SEEK_TO_END = 0x200,
  MCI_STATUS_ITEM = 0x100,
  MCI_SET_TIME_FORMAT = 0x400,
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

#ifdef __cplusplus
}
#endif

#pragma once
// The generated line of each statement, recorded in the call-stack frames so the error
// handler can map a failure in the main resistance to its visual step.

namespace qv::movie::line {

inline constexpr int kDefineWindow = 64;
inline constexpr int kDefineBtnPlay = 72;
inline constexpr int kDefineBtnPause = 79;
inline constexpr int kDefineBtnOpen = 86;
inline constexpr int kDefineBtnResume = 93;
inline constexpr int kDefineBtnClose = 100;
inline constexpr int kEndWindow = 101;
inline constexpr int kActivateWindow = 103;

inline constexpr int kOpenGetHandle = 106;
inline constexpr int kOpenConvert = 107;
inline constexpr int kOpenTrim = 108;
inline constexpr int kOpenCommand = 109;
inline constexpr int kOpenAppendHandle = 110;
inline constexpr int kOpenSend = 111;
inline constexpr int kOpenReturn = 112;

inline constexpr int kPlayPlace = 114;
inline constexpr int kPlayStart = 115;
inline constexpr int kPlayReturn = 116;
inline constexpr int kPauseSend = 118;
inline constexpr int kPauseReturn = 119;
inline constexpr int kResumeSend = 121;
inline constexpr int kResumeReturn = 122;
inline constexpr int kCloseSend = 124;
inline constexpr int kCloseReturn = 125;

inline constexpr int kEventsPump = 49;
inline constexpr int kEventsReturn = 50;

}  // namespace qv::movie::line

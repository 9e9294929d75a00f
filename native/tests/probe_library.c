/* A library for the native call tests: functions under the names a Windows export may
   carry, and functions that keep what they received where the tests can read it back. */
#include <stdint.h>
#include <string.h>

#ifdef _WIN32
#define PROBE_EXPORT __declspec(dllexport)
#else
#define PROBE_EXPORT __attribute__((visibility("default")))
#endif
#define PROBE_ARGUMENTS 8
#define PROBE_TEXT_SIZE 256

PROBE_EXPORT int32_t probe_calls;
PROBE_EXPORT int32_t probe_arguments[PROBE_ARGUMENTS];
PROBE_EXPORT const char* probe_text_address;
PROBE_EXPORT char probe_text_copy[PROBE_TEXT_SIZE];
PROBE_EXPORT int32_t probe_before_text;
PROBE_EXPORT int32_t probe_after_text;

/* Which of several exported names a lookup reached. */
enum { kReachedExact = 1, kReachedAnsi = 2, kReachedUnderscore = 3 };

PROBE_EXPORT int32_t probe_exact_and_ansi(void) { return kReachedExact; }
PROBE_EXPORT int32_t probe_exact_and_ansiA(void) { return kReachedAnsi; }
PROBE_EXPORT int32_t probe_ansi_onlyA(void) { return kReachedAnsi; }
PROBE_EXPORT int32_t _probe_underscore_only(void) { return kReachedUnderscore; }
PROBE_EXPORT int32_t probe_ansi_and_underscoreA(void) { return kReachedAnsi; }
PROBE_EXPORT int32_t _probe_ansi_and_underscore(void) { return kReachedUnderscore; }
PROBE_EXPORT int32_t probe_all_three(void) { return kReachedExact; }
PROBE_EXPORT int32_t probe_all_threeA(void) { return kReachedAnsi; }
PROBE_EXPORT int32_t _probe_all_three(void) { return kReachedUnderscore; }

PROBE_EXPORT uint32_t probe_all_bits(void) { return 0xFFFFFFFFu; }

PROBE_EXPORT int32_t probe_no_arguments(void) {
  ++probe_calls;
  memset(probe_arguments, 0, sizeof probe_arguments);
  return 0;
}

/* Keeps the eight 32-bit values it receives and returns the first. */
PROBE_EXPORT int32_t probe_eight(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                                 int32_t a7, int32_t a8) {
  const int32_t received[PROBE_ARGUMENTS] = {a1, a2, a3, a4, a5, a6, a7, a8};
  ++probe_calls;
  memcpy(probe_arguments, received, sizeof received);
  return a1;
}

/* A text between two numbers: keeps its address, its bytes up to and with the zero, and the
   numbers on either side; returns its length. */
PROBE_EXPORT int32_t probe_text(int32_t before, const char* text, int32_t after) {
  size_t length = strlen(text);
  ++probe_calls;
  probe_before_text = before;
  probe_after_text = after;
  probe_text_address = text;
  if (length >= PROBE_TEXT_SIZE) length = PROBE_TEXT_SIZE - 1;
  memcpy(probe_text_copy, text, length + 1);
  return (int32_t)length;
}

/* Names at and just past the longest name the facility looks up (254 characters). */
PROBE_EXPORT int32_t probe_long_name_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx(void) { return kReachedExact; }
PROBE_EXPORT int32_t probe_long_name_yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy(void) { return kReachedExact; }

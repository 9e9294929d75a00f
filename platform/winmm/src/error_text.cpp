/*
 * Turns an error number into an English sentence by looking it up in a constant table. The lookup
 * reads only that table and changes nothing, so it keeps no state between calls and needs no lock
 * or earlier set-up. A number without a row gives an empty text instead of a general message,
 * which leaves the handling of unknown numbers to the caller.
 */
#include "error_text.hpp"

#include <utility>

namespace winmm {
namespace {

// Own wording; only the numbers follow the documented interface.
constexpr std::pair<MciError, std::string_view> kTexts[] = {
    {MCI_NO_ERROR, "The command completed successfully."},
    {MCIERR_INVALID_DEVICE_ID, "The device identifier is not valid."},
    {MCIERR_UNRECOGNIZED_KEYWORD, "The command contains a keyword this device does not know."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The command is not known."},
    {MCIERR_HARDWARE, "The media device reported a hardware problem."},
    {MCIERR_INVALID_DEVICE_NAME, "The device is not open or its name is not known."},
    {MCIERR_OUT_OF_MEMORY, "There is not enough memory for this command."},
    {MCIERR_DEVICE_OPEN, "This name is already used by an open device; choose another alias."},
    {MCIERR_CANNOT_LOAD_DRIVER, "The media driver could not be loaded."},
    {MCIERR_MISSING_COMMAND_STRING, "The command text is empty."},
    {MCIERR_PARAM_OVERFLOW, "The reply did not fit into the return buffer."},
    {MCIERR_MISSING_STRING_ARGUMENT, "The command needs a text argument."},
    {MCIERR_BAD_INTEGER, "A number in the command is not valid."},
    {MCIERR_PARSER_INTERNAL, "The command parser failed internally."},
    {MCIERR_DRIVER_INTERNAL, "The media driver failed internally."},
    {MCIERR_MISSING_PARAMETER, "The command lacks a required argument."},
    {MCIERR_UNSUPPORTED_FUNCTION, "The device does not support this command."},
    {MCIERR_FILE_NOT_FOUND, "The file could not be found."},
    {MCIERR_DEVICE_NOT_READY, "The device is not ready."},
    {MCIERR_INTERNAL, "An internal error occurred."},
    {MCIERR_DRIVER, "The media driver reported an error."},
    {MCIERR_CANNOT_USE_ALL, "\"all\" cannot be used as the device name of this command."},
    {MCIERR_MULTIPLE, "Errors occurred on several devices."},
    {MCIERR_EXTENSION_NOT_FOUND, "No device type is known for this file name extension."},
    {MCIERR_OUTOFRANGE, "A value is outside the allowed range."},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "The keywords cannot be used together."},
    {MCIERR_FILE_NOT_SAVED, "The file was not saved."},
    {MCIERR_DEVICE_TYPE_REQUIRED, "A device type is needed to open this file."},
    {MCIERR_DEVICE_LOCKED, "The device is locked; try again later."},
    {MCIERR_DUPLICATE_ALIAS, "The alias is already in use."},
    {MCIERR_BAD_CONSTANT, "A keyword value in the command is not valid."},
    {MCIERR_MUST_USE_SHAREABLE, "The device is in use; open it as shareable."},
    {MCIERR_MISSING_DEVICE_NAME, "The command needs a device name or alias."},
    {MCIERR_BAD_TIME_FORMAT, "The time format is not valid."},
    {MCIERR_NO_CLOSING_QUOTE, "A double quote in the command is not closed."},
    {MCIERR_DUPLICATE_FLAGS, "A keyword appears twice."},
    {MCIERR_INVALID_FILE, "The file cannot be played by this device."},
    {MCIERR_NULL_PARAMETER_BLOCK, "A required parameter block is missing."},
    {MCIERR_UNNAMED_RESOURCE, "An unnamed file cannot be saved."},
    {MCIERR_NEW_REQUIRES_ALIAS, "A new device needs an alias."},
    {MCIERR_NOTIFY_ON_AUTO_OPEN, "\"notify\" cannot be used with an automatically opened device."},
    {MCIERR_NO_ELEMENT_ALLOWED, "This device takes no file name."},
    {MCIERR_NONAPPLICABLE_FUNCTION, "The commands are given in an order that cannot be carried out."},
    {MCIERR_ILLEGAL_FOR_AUTO_OPEN, "This command cannot be used with an automatically opened device."},
    {MCIERR_FILENAME_REQUIRED, "A file name is required."},
    {MCIERR_EXTRA_CHARACTERS, "Text after a quoted argument is not allowed."},
    {MCIERR_DEVICE_NOT_INSTALLED, "The device is not installed."},
    {MCIERR_NO_INTEGER, "The parameter of this command must be a number."},
    {MCIERR_NO_WINDOW, "There is no window to show the video in."},
    {MCIERR_CREATEWINDOW, "The video window could not be created or used."},
    {MCIERR_FILE_READ, "The file could not be read."},
    {MCIERR_FILE_WRITE, "The file could not be written."},
};

}  // namespace

// The view refers to a string literal in kTexts, so it stays valid for the life of the program and
// the caller neither copies nor frees it to keep it.
std::string_view error_text(MciError error) {
  // Compares row by row from the top, so the rows may stand in any order and the numbers may have
  // gaps; MCIERR_HARDWARE, for example, is found at the fifth comparison. If a number were entered
  // twice, the upper row would win and the lower one would never be returned.
  for (const auto& [number, text] : kTexts)
    if (number == error) return text;
  // Each row has a non-empty text, so an empty result can only mean that the number is not listed;
  // a row added with an empty text would break that distinction. This view has length 0 and a null
  // data pointer, so code that passes data() on as a C string has to check for empty first.
  return {};
}

}  // namespace winmm

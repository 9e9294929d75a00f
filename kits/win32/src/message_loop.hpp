#pragma once
// The thread's message loop and the pump that empties the queue without waiting. Both give the
// kit's windows their dialog keys: Tab and Shift+Tab move between the buttons, Space and Enter
// press the focused one.

namespace qv::win32 {

// Runs until the thread's quit message arrives.
void run_message_loop();
// Handles every message waiting in the queue and returns as soon as it is empty.
void pump_messages();

}  // namespace qv::win32

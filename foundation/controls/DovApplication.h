#pragma once
// Failures raised inside event handlers (a click, a key, a control left)
// cannot travel through the toolkit's event loop: each handler catches them
// and hands them here, where the program's handler reports them. The
// start-up code installs the program's handler; until then a plain message
// box shows the failure's text.

#include <exception>
#include <functional>

namespace DovApplication {

using TExceptionHandler = std::function<void(const std::exception& error)>;

// nullptr restores the plain message box.
void SetExceptionHandler(TExceptionHandler handler);

// Reports error now.
void HandleException(const std::exception& error);
// Reports the exception being handled; call only inside a catch block.
void HandleCurrentException();
// Reports error once the current event has been handled (for handlers that
// run while the focus moves, where a message box must not open at once).
void PostException(std::exception_ptr error);

// Runs action and reports whatever it raises.
template <typename Action>
void Guard(Action&& action) {
    try {
        action();
    } catch (...) {
        HandleCurrentException();
    }
}

}  // namespace DovApplication

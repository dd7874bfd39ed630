// Start-up: the main window and the message loop.
#pragma once

#include <functional>

class TForm;

// Initialises the application (which must exist), creates the main form with
// create_main_form, runs the message loop until the form is closed and
// destroys the form. An exception that escapes is shown in the error box.
// Returns the exit code: 0.
int StartUp(const std::function<TForm*()>& create_main_form);

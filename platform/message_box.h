// The program's modal message boxes, with a seam for tests.
#pragma once

#include <exception>
#include <functional>
#include <string>

// A modal box with the text and one OK button, captioned with the
// application title; returns when the user closes it.
void ShowMessage(const std::string& text);

// The error box of an exception: stop icon, one OK button, the application
// title as caption and the message as ExceptionBoxText gives it.
void ShowException(const std::exception& exception);

enum class MessageKind { Message, Error };
struct ShownMessage {
  MessageKind Kind;
  std::string Caption;
  std::string Text;
};

// Tests: every box is handed to the hook instead of being shown; an empty
// hook shows real boxes again.
void SetMessageBoxHook(std::function<void(const ShownMessage&)> hook);

#pragma once

// Whether the user is in the middle of something that waits on an answer: a message box, a file
// dialog, the frame's close asking about each document. Work that arrives from outside then
// (files handed over by another start) waits until it has ended.
class ModalScope {
  public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// A ModalScope is alive, or a modal window of Qt's own is up.
bool modalRunning();

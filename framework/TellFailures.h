#pragma once
// Work started by the user (a command, a document the framework opens) that fails by
// an exception is told to the user in a stop-sign message box, and the program goes on.

#include <functional>

// Runs work; false when it threw, after the message: out of memory, a file error
// naming the file, or any other failure with its description.
bool AfxTellFailures(const std::function<void()>& work);

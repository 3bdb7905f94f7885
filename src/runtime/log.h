// The suite log. Lines are appended to the log file only while logging is on:
// logging is on when the settings say so, the log file name is non-empty and
// that file exists.
#pragma once

#include <string>

namespace skein {

void SetLogFilename(const std::string& name);
const std::string& LogFilename();

// Recomputes the logging state from the settings flag.
void SetLoggingWanted(bool wanted);
bool Logging();

// Appends one line (UTF-8, LF) when logging is on.
void AddToLogFile(const std::string& line);

// Appends the "---- <time>" line that starts a new log section.
void StartLogSection();

}  // namespace skein

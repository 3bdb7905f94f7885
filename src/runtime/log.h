// The suite log. Lines are appended to the log file only while logging is on:
// logging is on when the settings say so, the log file name is non-empty and
// that file exists. A log asked for on the command line (ForceLogging) stays
// on, in its file, whatever the settings say later. Safe from any thread.
#pragma once

#include <string>

namespace skein {

void SetLogFilename(const std::string& name);
std::string LogFilename();

// Recomputes the logging state from the settings flag.
void SetLoggingWanted(bool wanted);
// Logging on into this file for the rest of the process (an empty name
// ends that).
void ForceLogging(const std::string& name);
bool Logging();

// Appends one line (UTF-8, LF) when logging is on.
void AddToLogFile(const std::string& line);

// Appends the "---- <time>" line that starts a new log section.
void StartLogSection();

}  // namespace skein

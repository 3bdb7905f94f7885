// The suite log. Lines are appended to the log file only while logging is on:
// logging is on when the settings say so, the log file name is non-empty and
// that file exists as a regular file (not a link). A log asked for on the
// command line (ForceLogging) stays on, in its file, whatever the settings
// say later. Safe from any thread.
//
// Where a log may be: the file the settings name is used only when it lies
// in the user's data folder (UserDataFolder) or the suite's temporary folder
// (or a folder below one of them), so that a settings file from elsewhere
// cannot make the program append to any file of the user; a name elsewhere
// is refused once with a warning saying where a log may go. The command line
// may name any file. The file is opened for each line with O_NOFOLLOW and
// without blocking, and only a regular file is written.
//
// Every line is written with its control characters escaped ("\n", "\r",
// "\xNN"; a backslash as "\\"), so that no name or word can start a line of
// its own or send codes to a terminal; a tab is kept.
#pragma once

#include <string>
#include <vector>

namespace skein {

// $XDG_DATA_HOME/skein, or ~/.local/share/skein.
std::string UserDataFolder();

void SetLogFilename(const std::string& name);
std::string LogFilename();

// Recomputes the logging state from the settings flag.
void SetLoggingWanted(bool wanted);
// Logging on into this file for the rest of the process (an empty name
// ends that).
void ForceLogging(const std::string& name);
bool Logging();

// Makes the command line's log file when it does not exist (mode 0600,
// never through a link); false, with the reason, when it cannot be used.
bool MakeLogFile(const std::string& name, std::string& why);

// Appends one line (UTF-8, LF) when logging is on.
void AddToLogFile(const std::string& line);
// Appends one entry of several lines: the parts, each escaped, joined by
// CR LF and a tab.
void AddEntryToLogFile(const std::vector<std::string>& parts);

// The text as a log line carries it.
std::string EscapedForLog(const std::string& text);

// Appends the "---- <time>" line that starts a new log section.
void StartLogSection();

}  // namespace skein

// Terminal helpers shared by the console front's windows.
#pragma once

#include <string>

namespace layer {

// A text as the terminal shows it (UTF-8), without carriage returns: a
// window's UTF-16 text, or the program's code page 932 text.
std::string ToTerminal(const std::u16string &text);
std::string ToTerminal(const char *text);

// One line of standard input without its line ending; false at the end of
// input.
bool ReadAnswerLine(std::string *line);

bool InputIsTerminal();

// The game executable's name (code page 932), by which the folder browser
// tells why its OK button is disabled. The real browser gives no reason;
// the terminal has no folder tree to look into, so it says.
void SetGameExecutable(const char *name);

}  // namespace layer

// The screensaver switches: splitting a Windows command line the way the C runtime
// builds its argument vector, and deciding between showing and quitting.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class LaunchMode { Show, Quit };

// Splits a UTF-16 command line. Element 0 is the program path (empty when the line is
// empty); the arguments follow.
std::vector<std::u16string> split_command_line(std::u16string_view line);

// Unicode scalar values of an argument; an unpaired surrogate or a malformed UTF-8
// sequence becomes U+FFFD so that odd input can never stop the program.
std::u32string decode_utf16(std::u16string_view text);
std::u32string decode_utf8(std::string_view text);

// Decides from the arguments after the program path: /c or /p quit, /s shows, and
// without a deciding switch the screensaver shows.
LaunchMode launch_mode(std::span<const std::u32string> arguments);

// Decides from a whole Windows command line as the system hands it over (the program
// path first, then the arguments): split, every argument after the path decoded, decided.
LaunchMode launch_mode_of_command_line(std::u16string_view line);

// The look-up word test: does one word (with * for any run of characters and
// ? for one character) occur as a whole word of a text? Case is ignored
// (full Unicode case folding); words are the text's runs of characters
// between blanks and punctuation.
#pragma once

#include <string>

namespace skein {

bool LookupWordFoundIn(const std::string& pattern, const std::string& context);

}  // namespace skein

#pragma once

#include <string_view>

// Whether bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF. Names that fail are not valid text.
bool isValidUtf8(std::string_view bytes);

#pragma once

#include <string>
#include <string_view>

// Names are ordered as Unicode strings after canonical normalisation (NFC),
// code point by code point. For UTF-8 that is plain byte order of the NFC
// forms, and ASCII names are already in NFC, so they skip normalisation.

// The NFC form of a valid UTF-8 name: the name itself when it is already
// normalised, else a normalised copy written to storage.
std::string_view canonicalName(std::string_view utf8, std::string &storage);

// <0, 0 or >0 as a sorts before, with or after b.
int compareNames(std::string_view a, std::string_view b);

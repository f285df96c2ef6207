#pragma once

// Reads challenge definitions from the JSON text of one challenge file: an object with a list
// "retos", each entry a definition with its "variantes". Problems are logged ("Retos: ...") and
// what can be kept is kept: a file without the list adds nothing, a variant without a valid level,
// template or solver is dropped, a definition without an id or without valid variants is dropped.

#include <string_view>
#include <vector>

#include "Vantorell/Education/VlChallengeDefinition.h"

namespace VlChallengeData
{
// The definitions of the file, in file order (equal ids included: the caller decides which wins).
// FileName only names the file in the log.
std::vector<FVlChallengeDefinition> ReadChallengeFile(std::string_view Text, std::string_view FileName);
} // namespace VlChallengeData

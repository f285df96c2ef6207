#pragma once

// JSON documents for the game: nlohmann-json's ordered value (members keep their file order), read
// and written through functions that never throw. A failed parse is an empty optional the caller
// checks; object members are looked up ignoring case, as the game's data files expect.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace VlJson
{
using FValue = nlohmann::ordered_json;
using EKind = nlohmann::ordered_json::value_t;

// Deeper documents are refused before parsing; nothing the game reads nests beyond a handful of levels.
inline constexpr int DefaultMaxDepth = 64;

// Parses one JSON value (the whole text, white space around it allowed). Empty when the text is
// not JSON, is nested deeper than MaxDepth arrays/objects, or holds invalid UTF-8.
std::optional<FValue> Parse(std::string_view Text, int MaxDepth = DefaultMaxDepth);

// As Parse, and the root must be an object (resp. an array).
std::optional<FValue> ParseObject(std::string_view Text, int MaxDepth = DefaultMaxDepth);
std::optional<FValue> ParseArray(std::string_view Text, int MaxDepth = DefaultMaxDepth);

// Compact text: no indentation, no line breaks. Doubles use the shortest form that reads back to
// the same value, so write-read-write gives the same text. NaN and infinities are written as null;
// invalid UTF-8 in strings is replaced by U+FFFD.
std::string Write(const FValue& Value);

// The member of Object whose key equals Key ignoring ASCII case; when several do, the last one in
// file order. Null when Object is not an object or has no such member.
const FValue* Find(const FValue& Object, std::string_view Key);
FValue* Find(FValue& Object, std::string_view Key);

// Members of a given kind, or null when absent or of another kind.
const FValue* FindObject(const FValue& Object, std::string_view Key);
const FValue* FindArray(const FValue& Object, std::string_view Key);

// Conversions of one value, lenient the way data files need: a number also reads from a string
// holding a plain number and from a bool (1/0); a string also reads from a number or a bool; a bool
// also reads from a number (non-zero) or from the string "true" (any case). Out is untouched on false.
bool TryAsNumber(const FValue& Value, double& Out);
bool TryAsString(const FValue& Value, std::string& Out);
bool TryAsBool(const FValue& Value, bool& Out);

// A member converted as above; false (Out untouched) when absent or not convertible.
bool TryGetNumber(const FValue& Object, std::string_view Key, double& Out);
bool TryGetString(const FValue& Object, std::string_view Key, std::string& Out);
bool TryGetBool(const FValue& Object, std::string_view Key, bool& Out);

// A member converted as above, or Default.
double GetNumberOr(const FValue& Object, std::string_view Key, double Default);
int32_t GetIntOr(const FValue& Object, std::string_view Key, int32_t Default); // truncated toward zero
std::string GetStringOr(const FValue& Object, std::string_view Key, std::string_view Default = {});
bool GetBoolOr(const FValue& Object, std::string_view Key, bool Default);

// A JSON number holding exactly this float's shortest decimal form (0.1f is written "0.1", not
// "0.10000000149011612"); reading it back as a float gives the same float.
FValue FloatNumber(float Value);
} // namespace VlJson

#pragma once

// String helpers for UTF-8 std::string text.
//
// Case folding knows ASCII and the Latin-1 letters (À..Þ <-> à..þ, which holds the Spanish á é í ó
// ú ü ñ); other characters are left as they are. Every number conversion here is independent of
// the user's locale: "." is the only decimal point.

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VlString
{
// printf-style formatting into a string of any length. Numbers follow the C library's formatting
// ("C" locale: the program never changes it).
std::string Printf(const char* Format, ...) __attribute__((format(printf, 1, 2)));
std::string VPrintf(const char* Format, va_list Args);

// A double written with six fractional digits (as "%f"), trailing zeros then removed down to one
// fractional digit: 3 -> "3.0", 0.25 -> "0.25", 1e-7 -> "0.0". Negative zero (and anything that
// rounds to it) gives "0.0"; infinities "inf" / "-inf"; NaN "nan".
std::string SanitizeFloat(double Value);

// ----- Case-insensitive comparison (ASCII and Latin-1 letters) ------------------------------------

bool EqualsIgnoreCase(std::string_view A, std::string_view B);
bool ContainsIgnoreCase(std::string_view Text, std::string_view Fragment);
bool StartsWithIgnoreCase(std::string_view Text, std::string_view Prefix);
bool EndsWithIgnoreCase(std::string_view Text, std::string_view Suffix);

// <0, 0 or >0, ordering by the lower-case forms' bytes.
int CompareIgnoreCase(std::string_view A, std::string_view B);

// Ordering for std::map / std::set keys that ignore case.
struct FLessIgnoreCase
{
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const { return CompareIgnoreCase(A, B) < 0; }
};

// ----- Case conversion ---------------------------------------------------------------------------

std::string ToUpper(std::string_view Text);
std::string ToLower(std::string_view Text);

// ----- Splitting and trimming --------------------------------------------------------------------

// The pieces between occurrences of Delimiter, empty pieces dropped. An empty delimiter gives the
// whole text as one piece (none when the text is empty).
std::vector<std::string> Split(std::string_view Text, std::string_view Delimiter);

// Pieces joined with Separator between them.
std::string Join(const std::vector<std::string>& Pieces, std::string_view Separator);

// Every occurrence of From (case-sensitive, left to right, not overlapping) replaced by To; an
// empty From changes nothing.
std::string ReplaceAll(std::string_view Text, std::string_view From, std::string_view To);

// Whitespace is ASCII: space, tab, line feed, carriage return, vertical tab, form feed.
bool IsWhitespace(char C);
std::string Trim(std::string_view Text);
std::string TrimStart(std::string_view Text);
std::string TrimEnd(std::string_view Text);

// ----- UTF-8 code points -------------------------------------------------------------------------

// The code point of the UTF-8 sequence that starts at Text[Pos], advancing Pos past it. A byte that
// does not start a well-formed sequence (stray continuation, truncated or overlong sequence,
// surrogate, beyond U+10FFFF) gives U+FFFD and advances Pos by that one byte. Never reads past the
// end of Text; Pos at or past the end gives U+FFFD and leaves Pos as it is.
char32_t NextCodePoint(std::string_view Text, size_t& Pos);


// Code points in UTF-8 text; each byte that is not part of a well-formed sequence (stray
// continuation, truncated or overlong sequence, surrogate, beyond U+10FFFF) counts as one.
int32_t CodePointCount(std::string_view Text);

// Length of the same text in UTF-16 code units: two for code points above U+FFFF, one for every
// other code point and for every ill-formed byte (as if replaced by U+FFFD).
int32_t Utf16Length(std::string_view Text);

// ----- Lenient number parsing --------------------------------------------------------------------
//
// The C library's leading-number rule: leading whitespace is skipped, then the longest prefix that
// forms a number is read and the rest ignored; no number gives 0. Atoi("12abc") = 12,
// Atod(" 3.5x") = 3.5, Atod("x") = 0. Out-of-range integers saturate; out-of-range decimals give
// ±infinity (overflow) or ±0 (underflow). Unlike the C library, hexadecimal, "inf" and "nan" are
// not read (they give 0), so text from data files cannot smuggle a NaN into the game.

int32_t Atoi(std::string_view Text);
int64_t Atoi64(std::string_view Text);
double Atod(std::string_view Text);

// True for an optional sign, decimal digits with at most one ".", and at least one digit; nothing
// else (no blanks, no exponent). "-.5" and "7." qualify, "." and "1e3" do not.
bool IsPlainDecimal(std::string_view Text);

// ----- Stable hashes -----------------------------------------------------------------------------

// 32-bit FNV-1a over the UTF-8 bytes: the same value on every run, build and platform, so it may be
// stored and used to form ids.
uint32_t StableHash(std::string_view Text);

// StableHash of ToLower(Text): equal for texts that differ only in case.
uint32_t StableHashIgnoreCase(std::string_view Text);
} // namespace VlString

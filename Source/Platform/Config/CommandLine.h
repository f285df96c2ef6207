#pragma once

// The process's command line and the parser of "Key=Value" values and "-Switch" flags in it.
//
//   FParse::Value(FCommandLine::Get(), "VlCapitulo=", Chapter)  -> true when the key is given
//   FParse::Param(FCommandLine::Get(), "VlMarcaIA")             -> true for the token -VlMarcaIA

#include <cstdint>
#include <string>
#include <string_view>

struct FCommandLine
{
    // The command line as one text, the program name left out.
    static const std::string& Get();
    static void Set(std::string_view CommandLine);

    // Joins the arguments with single spaces; an argument holding white space is quoted after its
    // first "=" (or whole, without one) so that FParse reads it back as one value.
    static void SetFromArguments(int ArgumentCount, const char* const* Arguments);
};

struct FParse
{
    // Finds Key (for example "VlCargar=") ignoring case, where it is not the tail of a longer word;
    // the first occurrence counts. The value is the text after it up to the next white space, or,
    // when it starts with a double quote, up to the closing quote (quotes removed). Commas stay in
    // the value. True when the key is present, even with an empty value; Out is untouched otherwise.
    static bool Value(std::string_view Stream, std::string_view Key, std::string& Out);

    // As above, the value read as a number by the lenient rule of VlString (no number gives 0).
    static bool Value(std::string_view Stream, std::string_view Key, double& Out);
    static bool Value(std::string_view Stream, std::string_view Key, float& Out);
    static bool Value(std::string_view Stream, std::string_view Key, int32_t& Out);

    // True when a whole token of Stream is "-" followed by Switch, ignoring case ("-VlTourStay",
    // not "-VlTourStayLong" nor "-VlTourStay=1").
    static bool Param(std::string_view Stream, std::string_view Switch);
};

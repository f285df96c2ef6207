/*
 * Keeps one command-line text for the process and searches such texts for values and switches.
 * SetFromArguments flattens the argument array into that text, adding quotes where white space
 * would split a value, and the FParse functions undo this when reading. FParse works on whatever
 * text it is given and never touches the stored one itself. The numeric overloads of Value build
 * on the text overload.
 */
#include "Platform/Config/CommandLine.h"

#include "Platform/Core/StringUtil.h"

namespace
{
std::string& StoredCommandLine()
{
    static std::string CommandLine;
    return CommandLine;
}

bool IsWordChar(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
}

bool IsBlank(char C)
{
    return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}

bool HasBlank(std::string_view Text)
{
    for (char C : Text)
    {
        if (IsBlank(C))
        {
            return true;
        }
    }
    return false;
}
} // namespace

const std::string& FCommandLine::Get()
{
    return StoredCommandLine();
}

void FCommandLine::Set(std::string_view CommandLine)
{
    StoredCommandLine().assign(CommandLine);
}

void FCommandLine::SetFromArguments(int ArgumentCount, const char* const* Arguments)
{
    std::string Joined;
    // Index 0 is the program name.
    for (int Index = 1; Index < ArgumentCount; ++Index)
    {
        const std::string_view Argument = Arguments[Index] ? Arguments[Index] : "";
        if (!Joined.empty())
        {
            Joined.push_back(' ');
        }
        if (!HasBlank(Argument))
        {
            Joined.append(Argument);
            continue;
        }
        const std::size_t Equals = Argument.find('=');
        // Quoting starts after the "=" because Value looks for the quote directly behind its key:
        // the argument -Name=a b becomes -Name="a b". Without "=" the quotes enclose the whole
        // argument.
        const std::size_t QuoteFrom = (Equals == std::string_view::npos) ? 0 : Equals + 1;
        Joined.append(Argument.substr(0, QuoteFrom));
        Joined.push_back('"');
        Joined.append(Argument.substr(QuoteFrom));
        Joined.push_back('"');
    }
    Set(Joined);
}

bool FParse::Value(std::string_view Stream, std::string_view Key, std::string& Out)
{
    if (Key.empty())
    {
        return false;
    }
    // Adding on the left avoids the unsigned wrap that a subtraction would give when Stream is
    // shorter than Key.
    for (std::size_t From = 0; From + Key.size() <= Stream.size(); ++From)
    {
        if (!VlString::EqualsIgnoreCase(Stream.substr(From, Key.size()), Key))
        {
            continue;
        }
        // A match in the middle of a word is skipped: "Cargar=" is not found in "VlCargar=2",
        // while "VlCargar=" is found in "-VlCargar=2" because "-" is no word character. A key that
        // itself starts with a non-word character is exempt from this test.
        if (From > 0 && IsWordChar(Stream[From - 1]) && IsWordChar(Key.front()))
        {
            continue;
        }
        std::string_view Rest = Stream.substr(From + Key.size());
        if (!Rest.empty() && Rest.front() == '"')
        {
            Rest.remove_prefix(1);
            // Without a closing quote, find gives npos and the value runs to the end of the
            // stream.
            Out.assign(Rest.substr(0, Rest.find('"')));
            return true;
        }
        std::size_t End = 0;
        while (End < Rest.size() && !IsBlank(Rest[End]))
        {
            ++End;
        }
        Out.assign(Rest.substr(0, End));
        return true;
    }
    return false;
}

bool FParse::Value(std::string_view Stream, std::string_view Key, double& Out)
{
    std::string Text;
    if (!Value(Stream, Key, Text))
    {
        return false;
    }
    Out = VlString::Atod(Text);
    return true;
}

bool FParse::Value(std::string_view Stream, std::string_view Key, float& Out)
{
    double Number = 0.0;
    if (!Value(Stream, Key, Number))
    {
        return false;
    }
    Out = static_cast<float>(Number);
    return true;
}

bool FParse::Value(std::string_view Stream, std::string_view Key, int32_t& Out)
{
    std::string Text;
    if (!Value(Stream, Key, Text))
    {
        return false;
    }
    Out = VlString::Atoi(Text);
    return true;
}

bool FParse::Param(std::string_view Stream, std::string_view Switch)
{
    std::size_t Index = 0;
    while (Index < Stream.size())
    {
        while (Index < Stream.size() && IsBlank(Stream[Index]))
        {
            ++Index;
        }
        const std::size_t Start = Index;
        bool bQuoted = false;
        // Blanks inside quotes do not end a token, so a switch-like word within a quoted value, as
        // in -Name="a -Fast b", is not taken for a switch.
        while (Index < Stream.size() && (bQuoted || !IsBlank(Stream[Index])))
        {
            if (Stream[Index] == '"')
            {
                bQuoted = !bQuoted;
            }
            ++Index;
        }
        const std::string_view Token = Stream.substr(Start, Index - Start);
        // The size test comes first: trailing blanks leave an empty token, on which front() would
        // be invalid. It also rejects longer words and "-Switch=1".
        if (Token.size() == Switch.size() + 1 && Token.front() == '-' &&
            VlString::EqualsIgnoreCase(Token.substr(1), Switch))
        {
            return true;
        }
    }
    return false;
}

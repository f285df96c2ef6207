/*
 * Reads, queries and edits ini text held as a list of lines, with no parsed copy beside it. Each
 * query walks Lines again, using ParseSectionHeader to follow the current section and ParseKeyLine
 * to split entries, so edits are visible to later reads at once. GetArray does the real lookup;
 * GetString takes its first result, and the typed getters convert that text. SetString changes
 * Lines in memory, and Flush writes them to the path remembered by Read. WriteValue runs that
 * whole cycle on a temporary object.
 */
#include "Platform/Config/ConfigFile.h"

#include <algorithm>

#include "Platform/Core/StringUtil.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/Paths.h"

namespace
{
// Returned by FindSectionLine when there is no such section. It must not reach SectionEnd, where
// adding 1 would wrap it to 0.
constexpr std::size_t NoLine = static_cast<std::size_t>(-1);

// "[Name]" -> Name; false for any other line.
bool ParseSectionHeader(std::string_view Line, std::string& OutName)
{
    // White space around the brackets is ignored, but inside them it belongs to the name. "[]" is
    // a header with an empty name.
    const std::string Trimmed = VlString::Trim(Line);
    if (Trimmed.size() < 2 || Trimmed.front() != '[' || Trimmed.back() != ']')
    {
        return false;
    }
    OutName = Trimmed.substr(1, Trimmed.size() - 2);
    return true;
}

struct FKeyLine
{
    char Operation = 0; // 0 for a plain "Key=Value", else '+', '.', '-', '!'
    std::string Key;
    std::string Value;
};

// Removes one pair of quotes only, so ""a"" keeps an inner pair. The size test leaves a lone quote
// character as it is.
std::string Unquote(std::string Value)
{
    if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"')
    {
        return Value.substr(1, Value.size() - 2);
    }
    return Value;
}

// Splits one entry into operation, key and value. Comments, headers, blank lines and lines without
// a key give false and leave Out untouched.
bool ParseKeyLine(std::string_view Line, FKeyLine& Out)
{
    std::string Trimmed = VlString::Trim(Line);
    if (Trimmed.empty() || Trimmed.front() == ';' || Trimmed.front() == '#' || Trimmed.front() == '[')
    {
        return false;
    }
    FKeyLine Parsed;
    if (Trimmed.front() == '+' || Trimmed.front() == '.' || Trimmed.front() == '-' || Trimmed.front() == '!')
    {
        Parsed.Operation = Trimmed.front();
        Trimmed.erase(0, 1);
    }
    const std::size_t Equals = Trimmed.find('=');
    // Only "!Key" may go without "="; its key is then the whole remaining text, since substr
    // accepts npos as the length.
    if (Equals == std::string::npos && Parsed.Operation != '!')
    {
        return false;
    }
    Parsed.Key = VlString::Trim(std::string_view(Trimmed).substr(0, Equals));
    if (Equals != std::string::npos)
    {
        // The first "=" splits the line, so a value may contain more of them. Trimming precedes
        // unquoting, which lets blanks inside the quotes survive.
        Parsed.Value = Unquote(VlString::Trim(std::string_view(Trimmed).substr(Equals + 1)));
    }
    if (Parsed.Key.empty())
    {
        return false;
    }
    Out = std::move(Parsed);
    return true;
}

// The counterpart of ParseKeyLine: quotes are added just where trimming or unquoting would change
// the value on the next read. A value that starts with a quote gets an outer pair for Unquote to
// remove.
std::string FormatValue(std::string_view Value)
{
    const bool bNeedsQuotes = !Value.empty() && (VlString::IsWhitespace(Value.front()) ||
                                                 VlString::IsWhitespace(Value.back()) || Value.front() == '"');
    return bNeedsQuotes ? "\"" + std::string(Value) + "\"" : std::string(Value);
}
} // namespace

bool FConfigFile::Read(std::string_view InPath)
{
    // Stored before loading, so a failed read still leaves Flush a target.
    Path.assign(InPath);
    Lines.clear();
    return FFileHelper::LoadFileToStringArray(Lines, Path);
}

std::size_t FConfigFile::FindSectionLine(std::string_view Section) const
{
    std::string Name;
    for (std::size_t Index = 0; Index < Lines.size(); ++Index)
    {
        if (ParseSectionHeader(Lines[Index], Name) && VlString::EqualsIgnoreCase(Name, Section))
        {
            return Index;
        }
    }
    return NoLine;
}

std::size_t FConfigFile::SectionEnd(std::size_t SectionLine) const
{
    std::string Name;
    std::size_t Index = SectionLine + 1;
    while (Index < Lines.size() && !ParseSectionHeader(Lines[Index], Name))
    {
        ++Index;
    }
    return Index;
}

// Replays the key's lines as operations on a list. For Key=a, +Key=b, +Key=a, -Key=a the list goes
// [a], [a, b], [a, b], [b]. Lines before the first header belong to no section and are skipped.
bool FConfigFile::GetArray(std::string_view Section, std::string_view Key, std::vector<std::string>& Out) const
{
    // A section may appear more than once; its blocks add up in file order.
    bool bFound = false;
    std::vector<std::string> Values;
    std::string Name;
    bool bInSection = false;
    for (const std::string& Line : Lines)
    {
        if (ParseSectionHeader(Line, Name))
        {
            bInSection = VlString::EqualsIgnoreCase(Name, Section);
            continue;
        }
        FKeyLine Parsed;
        if (!bInSection || !ParseKeyLine(Line, Parsed) || !VlString::EqualsIgnoreCase(Parsed.Key, Key))
        {
            continue;
        }
        switch (Parsed.Operation)
        {
        case 0:
            // A plain line discards what earlier lines gathered, so the last plain assignment
            // wins.
            Values.assign(1, Parsed.Value);
            break;
        case '+':
            // "+" skips a value already in the list, while "." below adds duplicates. Values
            // compare by exact case, unlike keys.
            if (std::find(Values.begin(), Values.end(), Parsed.Value) == Values.end())
            {
                Values.push_back(Parsed.Value);
            }
            break;
        case '.':
            Values.push_back(Parsed.Value);
            break;
        case '-':
            Values.erase(std::remove(Values.begin(), Values.end(), Parsed.Value), Values.end());
            break;
        case '!':
            Values.clear();
            break;
        }
        // Set for any operation, so a key that was only cleared counts as present and gives true
        // with an empty list.
        bFound = true;
    }
    if (!bFound)
    {
        return false;
    }
    Out = std::move(Values);
    return true;
}

bool FConfigFile::GetString(std::string_view Section, std::string_view Key, std::string& Out) const
{
    std::vector<std::string> Values;
    // A key whose list ended up empty is treated like an absent one, leaving callers their
    // default.
    if (!GetArray(Section, Key, Values) || Values.empty())
    {
        return false;
    }
    Out = Values.front();
    return true;
}

bool FConfigFile::GetDouble(std::string_view Section, std::string_view Key, double& Out) const
{
    std::string Text;
    if (!GetString(Section, Key, Text))
    {
        return false;
    }
    Out = VlString::Atod(Text);
    return true;
}

bool FConfigFile::GetFloat(std::string_view Section, std::string_view Key, float& Out) const
{
    double Value = 0.0;
    if (!GetDouble(Section, Key, Value))
    {
        return false;
    }
    Out = static_cast<float>(Value);
    return true;
}

bool FConfigFile::GetInt(std::string_view Section, std::string_view Key, int32_t& Out) const
{
    std::string Text;
    if (!GetString(Section, Key, Text))
    {
        return false;
    }
    Out = VlString::Atoi(Text);
    return true;
}

bool FConfigFile::GetBool(std::string_view Section, std::string_view Key, bool& Out) const
{
    std::string Text;
    if (!GetString(Section, Key, Text))
    {
        return false;
    }
    // Text that is none of the three words goes through the number rule, so "1" and "0.5" are true
    // and "0" is false.
    Out = VlString::EqualsIgnoreCase(Text, "true") || VlString::EqualsIgnoreCase(Text, "yes") ||
          VlString::EqualsIgnoreCase(Text, "on") || VlString::Atod(Text) != 0.0;
    return true;
}

bool FConfigFile::HasSection(std::string_view Section) const
{
    return FindSectionLine(Section) != NoLine;
}

void FConfigFile::SetString(std::string_view Section, std::string_view Key, std::string_view Value)
{
    const std::string NewLine = std::string(Key) + "=" + FormatValue(Value);
    const std::size_t SectionLine = FindSectionLine(Section);
    if (SectionLine == NoLine)
    {
        // Puts a blank line between the old text and the new section unless one is already there
        // or the file is empty.
        if (!Lines.empty() && !VlString::Trim(Lines.back()).empty())
        {
            Lines.emplace_back();
        }
        Lines.push_back("[" + std::string(Section) + "]");
        Lines.push_back(NewLine);
        return;
    }
    // The key's first line in this block is rewritten; its other lines (in any block of the
    // section) would change the value again, so they go.
    bool bWritten = false;
    std::string Name;
    bool bInSection = false;
    // Where a new key goes: after the last key line of the section's first block, or right under
    // the header if that block has none. Comments and blank lines do not move it, so the key lands
    // before trailing blank lines.
    std::size_t LastKeyOrSection = SectionLine;
    // No increment in the loop header: after an erase, the next line has moved to the same Index
    // and must still be examined.
    for (std::size_t Index = 0; Index < Lines.size();)
    {
        if (ParseSectionHeader(Lines[Index], Name))
        {
            bInSection = VlString::EqualsIgnoreCase(Name, Section);
            ++Index;
            continue;
        }
        FKeyLine Parsed;
        const bool bKeyLine = bInSection && ParseKeyLine(Lines[Index], Parsed);
        if (bKeyLine && VlString::EqualsIgnoreCase(Parsed.Key, Key))
        {
            if (!bWritten)
            {
                Lines[Index] = NewLine;
                bWritten = true;
                ++Index;
            }
            else
            {
                Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(Index));
            }
            continue;
        }
        // SectionEnd is computed afresh because earlier erasures may have shifted the lines. Key
        // lines in later blocks of the same section do not count here.
        if (bKeyLine && Index < SectionEnd(SectionLine))
        {
            LastKeyOrSection = Index;
        }
        ++Index;
    }
    if (!bWritten)
    {
        // Header at 0, A=1 at 1, blank line at 2: the new line is inserted at 2 and the blank
        // moves to 3.
        Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(LastKeyOrSection + 1), NewLine);
    }
}

std::string FConfigFile::ToText() const
{
    std::string Text;
    for (const std::string& Line : Lines)
    {
        Text += Line;
        Text += '\n';
    }
    return Text;
}

bool FConfigFile::Flush() const
{
    // An object that never went through Read has no path and reports failure.
    return !Path.empty() && FFileHelper::SaveStringToFile(ToText(), Path);
}

bool FConfigFile::WriteValue(std::string_view Path, std::string_view Section, std::string_view Key,
                             std::string_view Value)
{
    FConfigFile File;
    // A missing file also fails to read but passes this test, and is then created with the one
    // section and key.
    if (!File.Read(Path) && FPaths::FileExists(Path))
    {
        return false; // there but unreadable: never replace it with a file of one key
    }
    File.SetString(Section, Key, Value);
    return File.Flush();
}

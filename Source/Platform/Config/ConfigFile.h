#pragma once

// One ini file in the engine's syntax:
//
//   ; comment            [Section]            Key=Value           Key="quoted value"
//   +Key=Value  .Key=Value  (add a value to the key's list)
//   -Key=Value  (remove that value)           !Key  (clear the key)
//
// Section and key names compare ignoring case. The file's text is kept line by line, so writing a
// key changes that one line (or adds one) and leaves comments, order and other keys as they were.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FConfigFile
{
public:
    // Loads Path. False when the file cannot be read; the object is then empty but remembers Path,
    // so that SetString and Flush create it.
    bool Read(std::string_view Path);

    // The key's first value; false (Out untouched) when the section or key is absent.
    bool GetString(std::string_view Section, std::string_view Key, std::string& Out) const;
    // Every value of the key in file order, after "+", "-" and "!" lines are applied.
    bool GetArray(std::string_view Section, std::string_view Key, std::vector<std::string>& Out) const;
    // The first value read by the lenient number rule of VlString.
    bool GetDouble(std::string_view Section, std::string_view Key, double& Out) const;
    bool GetFloat(std::string_view Section, std::string_view Key, float& Out) const;
    bool GetInt(std::string_view Section, std::string_view Key, int32_t& Out) const;
    // "True", "Yes", "On" or a non-zero number (any case) is true; anything else false.
    bool GetBool(std::string_view Section, std::string_view Key, bool& Out) const;

    bool HasSection(std::string_view Section) const;

    // Makes Value the key's only value, creating the section when needed. In memory only.
    void SetString(std::string_view Section, std::string_view Key, std::string_view Value);

    // Writes the text to the path it was read from, through a temporary file. False on failure.
    bool Flush() const;

    const std::string& GetPath() const { return Path; }
    std::string ToText() const;

    // Reads Path (when it exists), sets the key and flushes at once.
    static bool WriteValue(std::string_view Path, std::string_view Section, std::string_view Key,
                           std::string_view Value);

private:
    // Index of the line "[Section]", or npos.
    std::size_t FindSectionLine(std::string_view Section) const;
    // One past the last line belonging to the section that starts at SectionLine.
    std::size_t SectionEnd(std::size_t SectionLine) const;

    std::string Path;
    std::vector<std::string> Lines;
};

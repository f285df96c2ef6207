#pragma once

// Whole-file text reading and writing. Files are UTF-8; a byte-order mark at the start of a file
// read is removed. Writes go to a temporary file beside the target that is then renamed over it,
// so a crash or a kill leaves either the old file or the new one, never a mix.

#include <string>
#include <string_view>
#include <vector>

struct FFileHelper
{
    // The whole file; false (Out untouched) when it cannot be read.
    static bool LoadFileToString(std::string& Out, std::string_view Path);

    // The file's lines without their "\n" / "\r\n" endings; a final line ending adds no empty line.
    static bool LoadFileToStringArray(std::vector<std::string>& OutLines, std::string_view Path);

    // Writes Text exactly (no byte-order mark), creating missing parent folders. False when any
    // step fails; the target then keeps its previous content.
    static bool SaveStringToFile(std::string_view Text, std::string_view Path);

    // Where SaveStringToFile stages the content for Path before the rename.
    static std::string TemporaryPathFor(std::string_view Path);
};

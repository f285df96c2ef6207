#pragma once

// Sound assets by object path: "/Game/Audio/SFX/SW_UI_Foco.SW_UI_Foco" is the file
// "<content>/Audio/SFX/SW_UI_Foco.ogg" (or ".wav"). Each path is loaded once; a missing or
// unreadable file is remembered as null, so it costs one attempt. Game thread only.

#include <string>
#include <string_view>

class USoundBase;

class FSoundAssets
{
public:
    // The loaded sound, or null when the path is malformed, leaves the content folder or names
    // no readable file. The cache owns the sound until ClearCache.
    static USoundBase* Load(std::string_view ObjectPath);

    // The file an object path stands for, without checking that it exists; empty when the path is
    // not of the form "/Game/<folders>/<Name>.<Name>" with plain folder and file names.
    static std::string ResolveFile(std::string_view ObjectPath, std::string_view Extension);

    // Frees every cached sound (their weak handles report them gone).
    static void ClearCache();

    // Folder that "/Game/" maps to; empty goes back to the project's content folder.
    static void SetContentRoot(std::string_view Folder);
};

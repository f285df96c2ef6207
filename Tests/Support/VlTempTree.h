#pragma once

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. With bAsProject it also becomes the project folder (with an empty "Content/") for
// as long as it lives, so code that reads or writes project files stays inside it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "Platform/Files/Paths.h"

class FVlTempTree
{
public:
    explicit FVlTempTree(bool bAsProject = true) : bProject(bAsProject)
    {
        std::string Pattern = (std::filesystem::temp_directory_path() / "vantorell-test-XXXXXX").string();
        if (!::mkdtemp(Pattern.data()))
        {
            throw std::runtime_error("cannot make a temporary folder");
        }
        Root = Pattern;
        if (bProject)
        {
            std::filesystem::create_directories(Root / "Content");
            FPaths::SetProjectDir(Root.string());
        }
    }

    ~FVlTempTree()
    {
        if (bProject)
        {
            FPaths::SetProjectDir("");
        }
        std::error_code Error;
        std::filesystem::remove_all(Root, Error);
    }

    FVlTempTree(const FVlTempTree&) = delete;
    FVlTempTree& operator=(const FVlTempTree&) = delete;

    // Root joined with a relative path.
    std::string Path(std::string_view Relative = {}) const { return (Root / Relative).string(); }

    // Writes a file (and its folders) under the root; returns its full path.
    std::string WriteFile(std::string_view Relative, std::string_view Content) const
    {
        const std::filesystem::path File = Root / Relative;
        std::filesystem::create_directories(File.parent_path());
        std::ofstream(File, std::ios::binary) << Content;
        return File.string();
    }

private:
    std::filesystem::path Root;
    bool bProject;
};

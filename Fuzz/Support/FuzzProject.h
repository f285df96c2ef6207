#pragma once

// A project folder of this process for targets that start game services: the shipped DONKI
// answers, challenge files and narrative data, and only the first rows of each RadLab series (the RadLab target's
// seeds), so that a start-up reads little. Made once; saves and settings stay inside it.

#include "Support/FuzzSupport.h"

#include <filesystem>
#include <string>

namespace VlFuzz
{
inline std::string ProjectWithGameData()
{
    static const std::string Project = [] {
        namespace fs = std::filesystem;
        const fs::path Shipped = fs::path(VL_PROJECT_DIR) / "Content" / "Datos";
        const fs::path Datos = ScratchDir() / "Content" / "Datos";
        fs::create_directories(Datos / "NASA" / "radlab");
        fs::copy(Shipped / "NASA" / "donki", Datos / "NASA" / "donki",
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        for (const char* Folder : {"Retos", "Narrativa"})
        {
            fs::copy(Shipped / Folder, Datos / Folder, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        }
        const fs::path Heads = fs::path(VL_PROJECT_DIR) / "Fuzz" / "corpus" / "RadLabFuzz";
        for (const char* Series : {"msl_sep2017", "iss_sep2017", "tgo_liulin_jun2019"})
        {
            fs::copy_file(Heads / (std::string(Series) + "_head.json"),
                          Datos / "NASA" / "radlab" / (std::string(Series) + ".json"), fs::copy_options::overwrite_existing);
        }
        return ScratchDir().string();
    }();
    return Project;
}
} // namespace VlFuzz

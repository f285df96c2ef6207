#pragma once

// Checks of an interface frame as the player would read it: every text that shows lies inside the
// window and covers no other, and the saved picture has the window's size and is not blank.

#include "Platform/Render/PngFile.h"
#include "Platform/Render/WindowElementList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

namespace VlShotChecks
{
// The folder the picture tests keep their pictures in after the run (VL_UI_SHOT_DIR), when one is set.
inline std::optional<std::filesystem::path> KeptPictureFolder()
{
    const char* Keep = std::getenv("VL_UI_SHOT_DIR");
    if (Keep == nullptr || *Keep == '\0')
    {
        return std::nullopt;
    }
    return std::filesystem::path(Keep);
}

// Where a picture test writes: the kept folder, else a folder of its own under the temp folder, which
// the test removes when it ends (bKept false).
struct FPictureFolder
{
    std::filesystem::path Path;
    bool bKept = false;
};

inline FPictureFolder MakePictureFolder(const std::string& Prefix)
{
    FPictureFolder Folder;
    if (std::optional<std::filesystem::path> Kept = KeptPictureFolder())
    {
        Folder.Path = *Kept;
        Folder.bKept = true;
    }
    else
    {
        Folder.Path = std::filesystem::temp_directory_path() / (Prefix + "_" + std::to_string(::getpid()));
    }
    std::filesystem::create_directories(Folder.Path);
    return Folder;
}

// A picture test's folder for as long as the fixture lives: the kept folder, else one of its own
// under the temp folder, removed when the fixture goes.
class FShotFolder
{
public:
    explicit FShotFolder(const std::string& Prefix) : Folder(MakePictureFolder(Prefix)) {}
    ~FShotFolder()
    {
        if (!Folder.bKept)
        {
            std::error_code Ignored;
            std::filesystem::remove_all(Folder.Path, Ignored);
        }
    }
    FShotFolder(const FShotFolder&) = delete;
    FShotFolder& operator=(const FShotFolder&) = delete;

    // The path of a picture of that file name inside the folder.
    std::string File(const std::string& Name) const { return (Folder.Path / Name).string(); }

private:
    FPictureFolder Folder;
};

// Line boxes include the font's leading: a line set right under another shares a few pixels of its
// box without any glyph touching.
inline constexpr float Leading = 4.0f;

inline bool IsShadow(const FSlateDrawElement& Element)
{
    return Element.Color.R == 0.0f && Element.Color.G == 0.0f && Element.Color.B == 0.0f;
}

// The part of each text that shows (inside its clip) lies in the window and covers no other; at
// least MinTexts texts show.
inline void ExpectTextsReadable(const FSlateWindowElementList& List, const std::string& Name, float Width, float Height,
                                size_t MinTexts)
{
    const FSlateRect Window(0, 0, Width, Height);
    std::vector<std::pair<FSlateRect, std::string>> Shown;
    for (const FSlateDrawElement* Element : List.FindTexts(""))
    {
        const FSlateRect Visible = Element->Rect.IntersectionWith(Element->ClipRect);
        if (IsShadow(*Element) || Visible.IsEmpty())
        {
            continue; // a shadow, or scrolled out of view
        }
        EXPECT_TRUE(Window.IntersectionWith(Visible) == Visible) << Name << ": \"" << Element->Text << "\" leaves the window";
        Shown.emplace_back(Visible, Element->Text);
    }
    EXPECT_GE(Shown.size(), MinTexts) << Name;
    for (size_t A = 0; A < Shown.size(); ++A)
    {
        for (size_t B = A + 1; B < Shown.size(); ++B)
        {
            const FSlateRect Both = Shown[A].first.IntersectionWith(Shown[B].first);
            EXPECT_TRUE(Both.Right - Both.Left < 0.5f || Both.Bottom - Both.Top < Leading)
                << Name << ": \"" << Shown[A].second << "\" over \"" << Shown[B].second << "\"";
        }
    }
}

// The interface's smallest text, in points; anything smaller cannot be read at 1280 × 720.
inline constexpr int32_t SmallestTextPoints = 8;

// Every text that shows inside Area is drawn at SmallestTextPoints or more.
inline void ExpectTextsLargeEnough(const FSlateWindowElementList& List, const std::string& Name, const FSlateRect& Area)
{
    for (const FSlateDrawElement* Element : List.FindTexts(""))
    {
        const FSlateRect Visible = Element->Rect.IntersectionWith(Element->ClipRect);
        if (IsShadow(*Element) || Visible.IsEmpty() || Area.IntersectionWith(Visible) != Visible)
        {
            continue;
        }
        EXPECT_GE(Element->Font.Size, SmallestTextPoints) << Name << ": \"" << Element->Text << "\" is too small to read";
    }
}

// The PNG at Path is Width × Height with more than MinColours colours.
inline void ExpectPicture(const std::string& Path, int32_t Width, int32_t Height, size_t MinColours)
{
    FVlImage Image;
    ASSERT_TRUE(VlPng::Read(Path, Image)) << Path;
    EXPECT_EQ(Image.Width, Width);
    EXPECT_EQ(Image.Height, Height);
    std::set<uint32_t> Colours;
    for (const FColor& P : Image.Pixels)
    {
        Colours.insert(P.R << 16 | P.G << 8 | P.B);
    }
    EXPECT_GT(Colours.size(), MinColours) << Path << ": the frame is blank";
}
} // namespace VlShotChecks

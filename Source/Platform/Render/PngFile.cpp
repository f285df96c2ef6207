#include "Platform/Render/PngFile.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace VlPng
{
bool Write(const std::string& Path, const FVlImage& Image)
{
    if (Path.empty() || Image.IsEmpty() || Image.Pixels.size() != static_cast<size_t>(Image.Width) * Image.Height)
    {
        return false;
    }
    const std::string Temp = Path + ".tmp" + std::to_string(::getpid());
    png_image Png{};
    Png.version = PNG_IMAGE_VERSION;
    Png.width = static_cast<png_uint_32>(Image.Width);
    Png.height = static_cast<png_uint_32>(Image.Height);
    Png.format = PNG_FORMAT_RGBA;
    const bool bWritten = png_image_write_to_file(&Png, Temp.c_str(), 0, Image.Pixels.data(),
                                                  static_cast<png_int_32>(Image.Width * 4), nullptr) != 0;
    png_image_free(&Png);
    std::error_code Error;
    if (!bWritten)
    {
        std::filesystem::remove(Temp, Error);
        return false;
    }
    std::filesystem::rename(Temp, Path, Error);
    if (Error)
    {
        std::filesystem::remove(Temp, Error);
        return false;
    }
    return true;
}

bool Read(const std::string& Path, FVlImage& OutImage)
{
    OutImage = FVlImage();
    png_image Png{};
    Png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&Png, Path.c_str()) == 0)
    {
        return false;
    }
    Png.format = PNG_FORMAT_RGBA;
    FVlImage Image;
    Image.Width = static_cast<int32_t>(Png.width);
    Image.Height = static_cast<int32_t>(Png.height);
    Image.Pixels.resize(static_cast<size_t>(Image.Width) * Image.Height);
    if (png_image_finish_read(&Png, nullptr, Image.Pixels.data(), static_cast<png_int_32>(Image.Width * 4), nullptr) == 0)
    {
        png_image_free(&Png);
        return false;
    }
    OutImage = std::move(Image);
    return true;
}
} // namespace VlPng

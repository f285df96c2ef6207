#include "Platform/Render/PngFile.h"

#include <png.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace
{
struct FPngSink
{
    std::vector<uint8_t>* Bytes = nullptr;
    bool bOutOfMemory = false;
};

void AppendBytes(png_structp Png, png_bytep Data, png_size_t Size)
{
    FPngSink& Sink = *static_cast<FPngSink*>(png_get_io_ptr(Png));
    try
    {
        Sink.Bytes->insert(Sink.Bytes->end(), Data, Data + Size);
    }
    catch (...)
    {
        Sink.bOutOfMemory = true;
    }
    if (Sink.bOutOfMemory)
    {
        png_error(Png, "out of memory");
    }
}

void FlushNothing(png_structp) {}

// libpng reports errors by a long jump back here; nothing in this frame has a destructor to run.
bool EncodeRows(const FVlImage& Image, VlPng::EPngEffort Effort, FPngSink& Sink)
{
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = Png != nullptr ? png_create_info_struct(Png) : nullptr;
    if (Info == nullptr)
    {
        png_destroy_write_struct(&Png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(Png)))
    {
        png_destroy_write_struct(&Png, &Info);
        return false;
    }
    const bool bFast = Effort == VlPng::EPngEffort::Fast;
    png_set_write_fn(Png, &Sink, AppendBytes, FlushNothing);
    png_set_IHDR(Png, Info, static_cast<png_uint_32>(Image.Width), static_cast<png_uint_32>(Image.Height), 8,
                 bFast ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (bFast)
    {
        // Measured on a filmed daylight frame with grain (1600×900): grain leaves deflate few
        // matches to find, so Huffman coding alone after the "average" filter is both the quickest
        // (39 ms of one core, against 48–77 ms for level-1 deflate with any filter and 52 ms for
        // run-length deflate) and the smallest (1.38 MB against 1.46–1.60 MB); the library's
        // default, adaptive filters and level 6, takes 1.2 s.
        png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_AVG);
        png_set_compression_level(Png, Z_BEST_SPEED);
        png_set_compression_strategy(Png, Z_HUFFMAN_ONLY);
    }
    png_write_info(Png, Info);
    if (bFast)
    {
        // The rows stay RGBA in memory; the fourth byte of each pixel is dropped on the way out.
        png_set_filler(Png, 0, PNG_FILLER_AFTER);
    }
    const uint8_t* Rows = reinterpret_cast<const uint8_t*>(Image.Pixels.data());
    const size_t Stride = static_cast<size_t>(Image.Width) * 4;
    for (int32_t Row = 0; Row < Image.Height; ++Row)
    {
        png_write_row(Png, const_cast<png_bytep>(Rows + Stride * static_cast<size_t>(Row)));
    }
    png_write_end(Png, Info);
    png_destroy_write_struct(&Png, &Info);
    return true;
}

std::string TemporaryPath(const std::string& Path)
{
    // Unique per writer, so two threads writing the same file never share a temporary one.
    static std::atomic<uint64_t> Counter{0};
    return Path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(Counter.fetch_add(1));
}
} // namespace

namespace VlPng
{
bool Encode(const FVlImage& Image, EPngEffort Effort, std::vector<uint8_t>& OutBytes)
{
    OutBytes.clear();
    if (Image.IsEmpty() || Image.Pixels.size() != static_cast<size_t>(Image.Width) * Image.Height)
    {
        return false;
    }
    FPngSink Sink{&OutBytes};
    if (!EncodeRows(Image, Effort, Sink))
    {
        OutBytes.clear();
        return false;
    }
    return true;
}

bool WriteFile(const std::string& Path, std::span<const uint8_t> Bytes)
{
    if (Path.empty())
    {
        return false;
    }
    const std::string Temp = TemporaryPath(Path);
    std::FILE* File = std::fopen(Temp.c_str(), "wb");
    if (File == nullptr)
    {
        return false;
    }
    const bool bWritten = std::fwrite(Bytes.data(), 1, Bytes.size(), File) == Bytes.size();
    const bool bClosed = std::fclose(File) == 0;
    std::error_code Error;
    if (!bWritten || !bClosed)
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

bool Write(const std::string& Path, const FVlImage& Image)
{
    std::vector<uint8_t> Bytes;
    return Encode(Image, EPngEffort::Compact, Bytes) && WriteFile(Path, Bytes);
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

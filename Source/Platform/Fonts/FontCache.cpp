#include "Platform/Fonts/FontCache.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/StringUtil.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <filesystem>

DEFINE_LOG_CATEGORY_STATIC(LogFont, Log, All);

namespace
{
constexpr size_t FaceCount = static_cast<size_t>(EVlFontFace::Count);

// Debian's locations (fonts-noto-core, fonts-noto-extra, fonts-dejavu-core).
constexpr const char* FacePaths[FaceCount] = {
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Light.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

int32_t ToFixed64(float PixelSize)
{
    return static_cast<int32_t>(std::lround(std::max(PixelSize, 1.0f / 64.0f) * 64.0f));
}

uint64_t GlyphKey(EVlFontFace Face, uint32_t GlyphIndex, int32_t PixelSize64)
{
    return (static_cast<uint64_t>(Face) << 56) | (static_cast<uint64_t>(PixelSize64 & 0xFFFFFF) << 32) | GlyphIndex;
}

FT_Library AsLibrary(void* Library)
{
    return static_cast<FT_Library>(Library);
}
} // namespace

struct FVlFontCache::FFace
{
    FT_Face Handle = nullptr;
    int32_t CurrentSize64 = 0;
    std::unordered_map<char32_t, uint32_t> GlyphIndices;
};

FVlFontCache& FVlFontCache::Get()
{
    static FVlFontCache Cache;
    return Cache;
}

FVlFontCache::FVlFontCache() = default;

FVlFontCache::~FVlFontCache()
{
    for (auto& Face : Faces)
    {
        if (Face && Face->Handle)
        {
            FT_Done_Face(Face->Handle);
        }
    }
    if (Library)
    {
        FT_Done_FreeType(AsLibrary(Library));
    }
}

void FVlFontCache::LoadFaces()
{
    if (bLoaded)
    {
        return;
    }
    bLoaded = true;
    FT_Library Lib = nullptr;
    if (FT_Init_FreeType(&Lib) != 0)
    {
        UE_LOG(LogFont, Error, "Fonts: FreeType did not start; text will neither measure nor draw");
        return;
    }
    Library = Lib;
    for (size_t I = 0; I < FaceCount; ++I)
    {
        FT_Face Handle = nullptr;
        if (!std::filesystem::exists(FacePaths[I]) || FT_New_Face(Lib, FacePaths[I], 0, &Handle) != 0)
        {
            UE_LOG(LogFont, Warning, "Fonts: cannot read %s", FacePaths[I]);
            continue;
        }
        Faces[I] = std::make_unique<FFace>();
        Faces[I]->Handle = Handle;
    }
}

bool FVlFontCache::IsAvailable()
{
    LoadFaces();
    for (const auto& Face : Faces)
    {
        if (Face)
        {
            return true;
        }
    }
    return false;
}

FVlFontCache::FFace* FVlFontCache::GetFace(EVlFontFace Face)
{
    LoadFaces();
    return Faces[static_cast<size_t>(Face)].get();
}

std::array<EVlFontFace, 2> FVlFontCache::GetChain(FName Typeface)
{
    static const FName Bold("Bold");
    static const FName Light("Light");
    std::array<EVlFontFace, 2> Chain{EVlFontFace::NotoRegular, EVlFontFace::DejaVu};
    if (Typeface == Bold)
    {
        Chain = {EVlFontFace::NotoBold, EVlFontFace::DejaVuBold};
    }
    else if (Typeface == Light && GetFace(EVlFontFace::NotoLight))
    {
        Chain[0] = EVlFontFace::NotoLight;
    }
    // Without the Noto face the fallback carries the whole text.
    if (!GetFace(Chain[0]))
    {
        Chain[0] = GetFace(EVlFontFace::NotoRegular) ? EVlFontFace::NotoRegular : Chain[1];
    }
    if (!GetFace(Chain[1]))
    {
        Chain[1] = EVlFontFace::DejaVu;
    }
    return Chain;
}

uint32_t FVlFontCache::GetGlyphIndex(EVlFontFace Face, char32_t CodePoint)
{
    FFace* Loaded = GetFace(Face);
    if (!Loaded)
    {
        return 0;
    }
    const auto Found = Loaded->GlyphIndices.find(CodePoint);
    if (Found != Loaded->GlyphIndices.end())
    {
        return Found->second;
    }
    const uint32_t Index = FT_Get_Char_Index(Loaded->Handle, CodePoint);
    Loaded->GlyphIndices.emplace(CodePoint, Index);
    return Index;
}

EVlFontFace FVlFontCache::ResolveFace(char32_t CodePoint, FName Typeface)
{
    const std::array<EVlFontFace, 2> Chain = GetChain(Typeface);
    if (GetGlyphIndex(Chain[0], CodePoint) != 0)
    {
        return Chain[0];
    }
    if (GetGlyphIndex(Chain[1], CodePoint) != 0)
    {
        return Chain[1];
    }
    return Chain[0];
}

std::string FVlFontCache::GetFamilyName(EVlFontFace Face)
{
    const FFace* Loaded = GetFace(Face);
    return Loaded && Loaded->Handle->family_name ? std::string(Loaded->Handle->family_name) : std::string();
}

bool FVlFontCache::SetSize(FFace& Face, int32_t PixelSize64)
{
    if (Face.CurrentSize64 == PixelSize64)
    {
        return true;
    }
    // At 72 dpi a point is a pixel, so the char size is the pixel size.
    if (FT_Set_Char_Size(Face.Handle, 0, PixelSize64, 72, 72) != 0)
    {
        return false;
    }
    Face.CurrentSize64 = PixelSize64;
    return true;
}

float FVlFontCache::GetAdvance(EVlFontFace Face, uint32_t GlyphIndex, float PixelSize)
{
    const int32_t Size64 = ToFixed64(PixelSize);
    const uint64_t Key = GlyphKey(Face, GlyphIndex, Size64);
    const auto Found = Advances.find(Key);
    if (Found != Advances.end())
    {
        return Found->second;
    }
    float Advance = 0.0f;
    FFace* Loaded = GetFace(Face);
    FT_Fixed Fixed = 0;
    if (Loaded && SetSize(*Loaded, Size64) && FT_Get_Advance(Loaded->Handle, GlyphIndex, FT_LOAD_NO_HINTING, &Fixed) == 0)
    {
        Advance = static_cast<float>(Fixed) / 65536.0f;
    }
    Advances.emplace(Key, Advance);
    return Advance;
}

FVlFontCache::FSizeMetrics FVlFontCache::GetSizeMetrics(EVlFontFace Face, float PixelSize)
{
    const int32_t Size64 = ToFixed64(PixelSize);
    const uint64_t Key = GlyphKey(Face, 0, Size64);
    const auto Found = SizeMetrics.find(Key);
    if (Found != SizeMetrics.end())
    {
        return Found->second;
    }
    FSizeMetrics Metrics;
    FFace* Loaded = GetFace(Face);
    if (Loaded && SetSize(*Loaded, Size64))
    {
        // Unhinted design metrics, scaled: the hinted ones are rounded to whole pixels per size.
        const FT_Face H = Loaded->Handle;
        const float PerUnit = static_cast<float>(Size64) / 64.0f / static_cast<float>(H->units_per_EM);
        Metrics.Ascender = static_cast<float>(H->ascender) * PerUnit;
        Metrics.LineHeight = static_cast<float>(H->height) * PerUnit;
    }
    SizeMetrics.emplace(Key, Metrics);
    return Metrics;
}

float FVlFontCache::GetLineHeight(FName Typeface, float PixelSize)
{
    return GetSizeMetrics(GetChain(Typeface)[0], PixelSize).LineHeight;
}

FVlTextLayout FVlFontCache::Layout(std::string_view Text, const FSlateFontInfo& Font, float Scale)
{
    FVlTextLayout Result;
    Result.PixelSize = Font.GetPixelSize(Scale);
    if (Text.empty() || !IsAvailable() || Result.PixelSize <= 0.0f)
    {
        return Result;
    }
    const FSizeMetrics Metrics = GetSizeMetrics(GetChain(Font.TypefaceFontName)[0], Result.PixelSize);
    FVlTextPen Pen;
    Pen.Baseline = Metrics.Ascender;
    AdvancePen(Pen, Text, Font, Scale, &Result.Glyphs);
    Result.Width = Pen.Width;
    Result.Height = static_cast<float>(Pen.Lines) * Metrics.LineHeight;
    return Result;
}

void FVlFontCache::AdvancePen(FVlTextPen& Pen, std::string_view Text, const FSlateFontInfo& Font, float Scale,
                              std::vector<FVlPlacedGlyph>* OutGlyphs)
{
    const float PixelSize = Font.GetPixelSize(Scale);
    if (Text.empty() || !IsAvailable() || PixelSize <= 0.0f)
    {
        return;
    }
    const std::array<EVlFontFace, 2> Chain = GetChain(Font.TypefaceFontName);
    const FSizeMetrics Metrics = GetSizeMetrics(Chain[0], PixelSize);
    const float Spacing = static_cast<float>(Font.LetterSpacing) / 1000.0f * PixelSize;

    for (size_t Pos = 0; Pos < Text.size();)
    {
        const char32_t CodePoint = VlString::NextCodePoint(Text, Pos);
        if (CodePoint == U'\n')
        {
            Pen.X = 0.0f;
            Pen.Baseline += Metrics.LineHeight;
            Pen.bLineStart = true;
            ++Pen.Lines;
            continue;
        }
        if (CodePoint == U'\r')
        {
            continue;
        }
        EVlFontFace Face = Chain[0];
        uint32_t Glyph = GetGlyphIndex(Chain[0], CodePoint);
        if (Glyph == 0)
        {
            const uint32_t Fallback = GetGlyphIndex(Chain[1], CodePoint);
            if (Fallback != 0)
            {
                Face = Chain[1];
                Glyph = Fallback;
            }
        }
        if (!Pen.bLineStart)
        {
            Pen.X += Spacing;
        }
        Pen.bLineStart = false;
        if (OutGlyphs != nullptr)
        {
            OutGlyphs->push_back({Face, Glyph, Pen.X, Pen.Baseline});
        }
        Pen.X += GetAdvance(Face, Glyph, PixelSize);
        Pen.Width = std::max(Pen.Width, Pen.X);
    }
}

const FVlGlyphBitmap& FVlFontCache::GetGlyphBitmap(EVlFontFace Face, uint32_t GlyphIndex, float PixelSize)
{
    const int32_t Size64 = ToFixed64(PixelSize);
    const uint64_t Key = GlyphKey(Face, GlyphIndex, Size64);
    auto& Slot = Bitmaps[Key];
    if (Slot)
    {
        return *Slot;
    }
    Slot = std::make_unique<FVlGlyphBitmap>();
    FFace* Loaded = GetFace(Face);
    if (!Loaded || !SetSize(*Loaded, Size64) ||
        FT_Load_Glyph(Loaded->Handle, GlyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
    {
        return *Slot;
    }
    const FT_GlyphSlot Rendered = Loaded->Handle->glyph;
    const FT_Bitmap& Bitmap = Rendered->bitmap;
    if (Bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        return *Slot;
    }
    Slot->Width = static_cast<int32_t>(Bitmap.width);
    Slot->Height = static_cast<int32_t>(Bitmap.rows);
    Slot->BearingX = Rendered->bitmap_left;
    Slot->BearingY = Rendered->bitmap_top;
    Slot->Coverage.resize(static_cast<size_t>(Slot->Width) * Slot->Height);
    for (int32_t Row = 0; Row < Slot->Height; ++Row)
    {
        const unsigned char* Src = Bitmap.buffer + static_cast<ptrdiff_t>(Row) * Bitmap.pitch;
        std::copy(Src, Src + Slot->Width, Slot->Coverage.begin() + static_cast<ptrdiff_t>(Row) * Slot->Width);
    }
    return *Slot;
}

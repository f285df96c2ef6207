#pragma once

// The interface's font faces through FreeType, shared by the measuring code and the renderer.
//
// Family: Noto Sans, typefaces "Regular", "Light" and "Bold" (the Light face falls back to Regular
// when it is not installed). A character the Noto face lacks is drawn, glyph by glyph, from DejaVu
// Sans (Bold for "Bold"); one that neither has shows the Noto face's missing-glyph box. Faces are
// read from Debian's font folders on first use; a missing face is logged once and the rest go on.
//
// Layout is on the CPU and needs no graphics context, so text can be measured anywhere. Advances
// are unhinted and fractional; there is no kerning or shaping, which the interface's Latin texts do
// not need. Game thread only.

#include "Platform/Fonts/SlateFontInfo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class EVlFontFace : uint8_t
{
    NotoRegular,
    NotoLight,
    NotoBold,
    DejaVu,
    DejaVuBold,
    Count,
};

struct FVlPlacedGlyph
{
    EVlFontFace Face = EVlFontFace::NotoRegular;
    uint32_t GlyphIndex = 0;
    // Pixels from the text's left edge to the glyph's origin.
    float X = 0.0f;
    // Pixels from the text's top to the glyph's baseline.
    float BaselineY = 0.0f;
};

struct FVlTextLayout
{
    std::vector<FVlPlacedGlyph> Glyphs;
    // Widest line; lines × line height ("\n" starts a line).
    float Width = 0.0f;
    float Height = 0.0f;
    // The size the glyphs were placed at, for rasterising them.
    float PixelSize = 0.0f;
};

// Where layout stands after a run of text, as Layout keeps it between glyphs. Walking a text piece
// by piece from one pen adds the same advances in the same order as walking it whole, so the width
// reached is the whole text's width, to the bit.
struct FVlTextPen
{
    // Pixels from the line's left edge to the next glyph's origin.
    float X = 0.0f;
    // The furthest X reached on any line.
    float Width = 0.0f;
    // Pixels from the text's top to the current line's baseline.
    float Baseline = 0.0f;
    int32_t Lines = 1;
    bool bLineStart = true;
};

// Coverage of one rasterised glyph, one byte per pixel, rows top to bottom.
struct FVlGlyphBitmap
{
    int32_t Width = 0;
    int32_t Height = 0;
    // Offset of the bitmap's left column from the origin, and of its top row above the baseline.
    int32_t BearingX = 0;
    int32_t BearingY = 0;
    std::vector<uint8_t> Coverage;
};

class FVlFontCache
{
public:
    // The process-wide cache, loaded on first use.
    static FVlFontCache& Get();

    FVlFontCache();
    ~FVlFontCache();
    FVlFontCache(const FVlFontCache&) = delete;
    FVlFontCache& operator=(const FVlFontCache&) = delete;

    // False when not one face could be read (text then measures as empty).
    bool IsAvailable();

    // Places Text (UTF-8; ill-formed bytes show as U+FFFD) in Font at Scale.
    FVlTextLayout Layout(std::string_view Text, const FSlateFontInfo& Font, float Scale = 1.0f);

    // Moves Pen over Text as Layout places it, adding the placed glyphs to OutGlyphs when given.
    // Costs the text walked, whatever was walked before.
    void AdvancePen(FVlTextPen& Pen, std::string_view Text, const FSlateFontInfo& Font, float Scale = 1.0f,
                    std::vector<FVlPlacedGlyph>* OutGlyphs = nullptr);

    // The face that draws CodePoint in Typeface (the first one holding it, see above).
    EVlFontFace ResolveFace(char32_t CodePoint, FName Typeface);
    // The face's glyph for CodePoint; 0 (the missing-glyph box) when the face lacks it or is not loaded.
    uint32_t GetGlyphIndex(EVlFontFace Face, char32_t CodePoint);
    // "Noto Sans", "DejaVu Sans"..., the family name the face file declares; empty when not loaded.
    std::string GetFamilyName(EVlFontFace Face);

    // Advance of one glyph at PixelSize, in pixels.
    float GetAdvance(EVlFontFace Face, uint32_t GlyphIndex, float PixelSize);
    // Line height of Typeface's primary face at PixelSize, in pixels.
    float GetLineHeight(FName Typeface, float PixelSize);

    // Rasterised once per face, glyph and size; the reference stays valid while the cache lives.
    const FVlGlyphBitmap& GetGlyphBitmap(EVlFontFace Face, uint32_t GlyphIndex, float PixelSize);

private:
    struct FFace;
    struct FSizeMetrics
    {
        float Ascender = 0.0f;
        float LineHeight = 0.0f;
    };

    void LoadFaces();
    FFace* GetFace(EVlFontFace Face);
    // The face chain of a typeface: primary, then fallback.
    std::array<EVlFontFace, 2> GetChain(FName Typeface);
    // Sets the face's size; false when the face is not loaded.
    bool SetSize(FFace& Face, int32_t PixelSize64);
    FSizeMetrics GetSizeMetrics(EVlFontFace Face, float PixelSize);

    void* Library = nullptr; // FT_Library, kept opaque so users need no FreeType headers
    bool bLoaded = false;
    std::array<std::unique_ptr<FFace>, static_cast<size_t>(EVlFontFace::Count)> Faces;
    std::unordered_map<uint64_t, float> Advances;
    std::unordered_map<uint64_t, FSizeMetrics> SizeMetrics;
    std::unordered_map<uint64_t, std::unique_ptr<FVlGlyphBitmap>> Bitmaps;
};

/*
 * Draws a window's list of boxes, lines and texts with OpenGL, as batches of triangles in pixel
 * coordinates. A frame starts with BeginFrame or BeginOver, which fix the target size;
 * DrawElements then walks the list in draw order and appends vertices to one shared array. A
 * change of clip rectangle, a full glyph atlas or the end of the list flushes that array as one
 * draw call. One shader handles all shapes by a number in each vertex, so a change of shape does
 * not break a batch. Initialize and Shutdown need the GL context current.
 */
#include "Platform/Render/GlRenderer.h"

#include "Platform/Core/Log.h"
#include "Platform/Fonts/FontCache.h"
#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/GlProgram.h"
#include "Platform/Render/RenderLog.h"
#include "Platform/Render/WindowElementList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// What the fragment shader does with a vertex's triangle.
enum EShade : int
{
    // The fragment shader compares against these numbers as literals, so both places must change
    // together.
    ShadeSolid = 0,
    ShadeGlyph = 1,
    ShadeRoundedBox = 2,
    ShadeLine = 3,
};

// Twenty floats, 80 bytes, uploaded as they lie in memory; a new or resized field also needs its
// entry in Initialize's attribute table and its input in the vertex shader.
struct FVertex
{
    float X, Y;
    float U, V;
    float Color[4];
    float Outline[4];
    // Shade, then per shade: rounded box radius and outline width; line half thickness and hard edge.
    float Params[4];
    // Rounded box: position from the centre and half size. Line: distance across the line in y.
    float Local[4];
};

constexpr int32_t AtlasSize = 1024;

// Positions are pixels with y pointing down. At 1280×720 the point (320, 180) becomes (-0.5, 0.5)
// in clip space.
const char* VertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec4 aLocal;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec4 vParams;
out vec4 vLocal;
void main()
{
    gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vOutline = aOutline;
    vParams = aParams;
    vLocal = aLocal;
}
)";

// Output is premultiplied: blending is (1, 1 - source alpha). Built a second time with SCENE_DEPTH
// for texts standing in the world: a glyph whose place (Params.w, a depth of the world's picture)
// lies behind the picture's depth at that pixel is hidden by what stands in front of it.
const char* FragmentSource = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec4 vParams;
in vec4 vLocal;
uniform sampler2D uAtlas;
out vec4 FragColor;
vec4 Premultiplied(vec4 C, float Coverage) { return vec4(C.rgb * C.a * Coverage, C.a * Coverage); }
#ifdef SCENE_DEPTH
uniform sampler2D uSceneDepth;
uniform vec2 uTarget;
#endif
void main()
{
#ifdef SCENE_DEPTH
    if (vParams.w > 0.0 && texture(uSceneDepth, gl_FragCoord.xy / uTarget).r < vParams.w)
    {
        discard;
    }
#endif
    int Shade = int(vParams.x + 0.5);
    if (Shade == 1)
    {
        FragColor = Premultiplied(vColor, texture(uAtlas, vUv).r);
    }
    else if (Shade == 2)
    {
        vec2 Half = vLocal.zw;
        float Radius = min(vParams.y, min(Half.x, Half.y));
        vec2 Q = abs(vLocal.xy) - Half + vec2(Radius);
        float Distance = length(max(Q, 0.0)) + min(max(Q.x, Q.y), 0.0) - Radius;
        float Coverage = clamp(0.5 - Distance, 0.0, 1.0);
        float Inner = clamp(0.5 - (Distance + vParams.z), 0.0, 1.0);
        vec4 Fill = Premultiplied(vColor, 1.0);
        vec4 Edge = Premultiplied(vOutline, 1.0);
        FragColor = (vParams.z > 0.0 ? mix(Edge, Fill, Inner) : Fill) * Coverage;
    }
    else if (Shade == 3)
    {
        float Across = abs(vLocal.y);
        float Coverage = vParams.z > 0.5 ? (Across <= vParams.y ? 1.0 : 0.0) : clamp(vParams.y + 0.5 - Across, 0.0, 1.0);
        FragColor = Premultiplied(vColor, Coverage);
    }
    else
    {
        FragColor = Premultiplied(vColor, 1.0);
    }
}
)";

// Colours are encoded to sRGB before they reach the shader, so blending works on encoded values.
// Alpha is not multiplied in here; the shader does that.
void ToSrgb(const FLinearColor& Color, float Out[4])
{
    const FColor C = Color.ToFColorSRGB();
    Out[0] = C.R / 255.0f;
    Out[1] = C.G / 255.0f;
    Out[2] = C.B / 255.0f;
    Out[3] = C.A / 255.0f;
}
} // namespace

struct FVlGlRenderer::FState
{
    FVlGlProgram Program;
    FVlGlProgram OverSceneProgram;
    GLuint Vao = 0;
    GLuint Vbo = 0;
    GLuint Atlas = 0;
    int32_t Width = 1;
    int32_t Height = 1;

    // Vertices waiting to be drawn; they all belong under BatchClip, which is why the clip may
    // change only after a flush.
    std::vector<FVertex> Vertices;
    FSlateRect BatchClip;

    // Shelf packing of the glyph atlas; emptied when full.
    struct FAtlasSlot
    {
        float U0, V0, U1, V1;
    };
    // Glyphs already in the texture. Pointers to the slots survive later insertions but not the
    // clear that empties a full atlas.
    std::unordered_map<uint64_t, FAtlasSlot> Slots;
    // The next free texel on the current shelf, and the tallest glyph on it so far. Packing starts
    // at 1 to leave an empty border.
    int32_t ShelfX = 1;
    int32_t ShelfY = 1;
    int32_t ShelfHeight = 0;

    void Flush();
    void SetClip(const FSlateRect& Clip);
    void Quad(float X0, float Y0, float X1, float Y1, const FVertex& Template, float U0 = 0, float V0 = 0, float U1 = 0,
              float V1 = 0);
    void AddBox(const FSlateDrawElement& Element);
    void AddLines(const FSlateDrawElement& Element);
    void AddText(const FSlateDrawElement& Element);
    const FAtlasSlot* PlaceGlyph(EVlFontFace Face, uint32_t Glyph, float PixelSize, const FVlGlyphBitmap& Bitmap);
};

void FVlGlRenderer::FState::Flush()
{
    if (Vertices.empty())
    {
        return;
    }
    // The clip is cut to the target and rounded outwards, so partly covered pixels are kept: 10.4
    // to 20.2 becomes 10 to 21.
    const float Left = std::floor(std::max(BatchClip.Left, 0.0f));
    const float Top = std::floor(std::max(BatchClip.Top, 0.0f));
    const float Right = std::ceil(std::min(BatchClip.Right, static_cast<float>(Width)));
    const float Bottom = std::ceil(std::min(BatchClip.Bottom, static_cast<float>(Height)));
    if (Right > Left && Bottom > Top)
    {
        // GL's scissor box counts rows from the bottom.
        glScissor(static_cast<GLint>(Left), static_cast<GLint>(static_cast<float>(Height) - Bottom),
                  static_cast<GLsizei>(Right - Left), static_cast<GLsizei>(Bottom - Top));
        glBindBuffer(GL_ARRAY_BUFFER, Vbo);
        // Fresh storage for each batch lets the driver keep the previous data for draws still
        // running. The buffer's name stays the same, so the vertex array's pointers remain valid.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Vertices.size() * sizeof(FVertex)), Vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(Vertices.size()));
    }
    // Also reached when the clip lies outside the target: those vertices are dropped undrawn
    // instead of leaking into the next batch.
    Vertices.clear();
}

void FVlGlRenderer::FState::SetClip(const FSlateRect& Clip)
{
    // Neighbouring elements with equal clips stay in one draw call; GL draws its triangles in
    // order, so overlaps still come out right.
    if (!(Clip == BatchClip))
    {
        Flush();
        BatchClip = Clip;
    }
}

void FVlGlRenderer::FState::Quad(float X0, float Y0, float X1, float Y1, const FVertex& Template, float U0, float V0,
                                 float U1, float V1)
{
    // Corners run from top left through top right and bottom right to bottom left; the triangles 0
    // 1 2 and 0 2 3 share the diagonal.
    FVertex Corners[4] = {Template, Template, Template, Template};
    const float Xs[4] = {X0, X1, X1, X0};
    const float Ys[4] = {Y0, Y0, Y1, Y1};
    const float Us[4] = {U0, U1, U1, U0};
    const float Vs[4] = {V0, V0, V1, V1};
    for (int I = 0; I < 4; ++I)
    {
        Corners[I].X = Xs[I];
        Corners[I].Y = Ys[I];
        Corners[I].U = Us[I];
        Corners[I].V = Vs[I];
    }
    // Rounded boxes carry their position from the centre per corner.
    if (static_cast<int>(Template.Params[0]) == ShadeRoundedBox)
    {
        // The template brings the box's centre in these two places, and each corner replaces it
        // with its own offset from that centre. Interpolation then gives every pixel its position
        // within the box.
        const float CX = Template.Local[0];
        const float CY = Template.Local[1];
        for (FVertex& Corner : Corners)
        {
            Corner.Local[0] = Corner.X - CX;
            Corner.Local[1] = Corner.Y - CY;
        }
    }
    for (const int I : {0, 1, 2, 0, 2, 3})
    {
        Vertices.push_back(Corners[I]);
    }
}

void FVlGlRenderer::FState::AddBox(const FSlateDrawElement& Element)
{
    FVertex Template{};
    ToSrgb(Element.Color, Template.Color);
    const FSlateRect& R = Element.Rect;
    if (!Element.IsRoundedBox())
    {
        Template.Params[0] = ShadeSolid;
        Quad(R.Left, R.Top, R.Right, R.Bottom, Template);
        return;
    }
    ToSrgb(Element.Brush.OutlineSettings.Color, Template.Outline);
    Template.Params[0] = ShadeRoundedBox;
    // The shader further limits the radius to the smaller half size, so an oversized radius gives
    // a pill shape.
    Template.Params[1] = std::max(Element.Brush.OutlineSettings.CornerRadius, 0.0f);
    // The outline lies inside the box's edge. With width 2, a pixel 1 inside the edge gets the
    // outline colour and one 3 inside gets the fill. Width 0 means fill only.
    Template.Params[2] = std::max(Element.Brush.OutlineSettings.Width, 0.0f);
    Template.Local[0] = (R.Left + R.Right) * 0.5f;
    Template.Local[1] = (R.Top + R.Bottom) * 0.5f;
    // The half size leaves out the margin added below: a 100×40 box has half size (50, 20), while
    // its quad's corners lie at offsets of (51, 21).
    Template.Local[2] = R.GetWidth() * 0.5f;
    Template.Local[3] = R.GetHeight() * 0.5f;
    // One pixel of margin lets the edge fade out instead of stopping at half coverage.
    Quad(R.Left - 1.0f, R.Top - 1.0f, R.Right + 1.0f, R.Bottom + 1.0f, Template);
}

void FVlGlRenderer::FState::AddLines(const FSlateDrawElement& Element)
{
    FVertex Template{};
    ToSrgb(Element.Color, Template.Color);
    const float Half = std::max(Element.Thickness, 0.0f) * 0.5f;
    // A smooth edge needs room beyond the line. Thickness 2 gives Half 1 and Reach 2; coverage is
    // full up to 0.5 from the centre line and reaches zero at 1.5.
    const float Reach = Half + (Element.bAntialias ? 1.0f : 0.0f);
    Template.Params[0] = ShadeLine;
    Template.Params[1] = Half;
    Template.Params[2] = Element.bAntialias ? 0.0f : 1.0f;

    // Repeated points would give a segment without a direction.
    std::vector<std::pair<float, float>> Points;
    for (const FVector2D& P : Element.Points)
    {
        const std::pair<float, float> Point{static_cast<float>(P.X), static_cast<float>(P.Y)};
        if (Points.empty() || Points.back() != Point)
        {
            Points.push_back(Point);
        }
    }
    // A single point, or several equal ones, has no direction and draws nothing.
    if (Points.size() < 2)
    {
        return;
    }
    const size_t Count = Points.size();
    // A line counts as closed when its ends nearly coincide. A square is then five points, the
    // last on the first, with four segments.
    const bool bClosed = Count > 2 && std::hypot(Points.front().first - Points.back().first,
                                                 Points.front().second - Points.back().second) < 1e-3f;
    std::vector<std::pair<float, float>> Normals(Count - 1);
    for (size_t I = 0; I + 1 < Count; ++I)
    {
        const float DX = Points[I + 1].first - Points[I].first;
        const float DY = Points[I + 1].second - Points[I].second;
        const float Length = std::hypot(DX, DY);
        // The direction turned by a quarter: a segment (3, 4) of length 5 has the normal (-0.8,
        // 0.6). Dropping repeated points above keeps Length from being zero.
        Normals[I] = {-DY / Length, DX / Length};
    }
    // Segments meet at mitred corners, so a translucent polyline does not darken where they join.
    // A miter is at most four times the half thickness long; sharper turns are cut short.
    std::vector<std::pair<float, float>> Offsets(Count);
    for (size_t J = 0; J < Count; ++J)
    {
        const bool bEnd = J == 0 || J + 1 == Count;
        // The ends of an open line are cut off square, along the normal of their only segment.
        if (bEnd && !bClosed)
        {
            Offsets[J] = Normals[J == 0 ? 0 : Count - 2];
            continue;
        }
        // In a closed line the first and the last point both take the last and the first segment's
        // normals, so they get the same offset and the seam closes.
        const std::pair<float, float> Prev = Normals[J == 0 ? Count - 2 : J - 1];
        const std::pair<float, float> Next = Normals[J + 1 == Count ? 0 : J];
        float MX = Prev.first + Next.first;
        float MY = Prev.second + Next.second;
        const float Length = std::hypot(MX, MY);
        // Opposite normals cancel out, leaving no direction to scale.
        if (Length < 1e-4f)
        {
            Offsets[J] = Next; // the line turns straight back
            continue;
        }
        MX /= Length;
        MY /= Length;
        // The dot product is the cosine of half the turn. A right-angle corner has 0.707, so its
        // offset grows to 1.414 and the sides keep their full width; the floor of 0.25 is what
        // limits sharp turns.
        const float Scale = 1.0f / std::max(MX * Next.first + MY * Next.second, 0.25f);
        Offsets[J] = {MX * Scale, MY * Scale};
    }
    for (size_t I = 0; I + 1 < Count; ++I)
    {
        // Neighbouring segments use the same offset at their common point, so their quads share an
        // edge without overlapping.
        FVertex Corners[4] = {Template, Template, Template, Template};
        const size_t Ends[4] = {I, I + 1, I + 1, I};
        const float Sides[4] = {1.0f, 1.0f, -1.0f, -1.0f};
        for (int C = 0; C < 4; ++C)
        {
            const size_t At = Ends[C];
            Corners[C].X = Points[At].first + Offsets[At].first * Reach * Sides[C];
            Corners[C].Y = Points[At].second + Offsets[At].second * Reach * Sides[C];
            // Runs from +Reach to -Reach across the quad, giving the shader each pixel's signed
            // distance from the centre line.
            Corners[C].Local[1] = Reach * Sides[C];
        }
        for (const int C : {0, 1, 2, 0, 2, 3})
        {
            Vertices.push_back(Corners[C]);
        }
    }
}

// Finds the glyph in the atlas or uploads it, and returns null when it can never fit. The pointer
// holds until a later call empties the atlas, so use it before placing another glyph.
const FVlGlRenderer::FState::FAtlasSlot* FVlGlRenderer::FState::PlaceGlyph(EVlFontFace Face, uint32_t Glyph,
                                                                           float PixelSize,
                                                                           const FVlGlyphBitmap& Bitmap)
{
    // The face sits in the top byte, the size in 64ths of a pixel in the next 24 bits and the
    // glyph index in the low 32. A size of 12.5 is stored as 800.
    const uint64_t Key = (static_cast<uint64_t>(Face) << 56) |
                         (static_cast<uint64_t>(std::lround(PixelSize * 64.0f) & 0xFFFFFF) << 32) | Glyph;
    const auto Found = Slots.find(Key);
    if (Found != Slots.end())
    {
        return &Found->second;
    }
    // Checked before any packing, because even an emptied atlas has no room for such a glyph once
    // its borders are counted.
    if (Bitmap.Width + 2 > AtlasSize || Bitmap.Height + 2 > AtlasSize)
    {
        return nullptr;
    }
    // A glyph 30 wide at ShelfX 1000 would need 1031 texels, so it opens a new shelf below the
    // tallest glyph of this one.
    if (ShelfX + Bitmap.Width + 1 > AtlasSize)
    {
        ShelfX = 1;
        ShelfY += ShelfHeight + 1;
        ShelfHeight = 0;
    }
    if (ShelfY + Bitmap.Height + 1 > AtlasSize)
    {
        // Full: what is queued still samples the old glyphs, so draw it before starting over.
        Flush();
        // The texture itself is not wiped; without their slots the old glyphs are just space to
        // overwrite.
        Slots.clear();
        ShelfX = 1;
        ShelfY = 1;
        ShelfHeight = 0;
    }
    glBindTexture(GL_TEXTURE_2D, Atlas);
    glTexSubImage2D(GL_TEXTURE_2D, 0, ShelfX, ShelfY, Bitmap.Width, Bitmap.Height, GL_RED, GL_UNSIGNED_BYTE,
                    Bitmap.Coverage.data());
    const float Inv = 1.0f / static_cast<float>(AtlasSize);
    const FAtlasSlot Slot{ShelfX * Inv, ShelfY * Inv, (ShelfX + Bitmap.Width) * Inv, (ShelfY + Bitmap.Height) * Inv};
    // The extra texel keeps neighbouring glyphs apart.
    ShelfX += Bitmap.Width + 1;
    ShelfHeight = std::max(ShelfHeight, Bitmap.Height);
    return &Slots.emplace(Key, Slot).first->second;
}

void FVlGlRenderer::FState::AddText(const FSlateDrawElement& Element)
{
    FVlFontCache& Fonts = FVlFontCache::Get();
    const FVlTextLayout Layout = Fonts.Layout(Element.Text, Element.Font);
    FVertex Template{};
    ToSrgb(Element.Color, Template.Color);
    Template.Params[0] = ShadeGlyph;
    // Only the program built with SCENE_DEPTH reads this, and there a value of 0 or less switches
    // the depth comparison off.
    Template.Params[3] = Element.SceneDepth;
    for (const FVlPlacedGlyph& Placed : Layout.Glyphs)
    {
        const FVlGlyphBitmap& Bitmap = Fonts.GetGlyphBitmap(Placed.Face, Placed.GlyphIndex, Layout.PixelSize);
        // Glyphs without pixels need no quad; the position of the following glyphs comes from the
        // layout.
        if (Bitmap.Width == 0 || Bitmap.Height == 0)
        {
            continue;
        }
        // This may flush the batch and restart the atlas, so the glyph's own quad is added only
        // afterwards. Queued earlier, it would be drawn with texture coordinates whose contents
        // are not there yet.
        const FAtlasSlot* Slot = PlaceGlyph(Placed.Face, Placed.GlyphIndex, Layout.PixelSize, Bitmap);
        if (!Slot)
        {
            continue;
        }
        // Whole-pixel positions make each atlas texel cover exactly one screen pixel under nearest
        // filtering. A left edge of 10.3 plus 4.4 rounds to 15, and a bearing of 1 puts the quad
        // at 16.
        const float X0 = std::round(Element.Rect.Left + Placed.X) + static_cast<float>(Bitmap.BearingX);
        const float Y0 = std::round(Element.Rect.Top + Placed.BaselineY) - static_cast<float>(Bitmap.BearingY);
        Quad(X0, Y0, X0 + static_cast<float>(Bitmap.Width), Y0 + static_cast<float>(Bitmap.Height), Template, Slot->U0,
             Slot->V0, Slot->U1, Slot->V1);
    }
}

FVlGlRenderer::FVlGlRenderer() = default;

FVlGlRenderer::~FVlGlRenderer() = default;

bool FVlGlRenderer::IsInitialized() const
{
    return State != nullptr;
}

bool FVlGlRenderer::Initialize()
{
    // A repeated call keeps the existing objects and succeeds.
    if (State)
    {
        return true;
    }
    auto NewState = std::make_unique<FState>();
    // The version line has to come before everything else in a shader, so it is joined on here,
    // with the SCENE_DEPTH define following it in the second build.
    if (!NewState->Program.Build("interface", VertexSource, (std::string("#version 330 core\n") + FragmentSource).c_str()) ||
        !NewState->OverSceneProgram.Build("interface over the world", VertexSource,
                                          (std::string("#version 330 core\n#define SCENE_DEPTH 1\n") + FragmentSource).c_str()))
    {
        // Needed when only the second build failed, since dropping the state does not free GL
        // objects; a failed Build has already cleaned up its own.
        NewState->Program.Destroy();
        return false;
    }
    // Sampler units are stored in the program, so setting them once is enough.
    NewState->Program.SetInt("uAtlas", 0);
    NewState->OverSceneProgram.SetInt("uAtlas", 0);
    NewState->OverSceneProgram.SetInt("uSceneDepth", 1);

    glGenVertexArrays(1, &NewState->Vao);
    glGenBuffers(1, &NewState->Vbo);
    // The vertex array remembers the buffer bound at each attribute call below, so DrawElements
    // only has to bind the array.
    glBindVertexArray(NewState->Vao);
    glBindBuffer(GL_ARRAY_BUFFER, NewState->Vbo);
    const GLsizei Stride = sizeof(FVertex);
    const struct
    {
        GLint Size;
        size_t Offset;
    } Attributes[] = {{2, offsetof(FVertex, X)},       {2, offsetof(FVertex, U)},      {4, offsetof(FVertex, Color)},
                      {4, offsetof(FVertex, Outline)}, {4, offsetof(FVertex, Params)}, {4, offsetof(FVertex, Local)}};
    for (GLuint I = 0; I < 6; ++I)
    {
        glEnableVertexAttribArray(I);
        glVertexAttribPointer(I, Attributes[I].Size, GL_FLOAT, GL_FALSE, Stride,
                              reinterpret_cast<const void*>(Attributes[I].Offset));
    }

    glGenTextures(1, &NewState->Atlas);
    glBindTexture(GL_TEXTURE_2D, NewState->Atlas);
    // Glyph rows are packed one byte per texel. With GL's default alignment of 4, a bitmap 13 wide
    // would be read as if its rows were 16 bytes long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::vector<uint8_t> Empty(static_cast<size_t>(AtlasSize) * AtlasSize, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, AtlasSize, AtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, Empty.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // GL holds an error until it is asked for, so one check covers all the calls above.
    if (glGetError() != GL_NO_ERROR)
    {
        UE_LOG(LogRender, Error, "Render: the context refused the renderer's buffers");
        // Shutdown works on State, so the half-built objects are handed over first to be freed
        // there.
        State = std::move(NewState);
        Shutdown();
        return false;
    }
    State = std::move(NewState);
    return true;
}

void FVlGlRenderer::Shutdown()
{
    if (!State)
    {
        return;
    }
    glDeleteTextures(1, &State->Atlas);
    glDeleteBuffers(1, &State->Vbo);
    glDeleteVertexArrays(1, &State->Vao);
    State->Program.Destroy();
    State->OverSceneProgram.Destroy();
    State.reset();
}

void FVlGlRenderer::BeginFrame(int32_t Width, int32_t Height, const FLinearColor& ClearColor)
{
    if (!State)
    {
        return;
    }
    // Has to come before the clear: it turns the scissor test off, which would otherwise confine
    // glClear to an old clip rectangle.
    BeginOver(Width, Height);
    float Clear[4];
    ToSrgb(ClearColor, Clear);
    glClearColor(Clear[0], Clear[1], Clear[2], Clear[3]);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Sets the size without clearing, for an interface drawn on top of an existing picture. The
// framebuffer is whichever one the caller has bound.
void FVlGlRenderer::BeginOver(int32_t Width, int32_t Height)
{
    if (!State)
    {
        return;
    }
    // At least 1, because the vertex shader divides by the size.
    State->Width = std::max(Width, 1);
    State->Height = std::max(Height, 1);
    glViewport(0, 0, State->Width, State->Height);
    glDisable(GL_SCISSOR_TEST);
}

void FVlGlRenderer::DrawElements(const FSlateWindowElementList& List, uint32_t SceneDepthTexture)
{
    if (!State || List.GetElements().empty())
    {
        return;
    }
    // A depth texture of 0 selects the plain program, and then no text is hidden by the world.
    const FVlGlProgram& Program = SceneDepthTexture ? State->OverSceneProgram : State->Program;
    Program.Use();
    Program.SetVec2("uViewport", static_cast<float>(State->Width), static_cast<float>(State->Height));
    if (SceneDepthTexture)
    {
        Program.SetVec2("uTarget", static_cast<float>(State->Width), static_cast<float>(State->Height));
        glBindTextureUnit(1, SceneDepthTexture);
    }
    glBindVertexArray(State->Vao);
    // PlaceGlyph binds and uploads to the active unit during the loop, so unit 0 must stay active
    // until the last flush.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, State->Atlas);
    glEnable(GL_BLEND);
    // The shader's output already has alpha multiplied in, so the source factor is one.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    // Set directly instead of through SetClip, since no vertices are waiting here.
    State->BatchClip = FSlateRect(0.0f, 0.0f, static_cast<float>(State->Width), static_cast<float>(State->Height));
    for (const FSlateDrawElement* Element : List.GetElementsInDrawOrder())
    {
        if (Element->ClipRect.IsEmpty())
        {
            continue;
        }
        // Comes before the element's vertices are added, so those still waiting are drawn under
        // their own clip.
        State->SetClip(Element->ClipRect);
        switch (Element->Kind)
        {
        case EVlDrawElementKind::Box:
            State->AddBox(*Element);
            break;
        case EVlDrawElementKind::Lines:
            State->AddLines(*Element);
            break;
        case EVlDrawElementKind::Text:
            State->AddText(*Element);
            break;
        }
    }
    // The last batch has no clip change after it to send it out, and it needs the scissor test
    // still on.
    State->Flush();
    glDisable(GL_SCISSOR_TEST);
}

// Copies the bound framebuffer at the size of the last begin call, with the top row first. On
// failure it returns false and leaves OutImage untouched.
bool FVlGlRenderer::ReadPixels(FVlImage& OutImage) const
{
    if (!State)
    {
        return false;
    }
    // Errors left by earlier drawing are not this read's.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    FVlImage Image;
    Image.Width = State->Width;
    Image.Height = State->Height;
    Image.Pixels.resize(static_cast<size_t>(Image.Width) * Image.Height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Image.Width, Image.Height, GL_RGBA, GL_UNSIGNED_BYTE, Image.Pixels.data());
    if (glGetError() != GL_NO_ERROR)
    {
        return false;
    }
    // GL's rows run bottom to top.
    for (int32_t Row = 0; Row < Image.Height / 2; ++Row)
    {
        // Swaps each row with its mirror from the other end. With five rows, 0 and 4 then 1 and 3
        // trade places, and the middle one stays.
        std::swap_ranges(Image.Pixels.begin() + static_cast<ptrdiff_t>(Row) * Image.Width,
                         Image.Pixels.begin() + static_cast<ptrdiff_t>(Row + 1) * Image.Width,
                         Image.Pixels.begin() + static_cast<ptrdiff_t>(Image.Height - 1 - Row) * Image.Width);
    }
    OutImage = std::move(Image);
    return true;
}

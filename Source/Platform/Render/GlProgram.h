#pragma once

// A linked GLSL program and the small helpers every pass shares: uniform setters by name and the
// full-screen triangle (three vertices made in the vertex shader, no buffers). Needs a current
// context; the program belongs to the context it was built in.

#include <cstdint>

class FVlGlProgram
{
public:
    FVlGlProgram() = default;
    ~FVlGlProgram() = default;

    // False (logged with Name and the compiler's words) when a stage does not compile or link.
    bool Build(const char* Name, const char* VertexSource, const char* FragmentSource);
    // Frees the program; the context must be current.
    void Destroy();
    bool IsValid() const { return Program != 0; }
    void Use() const;
    uint32_t Get() const { return Program; }

    int32_t Location(const char* Uniform) const;
    void SetInt(const char* Uniform, int32_t Value) const;
    void SetFloat(const char* Uniform, float Value) const;
    void SetVec2(const char* Uniform, float X, float Y) const;
    void SetVec3(const char* Uniform, float X, float Y, float Z) const;
    void SetVec4(const char* Uniform, float X, float Y, float Z, float W) const;
    void SetMat4(const char* Uniform, const float* ColumnMajor) const;

private:
    uint32_t Program = 0;
};

namespace VlGl
{
// Compiles one shader stage; 0 (logged with Name) when it does not compile.
uint32_t CompileShader(const char* Name, uint32_t Kind, const char* Source);

// Vertex stage of a full-screen triangle: writes vUv (0..1 over the target) and puts the
// triangle at depth Depth (uniform uDepth, default 0 is mid-range; passes that must only touch
// cleared depth draw at 1).
extern const char* const FullScreenVertex;
// Draws the full-screen triangle with the current program (an empty vertex array is bound).
void DrawFullScreen();
// The whole target as Columns × Rows cells of two triangles each, for a pass that works some of its
// values out per vertex: the vertex stage makes the cells from gl_VertexID (6 per cell, row by row).
void DrawFullScreenGrid(int32_t Columns, int32_t Rows);
// Frees the shared empty vertex array; the context must be current.
void ReleaseShared();
} // namespace VlGl

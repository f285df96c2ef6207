/*
 * Builds GLSL programs, sets their uniforms and draws full-screen geometry that has no vertex
 * buffers. Build sends both sources through CompileShader and links the results, keeping a program
 * only when every step succeeds. The setters find a uniform by name and write straight into the
 * program object, so they work whether or not Use was called. The two full-screen draws share one
 * vertex array, created on first need and kept until ReleaseShared.
 */
#include "Platform/Render/GlProgram.h"

#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/RenderLog.h"

namespace
{
// The core profile refuses to draw without a bound vertex array, even when no attribute is read.
// The name is valid only in the context that made it.
GLuint EmptyVao = 0;
} // namespace

namespace VlGl
{
uint32_t CompileShader(const char* Name, uint32_t Kind, const char* Source)
{
    const GLuint Shader = glCreateShader(Kind);
    glShaderSource(Shader, 1, &Source, nullptr);
    glCompileShader(Shader);
    GLint Ok = 0;
    glGetShaderiv(Shader, GL_COMPILE_STATUS, &Ok);
    if (!Ok)
    {
        char Info[2048] = {};
        glGetShaderInfoLog(Shader, sizeof(Info), nullptr, Info);
        UE_LOG(LogRender, Error, "Render: %s shader does not compile: %s", Name, Info);
        glDeleteShader(Shader);
        return 0;
    }
    return Shader;
}

// Vertex numbers 0, 1 and 2 give P = (0, 0), (2, 0) and (0, 2), which are clip positions (-1, -1),
// (3, -1) and (-1, 3). The part inside the target has vUv from 0 to 1; the rest is clipped away.
const char* const FullScreenVertex = R"(#version 450 core
uniform float uDepth;
out vec2 vUv;
void main()
{
    vec2 P = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = P;
    gl_Position = vec4(P * 2.0 - 1.0, uDepth, 1.0);
}
)";

void DrawFullScreen()
{
    if (!EmptyVao)
    {
        glGenVertexArrays(1, &EmptyVao);
    }
    glBindVertexArray(EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void DrawFullScreenGrid(int32_t Columns, int32_t Rows)
{
    if (!EmptyVao)
    {
        glGenVertexArrays(1, &EmptyVao);
    }
    glBindVertexArray(EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, Columns * Rows * 6);
}

void ReleaseShared()
{
    if (EmptyVao)
    {
        glDeleteVertexArrays(1, &EmptyVao);
        // Zero makes the next full-screen draw create a new array.
        EmptyVao = 0;
    }
}
} // namespace VlGl

bool FVlGlProgram::Build(const char* Name, const char* VertexSource, const char* FragmentSource)
{
    // The old program goes first, so a failed rebuild leaves none at all.
    Destroy();
    const GLuint Vertex = VlGl::CompileShader(Name, GL_VERTEX_SHADER, VertexSource);
    const GLuint Fragment = VlGl::CompileShader(Name, GL_FRAGMENT_SHADER, FragmentSource);
    if (!Vertex || !Fragment)
    {
        // Both stages were compiled before the check, so both errors get logged. GL ignores a
        // delete of 0, so it does not matter which one failed.
        glDeleteShader(Vertex);
        glDeleteShader(Fragment);
        return false;
    }
    Program = glCreateProgram();
    glAttachShader(Program, Vertex);
    glAttachShader(Program, Fragment);
    glLinkProgram(Program);
    // An attached shader is only marked here; GL frees it together with the program.
    glDeleteShader(Vertex);
    glDeleteShader(Fragment);
    GLint Ok = 0;
    glGetProgramiv(Program, GL_LINK_STATUS, &Ok);
    if (!Ok)
    {
        char Info[2048] = {};
        glGetProgramInfoLog(Program, sizeof(Info), nullptr, Info);
        UE_LOG(LogRender, Error, "Render: %s program does not link: %s", Name, Info);
        Destroy();
        return false;
    }
    return true;
}

void FVlGlProgram::Destroy()
{
    if (Program)
    {
        glDeleteProgram(Program);
        Program = 0;
    }
}

void FVlGlProgram::Use() const
{
    glUseProgram(Program);
}

int32_t FVlGlProgram::Location(const char* Uniform) const
{
    // GL answers -1 for a name that is not an active uniform, and the setters' calls silently
    // ignore -1.
    return glGetUniformLocation(Program, Uniform);
}

void FVlGlProgram::SetInt(const char* Uniform, int32_t Value) const
{
    glProgramUniform1i(Program, Location(Uniform), Value);
}

void FVlGlProgram::SetFloat(const char* Uniform, float Value) const
{
    glProgramUniform1f(Program, Location(Uniform), Value);
}

void FVlGlProgram::SetVec2(const char* Uniform, float X, float Y) const
{
    glProgramUniform2f(Program, Location(Uniform), X, Y);
}

void FVlGlProgram::SetVec3(const char* Uniform, float X, float Y, float Z) const
{
    glProgramUniform3f(Program, Location(Uniform), X, Y, Z);
}

void FVlGlProgram::SetVec4(const char* Uniform, float X, float Y, float Z, float W) const
{
    glProgramUniform4f(Program, Location(Uniform), X, Y, Z, W);
}

void FVlGlProgram::SetMat4(const char* Uniform, const float* ColumnMajor) const
{
    glProgramUniformMatrix4fv(Program, Location(Uniform), 1, GL_FALSE, ColumnMajor);
}

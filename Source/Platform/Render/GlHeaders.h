#pragma once

// OpenGL 4.5 core declarations. The entry points come from glvnd's libOpenGL, which dispatches to
// whichever context is current (the window's GLX one or the offscreen EGL one), so no loader is
// needed.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

// The OpenGL back buffer: one off-screen context per run that renders the
// meshes of transformed pictures when the accelerated-graphics preference is
// 2. The context is tried once: after a failure every later attempt answers
// 0 without trying. A framebuffer of the frame's size receives the drawing;
// it is kept while frames keep their size. Row 0 of the framebuffer holds the
// frame's top row, so the pixels read back top-down.
//
// User-interface thread only; a QGuiApplication must exist.
#pragma once

#include <cstdint>

#include "draw/port/immediate_mode/device_rect.h"
#include "draw/pictures/mesh/picture_mesh_drawing.h"

namespace trellion {

// Made with the main frame and on demand when OpenGL is chosen: 1 when
// OpenGL is ready.
int CreateGLBackBuffer();
// The first call makes the context (state −1 while trying and after a
// failure, 1 when ready: OpenGL 1.2 or later with framebuffer objects and
// the fixed-function calls); later calls only report.
int InitGLContext();

// Makes the context current and the framebuffer ready for `rect` (view
// pixels); 1 when it is complete. The frame is not cleared.
int BeginGLBackBufferFrame(const DeviceRect& rect);
// The frame's w × h pixels as top-down rows of bytes B, G, R, A.
void ReadGLBackBuffer(int width, int height, std::uint8_t* pixels);
// Clears the frame and draws the mesh's strips into it, shaded between
// neighbouring cells' colours.
void drawPictureMeshGL(const PictureMesh& mesh);

DeviceRect glFrameRect();
int glFrameWidth();
int glFrameHeight();
int glFrameRowBytes();
int glFrameBytes();

void DeleteGLFramebuffer();
// Deletes the framebuffer and the context. Called when the main frame is
// destroyed.
void ReleaseGLBackBuffer();
void glMakeNoContextCurrent();
bool glHasContext();
// Whether a context of this buffer is current on this thread.
bool glContextIsCurrent();

// For tests: how many framebuffers have been made this run, a context that
// cannot be made, and forgetting that the context was tried.
int glFramebuffersMade();
void forceGLContextFailure(bool fail);
void forgetGLAttempt();

}  // namespace trellion

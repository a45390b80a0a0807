// The two back buffers as renderers of picture meshes: the main frame makes
// them when it is created and releases them when it is destroyed; in
// between, the mesh drawer renders through the one the accelerated-graphics
// preference names. The buffers serve the thread that made them; on any
// other thread (a band drawn on a worker) their frames do not begin and the
// cells are filled on the port.
#pragma once

namespace trellion {

struct PictureMesh;

// Makes the OpenGL back buffer and the software back buffer and installs
// their renderers (a buffer that cannot be made is not installed).
void createBackBuffers();
// Uninstalls the renderers and releases both buffers.
void releaseBackBuffers();

// Installs the renderers of both buffers on their own, for tests that made
// the buffers themselves.
void installBackBufferRenderers();

}  // namespace trellion

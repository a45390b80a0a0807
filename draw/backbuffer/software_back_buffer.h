// The software back buffer: one device per run that renders the meshes of
// transformed pictures off screen when the accelerated-graphics preference
// is 1. The device and its read-back surface grow with a margin of 32 pixels
// and never shrink; the vertex buffer never shrinks; a lost device fails
// frames until it reports that it can be reset, and is then made again at
// the next frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/port/immediate_mode/device_rect.h"
#include "draw/backbuffer/software_device.h"

namespace trellion {

// Made with the main frame: 1 when the buffer exists and its device factory
// could be made.
int createD3dWindow();
// 1 when the device factory exists; only the first call tries (state −1
// while trying and after a failure, 1 once made).
int createDirect3D();
// 1 when the buffer exists and its factory was made: the accelerated-graphics
// list offers the software buffer only then.
int d3dAvailable();

// Makes or grows the device for a frame of w × h; 1 when it can draw.
int prepareD3dDevice(int width, int height);
// Prepares a frame of `rect` on a target of width × height with room for
// vertexCount vertices; 1 when a frame can be drawn.
int BeginD3dBackBufferFrame(int width, int vertexCount, int height, const DeviceRect& rect);
// The whole read-back surface after copying the render target into it:
// top-down A8R8G8B8 rows; 1 when readable. The caller unlocks it with
// unlockD3dBackBuffer.
int ReadD3dBackBuffer(const std::uint32_t** pixels, int* width, int* height, int* pitch);
void unlockD3dBackBuffer();

SoftwareDevice* d3dDevice();
SoftwareVertexBuffer* d3dVertexBuffer();
std::size_t d3dVertexBufferSize();
DeviceRect d3dFrameRect();
DeviceRect d3dViewportRect();
int d3dDeviceWidth();
int d3dDeviceHeight();
// How many devices have been made this run.
int d3dDevicesMade();

// Releases the read-back surface, the vertex buffer and the device.
void releaseDirect3D();
// releaseDirect3D, then the factory and the buffer itself. Called when the
// main frame is destroyed.
void releaseD3dBackBuffer();
// Forgets that the factory was tried, so that a test can try again.
void forgetD3dAttempt();

}  // namespace trellion

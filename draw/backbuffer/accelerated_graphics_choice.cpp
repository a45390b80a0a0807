/*
 * Settles which back buffer draws picture meshes, falling back when the wanted one cannot be had.
 * The fallbacks run in order, so a Direct3D choice turned into OpenGL still goes through the
 * OpenGL test.
 */
#include "draw/backbuffer/accelerated_graphics_choice.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "core/result_codes.h"
#include "model/sketch/preferences.h"

#include "draw/backbuffer/back_buffer_renderers.h"
#include "draw/backbuffer/gl_back_buffer.h"
#include "draw/pictures/mesh/picture_mesh_drawing.h"
#include "draw/backbuffer/software_back_buffer.h"

namespace trellion {

std::vector<int> acceleratedGraphicsEntries() {
    std::vector<int> entries{0};
    if (d3dAvailable() == 1) {
        entries.push_back(kPictureBackEndDirect3D);
    }
    entries.push_back(kPictureBackEndOpenGL);
    return entries;
}

AcceleratedGraphicsChoice chooseAcceleratedGraphics(int value) {
    AcceleratedGraphicsChoice choice{value, 0};
    if (choice.value == kPictureBackEndDirect3D && d3dAvailable() != 1) {
        choice.value = kPictureBackEndOpenGL;
    }
    if (choice.value == kPictureBackEndOpenGL && CreateGLBackBuffer() != 1) {
        const std::vector<int> entries = acceleratedGraphicsEntries();
        // OpenGL is the last entry and 0 the first, so the entry before the last exists: {0, 1, 2}
        // gives 1, {0, 2} gives 0.
        choice.value = entries[entries.size() - 2];
        choice.alert = kResultNoAcceleratedGraphics;
    }
    if (choice.value != kPictureBackEndDirect3D && choice.value != kPictureBackEndOpenGL) {
        choice.value = 0;
    }
    globalPreferences().pictureBackEnd = choice.value;
    // Comes after the OpenGL buffer is made, because installing looks at whether its context
    // exists.
    installBackBufferRenderers();
    return choice;
}

}  // namespace trellion

// The picture chunk of documents: a chunk record of tag 8002 whose body is
// one DIB block, written and read through the throwing byte streams. These
// are the boundary where those exceptions stop: callers get result codes.
#pragma once

#include <cstdint>

#include "core/memory/global_memory.h"
#include "core/streams/stream.h"

namespace trellion {

// Writes the whole chunk. On any failure the stream goes back to where the
// chunk began and the result is 101.
VqdErrTag writePictureChunk(StreamRef ref, GlobalHandle dib);

// Reads the body of a picture chunk whose header has just been read (stored
// length `length`), leaving the stream after the chunk and its pad byte.
// *dib is the picture, or null when the block holds none the reader knows.
// A failure gives the stream's code (25 for a body that ends too soon) or 100.
VqdErrTag readPictureChunkBody(StreamRef ref, std::uint32_t length, GlobalHandle* dib);

}  // namespace trellion

// A picture's stored records: its kind data (four sizes), its placement
// (free pictures only) and, after its other records, its image: a reference
// into the document's picture table, the encoded image, or in older formats
// a DIB block.
#pragma once

#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "model/objects/storage/kind_write_hook.h"

namespace trellion {

struct GObj;
struct RecordTransfer;
struct StreamFormatInfo;

// 16 bytes: display width, display height, image width, image height as
// signed 32-bit. A size outside 0..32767 is damage (40) in every format.
int streamPictureKindData(RecordTransfer& transfer, GObj* picture);
// 48 bytes of placement; the older 8-byte bounds box for older readers.
int streamPictureGeometry(RecordTransfer& transfer, GObj* picture);
// Phase 1 writes the image record of a free or point-placed picture.
VqdErrTag pictureWriteHook(GObj* picture, KindWriteCall& call);
// Reads the image record (8000 to 8004) at the position into the picture.
VqdErrTag readPictureImageRecord(GObj* picture, StreamRef ref, const StreamFormatInfo& info);

}  // namespace trellion

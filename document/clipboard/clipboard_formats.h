// The picture formats a copy places beside the sketch data, under their own
// names, and what a look at the clipboard tells the Edit commands. The
// standard formats keep their usual MIME types: the enhanced metafile as
// "image/x-emf", the device-independent bitmap as "image/bmp" (a BMP file,
// with Qt's own image data beside it for every other reader).
#pragma once

#include <cstdint>
#include <optional>

class QMimeData;

namespace trellion {

inline constexpr char kPngImageFormatName[] = "VQD500PNGImageFormat";
inline constexpr char kPictureGenusFormatName[] = "VQD500PictureGenusFormat";
inline constexpr char kDrawingGenusFormatName[] = "VQD500DrawingGenusFormat";
inline constexpr char kMetafileMimeType[] = "image/x-emf";
inline constexpr char kDibMimeType[] = "image/bmp";
// The whole document a copy was made in, as its file holds it, under the
// document type the desktop knows the program's files by.
inline constexpr char kDocumentMimeType[] = "application/x-trellion-document";

// The stored ids of the two picture genera the markers carry.
inline constexpr std::uint16_t kImportedPictureGenusFileId = 78;
inline constexpr std::uint16_t kDrawingGenusFileId = 98;

// The genus a picture on the clipboard belongs to: 98 when the drawing
// marker is there (also beside the other marker), else 78 when the picture
// marker is, else none.
std::optional<std::uint16_t> clipboardPictureKind(const QMimeData& data);

// The three bytes of a genus marker: the id little-endian, then a zero byte.
void placePictureGenusMarker(QMimeData& data, std::uint16_t genusFileId);

}  // namespace trellion

// Images handed to the program from outside, dropped on a view or pasted:
// image files and internet shortcuts to them in a file list, PNG bytes in
// the program's own format or as image/png, images in the platform's
// bitmap form, and metafiles ("image/x-emf", "image/x-wmf"). Nothing is
// downloaded: a shortcut to a web address gives no image.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "document/clipboard/clipboard_formats.h"
#include "draw/pictures/images/memory_image.h"

class QMimeData;

namespace trellion {

// The program's own clipboard formats for a picture's PNG bytes and for the
// genus of a copied picture: the names a copy places them under.
inline constexpr const char* kPngImageMimeType = kPngImageFormatName;
inline constexpr const char* kPictureGenusMimeType = kPictureGenusFormatName;
inline constexpr const char* kDrawingGenusMimeType = kDrawingGenusFormatName;

// How a dropped file's name reads: not droppable, an image file, or an
// internet shortcut (".url", any case) whose base name is an image file.
enum class DropItemKind { None, ImageFile, ImageShortcut };
DropItemKind dropItemKind(const QString& fileName);

// The address of an internet shortcut: the bytes after the exact 24-byte
// prefix "[InternetShortcut]\r\nURL=" up to the first carriage return, one
// character a byte; empty without the prefix.
QString urlFromInternetShortcut(const QByteArray& bytes);
// The image a shortcut's address names: a file address is decoded as a file;
// any other gives none.
std::unique_ptr<MemoryImage> imageFromUrl(const QString& url, bool actualSize,
                                          std::uint32_t referenceDpi);

// The items of the data that would become pictures: the files that are images
// or shortcuts to images, else 1 when the data carries image bytes or pixels.
int droppableItemCount(const QMimeData* data);

// Decodes the data's images in order (files, the program's PNG format,
// image/png bytes, the platform's image, metafiles) and hands each to
// `take`; the first source that yields anything is the only one read, and `take` returning
// false stops the walk. Encoded images are scaled from their resolution to
// `referenceDpi` unless `actualSize`; platform images keep their pixel size.
// Whether any image was handed over.
using DropImageStep = std::function<bool(std::unique_ptr<MemoryImage> image)>;
bool enumerateDropImages(const QMimeData* data, bool actualSize, std::uint32_t referenceDpi,
                         const DropImageStep& take);

// Whether the data holds an image file or image bytes whose announced size
// has more pixels than a picture may have or than the image reader will
// decode: what makes the intake take no image where the user sees one.
bool dataImageTooLarge(const QMimeData* data);

// 98 when the data marks a drawing, 78 when it marks an imported picture,
// else 0.
std::int32_t clipboardPictureKind(const QMimeData* data);

// A picture for the engine's paste: the image taken over, its size, its
// pixels as 32-bit ARGB rows and the genus code it came with.
struct PastedPicture {
    std::unique_ptr<MemoryImage> image;
    int width = 0;
    int height = 0;
    QImage pixels;
    std::int32_t genus = kImportedPictureGenus;
};
// Takes the given image, or else the first image on the clipboard (at actual
// size while Alt is held) with the genus its marker names. 1 when `out` holds
// a picture; 0 (genus 78) when there is none.
int pasteFromOleClipboard(std::unique_ptr<MemoryImage> given, PastedPicture* out);

}  // namespace trellion

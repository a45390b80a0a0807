/*
 * Keeps images in a growing table of reference-counted slots, whose public index is the position
 * plus one, so that 0 can mean none. The newImageRecord functions wrap pixels in a heap record
 * that the caller owns until addImageToStore takes it; from then on retaining and releasing decide
 * how long it lives. The table must be made before images are added, and freeing it deletes every
 * stored image whatever its count.
 */
#include "draw/pictures/images/image_table.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <new>

#include "draw/pictures/images/image_decoding.h"
#include "draw/pictures/metafile/metafile_picture.h"

namespace trellion {

namespace {

struct ImageTableSlot {
    ImageRecord* image = nullptr;
    std::uint32_t hash = 0;
    std::int32_t references = 0;  // 0: the slot is free
    bool unique = false;
};

struct ImageTableState {
    bool made = false;
    std::vector<ImageTableSlot> entries;
    std::uint32_t growthStep = kImageTableFirstSlots;
};
ImageTableState state;

// Only a quick filter before the pixel comparison, since sizes can collide: 300 by 200 and 299 by
// 456 both give 77000.
std::uint32_t imageRecordHash(const ImageRecord& image) {
    return image.width * 256 + image.height;
}

bool imageRecordsEqual(const ImageRecord& a, const ImageRecord& b) {
    return a.width == b.width && a.height == b.height && a.memoryImage != nullptr &&
           b.memoryImage != nullptr && sameMemoryImagePixels(*a.memoryImage, *b.memoryImage);
}

// Gives null for a free slot as well as for a bad index. The pointer is into the vector, so it
// must not be kept across an add, which may move the slots.
ImageTableSlot* slotAt(int index) {
    if (index < 1 || static_cast<std::size_t>(index) > state.entries.size()) {
        return nullptr;
    }
    ImageTableSlot& slot = state.entries[static_cast<std::size_t>(index - 1)];
    return slot.references > 0 ? &slot : nullptr;
}

}  // namespace

// The two kinds treat the given size differently: a metafile is rendered to it, while any other
// image must already have it or is refused.
ImageRecord* newImageRecordFromData(std::uint32_t width, std::uint32_t height,
                                    std::vector<std::uint8_t> data) {
    // A metafile is played at the size it was shown at.
    if (metafileKindOf(data.data(), data.size()) != MetafileKind::None) {
        const std::optional<Metafile> metafile = readMetafile(data.data(), data.size());
        if (!metafile.has_value() || width > INT32_MAX || height > INT32_MAX) {
            return nullptr;
        }
        return newImageRecord(memoryImageFromEmfSized(*metafile, static_cast<int>(width),
                                                      static_cast<int>(height)));
    }
    ImageRecord* record = newImageRecordFromBytes(std::move(data));
    if (record != nullptr && (record->width != width || record->height != height)) {
        delete record;
        return nullptr;
    }
    return record;
}

ImageRecord* newImageRecord(std::unique_ptr<MemoryImage> image) {
    if (image == nullptr) {
        return nullptr;
    }
    auto* record = new (std::nothrow) ImageRecord;
    if (record == nullptr) {
        return nullptr;
    }
    record->width = static_cast<std::uint32_t>(image->width());
    record->height = static_cast<std::uint32_t>(image->height());
    record->memoryImage = std::move(image);
    return record;
}

// The bytes are decoded first and moved into the image afterwards, since the move empties `data`.
ImageRecord* newImageRecordFromBytes(std::vector<std::uint8_t> data) {
    std::unique_ptr<MemoryImage> image = memoryImageFromBytes(data.data(), data.size(), true, 0);
    if (image == nullptr) {
        return nullptr;
    }
    // Kept to be written back exactly as they came.
    image->setEncoded(std::move(data));
    return newImageRecord(std::move(image));
}

ImageRecord* newImageRecordFromImage(QImage image) {
    return newImageRecord(memoryImageFromImage(image, true, 0));
}

// Starts by freeing the old table, so earlier indices no longer hold. If memory runs out, `made`
// stays false and addImageToStore returns 0.
bool newImageTable() {
    freeImageTable();
    try {
        state.entries.assign(kImageTableFirstSlots, ImageTableSlot{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    state.growthStep = kImageTableFirstSlots;
    state.made = true;
    return true;
}

void freeImageTable() {
    for (ImageTableSlot& slot : state.entries) {
        delete slot.image;
    }
    state = ImageTableState{};
}

// After a non-zero result the caller must reach the image through the index, as its own record may
// have been deleted in favour of an equal one. A record already stored must not be passed again:
// it would match itself and be deleted; use retainImage.
int addImageToStore(ImageRecord* image, bool unique) {
    if (image == nullptr || !state.made) {
        return 0;
    }
    const std::uint32_t hash = imageRecordHash(*image);
    int firstFree = 0;
    for (std::size_t i = 0; i < state.entries.size(); ++i) {
        ImageTableSlot& slot = state.entries[i];
        if (slot.references == 0) {
            // Remembers the lowest free slot but goes on, because an equal image may lie further
            // along.
            firstFree = firstFree == 0 ? static_cast<int>(i + 1) : firstFree;
            continue;
        }
        // Uniqueness counts on both sides: a unique image never joins a slot, and a later shared
        // one never joins a unique slot.
        if (!unique && !slot.unique && slot.hash == hash && imageRecordsEqual(*slot.image, *image)) {
            ++slot.references;
            delete image;
            return static_cast<int>(i + 1);
        }
    }
    if (firstFree == 0) {
        // The step grows with the table: it stays 8 up to 80 slots, and at 88 full slots it
        // becomes 16, giving 104. A failed resize leaves the stored slots as they were.
        if (static_cast<std::size_t>(state.growthStep) * 10 < state.entries.size()) {
            state.growthStep *= 2;
        }
        firstFree = static_cast<int>(state.entries.size() + 1);
        try {
            state.entries.resize(state.entries.size() + state.growthStep);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    state.entries[static_cast<std::size_t>(firstFree - 1)] = {image, hash, 1, unique};
    return firstFree;
}

void retainImage(int index) {
    if (ImageTableSlot* slot = slotAt(index); slot != nullptr) {
        ++slot->references;
    }
}

void releaseImage(int index) {
    ImageTableSlot* slot = slotAt(index);
    // The count drops only when the slot is in use, so releasing a free slot does nothing.
    if (slot == nullptr || --slot->references > 0) {
        return;
    }
    delete slot->image;
    *slot = ImageTableSlot{};
}

const ImageRecord* imageFromStore(int index) {
    const ImageTableSlot* slot = slotAt(index);
    return slot != nullptr ? slot->image : nullptr;
}

// Counts free slots too; releasing images does not shrink the table.
int imageTableSlotCount() {
    return static_cast<int>(state.entries.size());
}

int imageReferenceCount(int index) {
    const ImageTableSlot* slot = slotAt(index);
    return slot != nullptr ? slot->references : 0;
}

}  // namespace trellion

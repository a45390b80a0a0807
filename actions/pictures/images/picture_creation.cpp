/*
 * Turns image data into a picture object, or into an undo record that exchanges an existing
 * picture's image. Both roads decode the source first and hand the record to the image store,
 * which answers with an index, 0 meaning failure. A new picture is made inside one undo step
 * through callbacks sharing a NewPicture, and gets its image and placement afterwards. A
 * replacement only pushes a record; the swap handler installs the image and leaves the former one
 * in the record. Image references are counted, so each index held by a picture or a record must be
 * released by its holder.
 */
#include "actions/pictures/images/picture_creation.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "actions/actions_state.h"
#include "actions/pictures/picture_data.h"
#include "actions/pictures/placement/picture_geometry.h"
#include "actions/pictures/picture_kind.h"
#include "actions/pictures/picture_undo_record.h"
#include "core/memory/list_arena.h"
#include "core/listeners.h"
#include "mathtext/labels/auto_labels.h"
#include "mathtext/mathtext_state.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/model_services.h"
#include "model/sketch/preferences.h"
#include "model/creation/default_position.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/creation/undo_records.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/order/picture_hooks.h"
#include "model/order/undo_dispatch.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_extra.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/metafile/metafile_picture.h"

namespace trellion {

namespace {

constexpr std::int32_t kReplaceUndoAction = 19;
constexpr std::int32_t kDeriveNoun = -1;
// Told to a picture's listeners when it gets another image.
constexpr std::int32_t kImageReplaced = 6;
constexpr int kMostPictureParents = 3;

// With the key, the preferences' picture background goes transparent in an
// image that has no transparency of its own.
ImageRecord* decodeSource(const PictureImageSource& source, bool keyColour) {
    ImageRecord* record = source.image != nullptr ? newImageRecord(copyMemoryImage(*source.image))
                          : !source.encoded.empty() ? newImageRecordFromBytes(source.encoded)
                          : source.pixels != nullptr ? newImageRecordFromImage(*source.pixels)
                                                     : nullptr;
    // An image too large in either direction counts as a failed decode.
    if (record != nullptr &&
        (record->width > kPictureSizeLimit || record->height > kPictureSizeLimit)) {
        delete record;
        return nullptr;
    }
    if (record == nullptr) {
        return nullptr;
    }
    // A metafile's bytes go with its picture, to be saved as they came.
    if (source.image != nullptr && holdsMetafile(*source.image)) {
        record->memoryImage->setEncoded(source.image->encoded());
    }
    if (source.formatCode == kDrawingPictureGenus) {
        record->memoryImage->setGenus(kDrawingPictureGenus);
    }
    if (keyColour && applyTransparentColorKey(globalPreferences().pictureBackground,
                                              *record->memoryImage) == 0) {
        // The pixels may have changed: bytes kept from a decode no longer
        // hold them. A metafile's do: its background is keyed out whenever
        // it is read.
        if (!holdsMetafile(*record->memoryImage)) {
            record->memoryImage->dropEncoded();
        }
    }
    return record;
}

bool hasOpaquePixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A single pixel with alpha above 0 is enough, however faint.
            if (qAlpha(image.pixel(x, y)) != 0) {
                return true;
            }
        }
    }
    return false;
}

// Mode 2's parents: up to three selected points, the last selected first.
ListRef selectedPointParents() {
    const Sketch* sketch = currentSketch();
    ListRef parents = 0;
    int count = 0;
    for (GObj* s = sketch != nullptr ? sketch->firstSelected : nullptr; s != nullptr;
         s = s->nextSelected) {
        // One object that is not a point, a fourth point or a failed append discards the whole
        // list. The caller then makes a free picture instead of one hung on some of the points.
        if (!genusIsA(s->genus, genus::Point) || ++count > kMostPictureParents ||
            listAppendPointer(&parents, s) == 0) {
            freeList(&parents);
            return 0;
        }
    }
    return parents;
}

// The label counters around a new picture: undoing it gives its label back,
// redoing it takes it again. Only the sequences the picture advanced change.
struct PictureLabelCounters {
    using Counters = decltype(Sketch::labelCounters);
    // `before` is taken ahead of the making, `after` once the picture exists; until then both are
    // equal, and a replay would change nothing.
    Sketch* sketch = nullptr;
    Counters before{};
    Counters after{};

    static int replay(void* data, int message, UndoCallbackName*) {
        auto* self = static_cast<PictureLabelCounters*>(data);
        // Messages 0 and 1 end the record's life; `data` must not be used after them.
        if (message == 0 || message == 1) {
            delete self;
            return 0;
        }
        // Message 2 goes from `after` back to `before`, message 3 the other way.
        if (message == 2 || message == 3) {
            const Counters& from = message == 2 ? self->after : self->before;
            const Counters& to = message == 2 ? self->before : self->after;
            for (std::size_t i = 0; i < from.size(); ++i) {
                const bool advanced = from[i].position != to[i].position ||
                                      from[i].round != to[i].round ||
                                      from[i].numbered != to[i].numbered;
                // A sequence that is equal in both copies is left alone, so what other work did to
                // it since is kept.
                if (advanced) {
                    self->sketch->labelCounters[i] = to[i];
                }
            }
        }
        return 0;
    }
};

// What the making callbacks share through their `context`. With three clicked points the first
// call makes the fourth corner and fills `parents`, and the second call uses them up for the
// picture.
struct NewPicture {
    ListRef parents = 0;
    GenusId genus = genus::ImportedPicture;
    // Three points clicked as the image's top-left, top-right and bottom-left.
    GObj* clicked[3] = {};
    // Null without a current sketch or when the allocation failed; the picture is then made
    // without restoring labels on undo.
    PictureLabelCounters* counters = nullptr;
};

// All the points or none: a failed append frees what was gathered and gives 0.
ListRef pointList(std::initializer_list<GObj*> points) {
    ListRef list = 0;
    for (GObj* point : points) {
        if (listAppendPointer(&list, point) == 0) {
            freeList(&list);
            return 0;
        }
    }
    return list;
}

// Three points become the picture's top-left, top-right and bottom-left
// corners in the order they were selected. The stored construction spans the
// image from its top-left over its bottom-right to its bottom-left, so the
// bottom-right is made: a hidden point, the top-right moved by the left side.
bool takeClickedCorners(NewPicture& made) {
    int count = 0;
    listCount(made.parents, &count);
    // With fewer points the list stays as it is and serves directly as the picture's parents.
    if (count != 3) {
        return false;
    }
    // The selection list holds the last selected first.
    for (int i = 0; i < 3; ++i) {
        // For points selected A, B, C the list reads C, B, A, so entry 2 is A and becomes the
        // top-left.
        made.clicked[i] = listPointer<GObj>(made.parents, 2 - i);
    }
    // The selected points are no longer the parents; makeFourthCorner builds the new list once the
    // corner exists.
    freeList(&made.parents);
    return true;
}

GObj* makeFourthCorner(NewPicture& made, std::int16_t* status) {
    GObj* const* c = made.clicked;
    // The first point is moved by the vector from the second to the third: with top-left (0, 0),
    // top-right (100, 0) and bottom-left (0, 50) the corner lands at (100, 50).
    ListRef parents = pointList({c[1], c[0], c[2]});
    if (parents == 0) {
        return nullptr;
    }
    GObj* corner = newGObjOfConstraint(kHiddenByUser, parents, constraint::TranslateVector,
                                       nullptr, 0, true, false, status);
    if (corner != nullptr) {
        made.parents = pointList({c[0], corner, c[2]});
        if (made.parents == 0) {
            // Without the list no picture can use the corner, so it is unmade here instead of
            // staying behind as a hidden point.
            unmakeGObj(0, nullptr, corner, *status);
            return nullptr;
        }
    }
    return corner;
}

GObj* makePictureObject(NewPicture& made, std::int16_t* status);

GObj* makePicture(int index, void* context, std::int16_t* status) {
    auto& made = *static_cast<NewPicture*>(context);
    // `clicked` is filled only when two objects are being made. Otherwise index 0 is already the
    // picture.
    if (index == 0 && made.clicked[0] != nullptr) {
        return makeFourthCorner(made, status);
    }
    GObj* picture = makePictureObject(made, status);
    // The counters as the new picture left them: what a redo puts back.
    if (picture != nullptr && made.counters != nullptr) {
        made.counters->after = made.counters->sketch->labelCounters;
    }
    return picture;
}

GObj* makePictureObject(NewPicture& made, std::int16_t* status) {
    int count = 0;
    listCount(made.parents, &count);
    // Indexed by the number of parents, which must be 0 to 3; selectedPointParents and
    // makeFourthCorner keep to that.
    static constexpr ConstraintId kByCount[] = {
        constraint::Free, constraint::PictureCenteredOnOnePoint,
        constraint::PictureBetweenTwoPoints, constraint::PictureAcrossThreePoints};
    ConstraintId construction = kByCount[count];
    if (construction == constraint::Free) {
        // Construction 0 makes a point unless the template names the kind.
        GObjHead templ;
        templ.kind = kind::Picture;
        templ.genus = made.genus;
        if (const auto style = modelServices().defaultObjectStyle) {
            style(&templ);
        }
        GObj* picture = createGObj({.templ = &templ, .insert = true, .status = status});
        if (picture != nullptr) {
            picture->genus = made.genus;
        }
        return picture;
    }
    ListRef extra = 0;
    if (construction == constraint::PictureCenteredOnOnePoint) {
        // A centred picture starts with the values 1, 1 and 0. If their list cannot be made, the
        // picture is hung on the point by the construction that is given no such list.
        if (newListWithCount(3, &extra, 3) == 1) {
            setTransformExtraValue(extra, 0, 1.0);
            setTransformExtraValue(extra, 1, 1.0);
            setTransformExtraValue(extra, 2, 0.0);
        } else {
            construction = constraint::PictureHungOnOnePoint;
        }
    }
    GObj* picture = newPictureObject(construction, made.parents, extra, nullptr, made.genus, status);
    // newPictureObject has taken the list; clearing it keeps the caller's later freeList from
    // freeing it a second time.
    made.parents = 0;
    return picture;
}

struct ReplaceUndo {
    GObj* picture = nullptr;
    std::int32_t imageIndex = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    GenusId genus = 0;
};

}  // namespace

GObj* newPictureObject(std::int32_t construction, ListRef parents, ListRef extra,
                       const PictureSetup* setup, std::int32_t genus, std::int16_t* status) {
    void* argument = const_cast<PictureSetup*>(setup);
    GObj* picture = nullptr;
    if (construction != constraint::Free) {
        picture = newGObjOfConstraint(kShown, parents, construction, argument, extra, true, false,
                                      status);
    } else {
        // Free objects of the construction table are points: the kind comes
        // from the template.
        freeList(&parents);
        freeList(&extra);
        GObjHead templ;
        templ.constraint = constraint::Free;
        templ.kind = kind::Picture;
        templ.genus = genus;
        if (auto style = modelServices().defaultObjectStyle) {
            style(&templ);
        }
        templ.lineWidth = kThinLine;
        templ.linePattern = kSolidLine;
        const SketchPreferences* prefs = sketchPrefs();
        templ.color = prefs != nullptr ? prefs->componentColors[kPictureColourClass] : 0;
        picture = newGObjFromTemplate(nullptr, nullptr, status, templ, argument, 0, 0);
    }
    if (picture != nullptr) {
        // The constraint road is not told the genus, so it is set here for both roads.
        picture->genus = genus;
        // Pictures show no label but keep the one they drew.
        keepDrawnLabel(picture);
    }
    return picture;
}

// The picture's reference to its old image is not released here: it passes to the caller, who must
// have read the old index beforehand. The undo handler does so and keeps it in its record.
void setPictureImage(GObj* picture, int imageIndex) {
    PictureKindData& data = pictureData(picture);
    const int old = data.imageIndex;
    // Invalidated while the old image and geometry still stand.
    invalidateGObj(picture);
    ++data.imageVersion;
    data.imageIndex = imageIndex;
    // If the store has no image for the index, the former sizes stay.
    if (const ImageRecord* image = imageFromStore(imageIndex)) {
        data.imageWidth = static_cast<std::int16_t>(image->width);
        data.imageHeight = static_cast<std::int16_t>(image->height);
    }
    updatePictureGeometry(picture);
    // Derived pictures that showed the old image take the new one.
    GObj* start = picture;
    collectDependents(&start, true);
    for (GObj* d = start; d != nullptr; d = d->chainLink) {
        if (d == picture || d->kind != kind::Picture || !isDerivedPictureType(d->constraint)) {
            continue;
        }
        PictureKindData& derived = pictureData(d);
        // A derived picture that shows some other image keeps it. An old index of 0 means there
        // was no image to share, so nothing is passed on.
        if (derived.imageIndex == old && old != 0) {
            // Each derived picture holds a reference of its own, so every one switched drops one
            // on the old image and adds one on the new.
            releaseImage(old);
            retainImage(imageIndex);
            derived.imageIndex = imageIndex;
            ++derived.imageVersion;
            derived.imageWidth = data.imageWidth;
            derived.imageHeight = data.imageHeight;
            d->color = picture->color;
        }
    }
    recomputeDependents(picture);
}

int newPictureFromImage(bool keyColour, Point16 position, const PictureImageSource& source,
                        int mode) {
    ImageRecord* record = decodeSource(source, keyColour);
    if (record == nullptr) {
        return 0;
    }
    NewPicture made;
    made.genus = pictureGenusForFormat(source.formatCode);
    // Checked before anything is made, so an empty drawing leaves no undo step.
    if (made.genus == genus::Drawing && !hasOpaquePixel(record->pixels())) {
        delete record;
        return 0;
    }
    if (mode == kPictureOnSelectedPoints) {
        made.parents = selectedPointParents();
    }
    // Three selected points need two objects, the hidden corner and then the picture; both belong
    // to the same undo step.
    const int objects = takeClickedCorners(made) ? 2 : 1;
    Sketch* sketch = currentSketch();
    UndoCallbackPart counters;
    if (sketch != nullptr) {
        // Both copies start as the present counters; makePicture refreshes `after` once the
        // picture exists.
        made.counters = new (std::nothrow) PictureLabelCounters{sketch, sketch->labelCounters,
                                                                sketch->labelCounters};
        counters = {PictureLabelCounters::replay, made.counters};
    }
    GObj* picture = makeGObjsWithUndo(objects, true, false, makePicture, unmakeGObj, &made, kDeriveNoun,
                                      made.counters != nullptr ? &counters : nullptr);
    // Frees a list that a failed making left over; after a success it is already 0.
    freeList(&made.parents);
    if (picture == nullptr) {
        delete record;
        return 0;
    }
    // Read before the store gets the record, which is not touched after a successful add.
    const auto width = static_cast<std::int16_t>(record->width);
    const auto height = static_cast<std::int16_t>(record->height);
    const int index = addImageToStore(record, false);
    if (index == 0) {
        delete record;
        return 0;
    }
    PictureKindData& data = pictureData(picture);
    releaseImage(data.imageIndex);
    data.imageIndex = index;
    ++data.imageVersion;
    // A new picture is shown at the image's own size, one pixel for one.
    data.displayWidth = data.imageWidth = width;
    data.displayHeight = data.imageHeight = height;
    double x = position.x;
    double y = position.y;
    if (mode == kPictureOnSelectedPoints) {
        const Point16 at = defaultNewGObjPosition(kind::Picture);
        x = at.x + 4;
        y = at.y + 4;
    } else if (mode == kPictureCentredOnPosition) {
        // Integer halves: a width of 101 at x = 200 spans 150 to 251.
        x -= width / 2;
        y -= height / 2;
    }
    setPicturePlacementFromRect(x, y, x + width, y + height, picture);
    invalidateGObj(picture);
    recomputeDependents(picture);
    invalidateGObj(picture);
    deselectAll();
    // An undefined picture is not selected, which leaves the selection empty.
    if (picture->defined) {
        selectGObj(picture);
    }
    return 1;
}

int replacePictureImage(bool keyColour, GObj* target, const PictureImageSource& source) {
    if (target == nullptr) {
        return 0;
    }
    if (genusIsA(target->genus, genus::Point)) {
        // The new picture takes its parents from the selection, so the point has to be the only
        // object in it.
        deselectAll();
        selectGObj(target);
        return newPictureFromImage(keyColour, Point16{}, source, kPictureOnSelectedPoints);
    }
    GObj* picture = resolvePictureObject(target);
    ImageRecord* record = picture != nullptr ? decodeSource(source, keyColour) : nullptr;
    if (record == nullptr) {
        return 0;
    }
    const std::int32_t width = static_cast<std::int32_t>(record->width);
    const std::int32_t height = static_cast<std::int32_t>(record->height);
    const int index = addImageToStore(record, false);
    if (index == 0) {
        delete record;
        return 0;
    }
    // The store answered with the index the picture already shows. The reference gained by the add
    // is given back and no undo step is made.
    if (index == pictureData(picture).imageIndex) {
        releaseImage(index);
        if (auto beep = mathTextState().beep) {
            beep();
        }
        return 0;
    }
    // The picture itself is not changed here. The record carries the new image's index, size and
    // genus, and swapPictureImageUndo puts them in place when the record is performed.
    const ReplaceUndo undo{picture, index, width, height, pictureGenusForFormat(source.formatCode)};
    if (!pushPictureUndo(undo_type::PictureImage, kReplaceUndoAction, undo, true)) {
        // No record took over the reference, so it is dropped here.
        releaseImage(index);
        return 0;
    }
    return 1;
}

// Exchanges the picture's image with the one in the payload, so the same call serves undo and
// redo. If the picture shows image 5 and the record holds 8, afterwards the picture shows 8 and
// the record 5; a second call turns that round. References change hands along with the indices, so
// none is added or released for the picture itself.
int swapPictureImageUndo(std::byte* payload, std::size_t length) {
    ReplaceUndo undo;
    if (length < sizeof undo) {
        return 0;
    }
    // The payload is plain bytes, so the record is copied out, and copied back once it has been
    // exchanged.
    std::memcpy(&undo, payload, sizeof undo);
    GObj* picture = undo.picture;
    PictureKindData& data = pictureData(picture);
    if (picture->side != nullptr) {
        notifyListeners(kImageReplaced, &picture->side->listeners, picture);
    }
    // Taken now, because setPictureImage overwrites these sizes.
    const std::int32_t width = data.imageWidth;
    const std::int32_t height = data.imageHeight;
    data.displayWidth = static_cast<std::int16_t>(undo.width);
    data.displayHeight = static_cast<std::int16_t>(undo.height);
    undo.width = width;
    undo.height = height;
    const GenusId genus = picture->genus;
    picture->genus = undo.genus;
    undo.genus = genus;
    const int previous = data.imageIndex;
    setPictureImage(picture, undo.imageIndex);
    undo.imageIndex = previous;
    std::memcpy(payload, &undo, sizeof undo);
    // A hidden or undefined picture is not selected, nor is one that already is.
    if (picture->defined && picture->hidden == kShown && !isSelectedGObj(*picture)) {
        selectGObj(picture);
    }
    return 0;
}

void releasePictureImageUndo(std::byte* payload, std::size_t length) {
    ReplaceUndo undo;
    if (length < sizeof undo) {
        return;
    }
    std::memcpy(&undo, payload, sizeof undo);
    // Whichever image the record holds at this moment: the former one while the replacement
    // stands, the new one after it was undone.
    releaseImage(undo.imageIndex);
}

}  // namespace trellion

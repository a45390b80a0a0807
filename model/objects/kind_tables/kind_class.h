// The behaviour table of a kind: 34 entries in a fixed order. Entries that
// hold data are set for every kind; function entries hold either a shared
// default or the kind's own function, which the kind's module installs at
// engine start-up (modules above the object model reach their kinds this
// way). A null function entry means the kind has no such behaviour, and
// every caller tests for it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "model/objects/dpoint.h"
#include "model/objects/storage/kind_write_hook.h"
#include "model/kinds/transform_math.h"
#include "model/objects/object_kind.h"

namespace trellion {

struct DrawContext;
struct GObj;
struct KindPartOps;
struct RecordTransfer;
struct TextObjectCallbacks;

// Shape classes (slot 2).
enum ShapeClass : std::int32_t {
    kShapePoint = 0,
    kShapeStraight = 1,
    kShapeCircle = 2,
    kShapePolygon = 3,
    kShapeArc = 4,
    kShapeSampler = 5,
    kShapePicture = 6,
    kShapePictureMesh = 7,  // the mesh of a custom-transformed picture
    kShapeText = 8,
    kShapeNone = 10,
};

// Text categories (slot 24): the row of the sketch's text-style table.
enum TextCategory : std::int32_t {
    kTextGeometric = 0,
    kTextTexts = 1,
    kTextValues = 2,
    kTextButtons = 3,
    kTextTables = 4,
    kTextAxes = 5,
    kTextNone = 8,
};
inline constexpr int kTextCategoryCount = 6;

// Style flags (slot 21).
inline constexpr int kStyleMayTrace = 0x01;
inline constexpr int kStyleHasColour = 0x02;
inline constexpr int kStyleHasLinePattern = 0x04;
inline constexpr int kStyleHasLineWidth = 0x08;
inline constexpr int kStyleHasPointSize = 0x10;
inline constexpr int kStyleMayBeTransparent = 0x20;
inline constexpr int kStyleHasOpacity = 0x40;

// Kind flags (slot 32).
inline constexpr int kKindFlagPlainStyle = 0x1;        // width 1, solid, not the preferences
inline constexpr int kKindFlagRecomputeOnStyle = 0x2;  // recompute when a style field changes
inline constexpr int kKindFlagCaptionParentCheck = 0x4;  // old readers show references to it
inline constexpr int kKindFlagNoLabelRefresh = 0x8;

// Layer value (slot 20) of kinds whose layer depends on the object.
inline constexpr std::int32_t kLayerByObject = 13;
inline constexpr int kLayerCount = 12;
inline constexpr std::int32_t kOrderedLayer = 1;

// Placement row (slot 26) of kinds that are never placed as text is.
inline constexpr std::int32_t kNotPlaced = 3;

// Slot 25: a constant answer (0 no, -1 yes) or, when `test` is set, the
// object's own answer.
struct PathAnswer {
    std::int32_t constant;
    bool (*test)(const GObj* obj);
};

struct KindClass {
    std::int32_t storedKind;                                              // 0
    std::size_t recordSize;                                               // 1
    std::int32_t shapeClass;                                              // 2
    void (*draw)(DrawContext* context, GObj* obj);                        // 3
    void (*drawSelection)(DrawContext* context, GObj* obj);               // 4
    void (*drawForOutput)(DrawContext* context, GObj* obj, void* extra);  // 5
    void (*leavePrintMode)(GObj* obj);                                    // 6
    bool (*hitTest)(Point16 point, GObj* obj);                            // 7
    bool (*meetsRect)(const Rect16& rect, GObj* obj);                     // 8
    bool (*initData)(GObj* obj, void* argument);                          // 9
    void (*freeData)(GObj* obj);                                          // 10
    int (*transferPosition)(RecordTransfer& transfer, GObj* obj);         // 11
    KindWriteHook writeHook;                                              // 12
    GObj* (*shallowCopy)(GObj* obj);                                      // 13
    void (*copyValue)(GObj* to, const GObj* from);                        // 14
    // Maps the object's geometry into the image through a transformation's
    // math function and its parameters.
    void (*transformImage)(GObj* obj, GObj* image, const void* params,  // 15
                           TransformMath math);
    KindId imageKind;                                                           // 16
    int (*streamData)(RecordTransfer& transfer, GObj* obj);                     // 17
    bool (*hasSeparateLabel)(const GObj* obj);                                  // 18
    float (*defaultOpacity)(const GObj* obj);                                   // 19
    std::int32_t layer;                                                         // 20
    int (*styleFlags)(const GObj* obj);                                         // 21
    std::int32_t positionedInScreenUnits;                                       // 22
    std::int32_t usesExtentBox;                                                 // 23
    std::int32_t textCategory;                                                  // 24
    PathAnswer isPath;                                                          // 25
    std::int32_t placementRow;                                                  // 26
    const KindPartOps* (*partOps)(const GObj* obj);                             // 27
    const TextObjectCallbacks* textObjectCallbacks;                             // 28
    int (*colourClass)(const GObj* obj);                                        // 29
    bool (*clickTracker)(GObj* obj, Point16 point, int flags, void** tracker);  // 30
    bool (*labelAnchor)(GObj* obj, int placement, Point16& out);                // 31
    std::int32_t kindFlags;                                                     // 32
    // Asked before a parent of the object is replaced (a merge, a matched
    // given): 0 when the object takes `parent` at `position`, else the result
    // code that refuses it (13).
    int (*parentChange)(const GObj* obj, int position, const GObj* parent);    // 33
};

// The answer of the object's kind to `replacement` taking the place of
// `old` in every slot that holds it: 0, or the refusing result code.
int kindParentChange(const GObj* obj, const GObj* old, const GObj* replacement);

// The table of a kind; `kind` must be one of the 20 (isKindId).
const KindClass& kindClass(KindId kind);

// For the kinds' modules at engine start-up: install their own entries.
KindClass& kindClassForSetup(KindId kind);

// Back to the entries the object model itself gives (engine shut-down, tests).
void resetKindClasses();

// The text-category updaters, one per category 0 to 5; the modules that own
// each category install theirs. Missing ones do nothing.
using TextCategoryUpdater = void (*)(GObj* obj);
void setTextCategoryUpdater(int category, TextCategoryUpdater updater);
void runTextCategoryUpdater(GObj* obj);

}  // namespace trellion

#include "mathtext/labels/auto_labels.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "mathtext/labels/label_census.h"
#include "mathtext/labels/label_holders.h"
#include "mathtext/labels/label_sequences.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/mathtext_state.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/text_object_callbacks.h"
#include "model/order/object_order.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr int kSmallPolygonVertices = 6;
constexpr char16_t kPrime = u'\'';
constexpr char16_t kJoiner = u'|';

std::uint32_t constraintFlags(const GObj* obj) {
    const Constraint* record = constraintRecord(obj->constraint);
    return record != nullptr ? record->flags : 0;
}

bool isLabelImage(const GObj* obj) {
    return isTransformedImage(obj) || isCustomTransform(obj);
}

// A genus numbered below an ordinary genus is never a kind of it (parents
// have smaller numbers), so most objects are told apart from plots and
// derivatives without a climb through the genus table.
static_assert(!isGenusUnion(genus::FunctionPlot) && !isGenusUnion(genus::MetaDerivative) &&
              genus::FunctionPlot < genus::MetaDerivative);

bool isPlot(const GObj* obj) {
    return obj->genus >= genus::FunctionPlot && genusIsA(obj->genus, genus::FunctionPlot);
}

bool isDerivative(const GObj* obj) {
    return obj->genus >= genus::MetaDerivative && genusIsA(obj->genus, genus::MetaDerivative);
}

bool plotOrDerivative(const GObj* obj) {
    return isPlot(obj) || isDerivative(obj);
}

// The parents of a polygon on points without the trailing ones that repeat
// the first.
int pointPolygonVertexCount(const GObj* obj) {
    int count = 0;
    listCount(obj->parents, &count);
    const GObj* first = listPointer<GObj>(obj->parents, 0);
    while (count > 1 && listPointer<GObj>(obj->parents, count - 1) == first) {
        --count;
    }
    return count;
}

struct ParentRange {
    int first = 0;
    int end = 0;
    // Whether the object is named as an image of its one parent that counts.
    bool image = false;
};

ParentRange labelParentRange(const GObj* obj) {
    int count = 0;
    listCount(obj->parents, &count);
    if (isTransformedImage(obj)) {
        return {0, count > 0 ? 1 : 0, true};
    }
    if (plotOrDerivative(obj)) {
        return {0, count > 0 ? 1 : 0, isCustomTransform(obj)};
    }
    if (isCustomTransform(obj)) {
        return {1, count > 1 ? 2 : 1, true};
    }
    if (obj->constraint == constraint::PolygonFromPoints) {
        return {0, pointPolygonVertexCount(obj), false};
    }
    return {(constraintFlags(obj) & kLabelSkipsFirstParent) ? 1 : 0, count, false};
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// One unit, one unit with a bracket group that ends the label, or one unit
// followed only by primes.
bool simpleLabel(std::u16string_view text) {
    if (text.size() == 1) {
        return true;
    }
    if (text.size() < 2) {
        return false;
    }
    const std::u16string_view rest = text.substr(1);
    if (rest.front() == u'[' && rest.back() == u']') {
        return true;
    }
    return rest.find_first_not_of(kPrime) == std::u16string_view::npos;
}

// A label the user typed, as a vertex of a labelled polygon may carry it.
bool simpleTypedLabel(std::u16string_view text) {
    if (text.size() == 1) {
        return true;
    }
    return text.size() == 2 && text[0] < 128 && isAsciiLetter(text[0]) &&
           ((text[1] >= u'0' && text[1] <= u'9') || text[1] == kPrime);
}

// The names a derived label is made of: "ABC" is A, B and C, "A'B'" is A'
// and B', "A[1]|B[1]" is A[1] and B[1]. Fewer than two: not such a label.
std::vector<std::u16string_view> namesInDerivedLabel(std::u16string_view text) {
    std::vector<std::u16string_view> names;
    if (text.find(kJoiner) != std::u16string_view::npos) {
        for (std::size_t at = 0; at <= text.size();) {
            const std::size_t end = std::min(text.find(kJoiner, at), text.size());
            if (end == at) {
                return {};
            }
            names.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return names;
    }
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at + 1;
        if (text[at] == u'[' || text[at] == kPrime) {
            return {};
        }
        if (end < text.size() && text[end] == u'[') {
            end = text.find(u']', end);
            if (end == std::u16string_view::npos) {
                return {};
            }
            ++end;
        }
        while (end < text.size() && text[end] == kPrime) {
            ++end;
        }
        names.push_back(text.substr(at, end - at));
        at = end;
    }
    return names;
}

// The name an image is named after: its pre-image's text, and whether that
// text was made of its points' names. An image that goes by no name yet
// lends the one it will take.
struct PreImageName {
    std::u16string_view text;
    std::int32_t level = label_origin::Derived;
};

// The image of a figure named by its points is named by their images: the
// image of triangle ABC is A'B'C' (ABC' would read as A, B and C'), the
// image of segment AB is A'B'. Each name takes `primes` primes.
bool primeEachName(const PreImageName& preImage, int primes, std::u16string& out) {
    if (preImage.level != label_origin::Derived && preImage.level != label_origin::DerivedImage) {
        return false;
    }
    const std::vector<std::u16string_view> names = namesInDerivedLabel(preImage.text);
    if (names.size() < 2) {
        return false;
    }
    const bool joined = preImage.text.find(kJoiner) != std::u16string_view::npos;
    out.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (joined && i > 0) {
            out.push_back(kJoiner);
        }
        out.append(names[i]);
        out.append(static_cast<std::size_t>(primes), kPrime);
    }
    if (out.size() > kDerivedLabelLimit) {
        out.resize(kDerivedLabelLimit);
    }
    return true;
}

void composeImageName(const PreImageName& preImage, int primes, std::u16string& out) {
    if (primeEachName(preImage, primes, out)) {
        return;
    }
    out.assign(preImage.text);
    out.append(static_cast<std::size_t>(primes), kPrime);
    if (out.size() > kDerivedLabelLimit) {
        out.resize(kDerivedLabelLimit);
    }
}

// What an image's name is made from: its one parent that counts.
const GObj* labelPreImage(const GObj* image) {
    const ParentRange range = labelParentRange(image);
    return range.end > range.first ? listPointer<GObj>(image->parents, range.first) : nullptr;
}

// The figure an image is the image of, through images of images.
const GObj* firstPreImage(const GObj* obj) {
    while (isLabelImage(obj)) {
        const GObj* preImage = labelPreImage(obj);
        if (preImage == nullptr) {
            break;
        }
        obj = preImage;
    }
    return obj;
}

// The images made before an image, of a figure that goes by the name its
// figure goes by, that have no name yet: each takes its name before the
// image does, in construction order, whichever of them is asked first. Found
// through the figures' children, not by a walk over the sketch. A
// transformation's preview images are not the user's. `open` is room for
// the walk, handed in so that naming one image after another allocates
// nothing.
//
// With `tree`, the figure's name is held by it alone, and `tree` takes each
// of its images: the only objects that can hold a name its images take.
// `preImage` is the image's own, which the caller has found already.
void unnamedImagesBefore(const GObj* image, const GObj* preImage, const GObj* root,
                         std::vector<const GObj*>& unnamed, std::vector<const GObj*>& open,
                         std::vector<const GObj*>* tree) {
    unnamed.clear();
    open.clear();
    const bool named = root->label.originLevel >= label_origin::Derived;
    if (tree != nullptr) {
        tree->clear();
        open.push_back(root);
    } else {
        anyObjectNamed(labelText(root->label), [&open](const GObj* figure) {
            if (figure->label.originLevel >= label_origin::Derived) {
                open.push_back(figure);
            }
            return false;
        });
    }
    while (!open.empty()) {
        const GObj* from = open.back();
        open.pop_back();
        for (const GObj* child : listPointers<GObj>(from->children)) {
            // The image asked for is known to be one of its pre-image's.
            if (child == image ? from != preImage
                               : !isLabelImage(child) || labelPreImage(child) != from) {
                continue;
            }
            open.push_back(child);
            if (tree != nullptr) {
                tree->push_back(child);
                if (!named) {
                    continue;
                }
            }
            if (child != image && child->preview == 0 &&
                child->label.originLevel < label_origin::Derived &&
                std::find(unnamed.begin(), unnamed.end(), child) == unnamed.end() &&
                standsBefore(child, image)) {
                unnamed.push_back(child);
            }
        }
    }
    if (unnamed.size() > 1) {
        std::sort(unnamed.begin(), unnamed.end(), standsBefore);
    }
}

// Those unnamed images with the names they will take, in construction order.
using PendingImages = std::vector<std::pair<const GObj*, std::u16string>>;

// Whether an object made before the image goes by the name, or one of the
// first `pending` images due before it will, or another image goes by it
// wherever it stands: a name taken by typing since a later image was named
// may have moved this one's onto the later one's, and no two images share a
// name. An image being named again holds its old name no more.
bool heldBefore(std::u16string_view text, const GObj* image, const PendingImages& pending,
                std::size_t due, const std::vector<const GObj*>* tree) {
    for (std::size_t i = 0; i < due; ++i) {
        if (pending[i].second == text) {
            return true;
        }
    }
    const auto holds = [image](const GObj* other) {
        const std::int32_t level = other->label.originLevel;
        return other != image && other->preview == 0 && level >= label_origin::Derived &&
               ((isLabelImage(other) && level != label_origin::Relabelling) ||
                standsBefore(other, image));
    };
    if (tree != nullptr) {
        return std::any_of(tree->begin(), tree->end(), [&](const GObj* other) {
            return labelText(other->label) == text && holds(other);
        });
    }
    return anyObjectNamed(text, holds);
}

// An image takes one prime more while an object made before it goes by the
// name: the second image of A is A'', the second of triangle ABC A''B''C''.
void nameImage(const PreImageName& preImage, const GObj* image, const PendingImages& pending,
               std::size_t due, const std::vector<const GObj*>* tree, std::u16string& out) {
    composeImageName(preImage, 1, out);
    // Each prime added passes over a name held before it; the names stop
    // growing at their limit.
    for (int primes = 2; heldBefore(out, image, pending, due, tree); ++primes) {
        const std::size_t before = out.size();
        composeImageName(preImage, primes, out);
        if (out.size() == before) {
            break;
        }
    }
}

// The image's name from what stands: the names of the objects made before
// it and of its pre-image, and the names the unnamed images of the same
// figure before it will take. No other object is named on the way.
void composeImageLabel(const GObj* image, const GObj* preImage, std::u16string& out) {
    PendingImages pending;
    const auto nameOf = [&pending](const GObj* obj) {
        for (const auto& [other, name] : pending) {
            if (other == obj) {
                return PreImageName{name, label_origin::Derived};
            }
        }
        return PreImageName{labelText(obj->label), obj->label.originLevel};
    };
    // Nothing below names an object, so one room serves every image.
    static std::vector<const GObj*> unnamed;
    static std::vector<const GObj*> open;
    static std::vector<const GObj*> tree;
    const GObj* root = firstPreImage(preImage);
    std::vector<const GObj*>* images = imageNamesMeetOnlyRootImages(root) ? &tree : nullptr;
    unnamedImagesBefore(image, preImage, root, unnamed, open, images);
    for (const GObj* earlier : unnamed) {
        std::u16string name;
        nameImage(nameOf(labelPreImage(earlier)), earlier, pending, pending.size(), images, name);
        pending.emplace_back(earlier, std::move(name));
    }
    nameImage(nameOf(preImage), image, pending, pending.size(), images, out);
    if (images != nullptr) {
        offerUnheldName(image, -1);
    }
}

int composeLabelFromParents(GObj* obj, std::u16string& out, bool derivative) {
    const ParentRange range = labelParentRange(obj);
    const bool image = range.image;
    // A segment drawn from its second point to its first is still AB.
    if (range.end - range.first > 1) {
        std::vector<GObj*> parents;
        for (int i = range.first; i < range.end; ++i) {
            parents.push_back(listPointer<GObj>(obj->parents, i));
        }
        nameInConstructionOrder(parents, label_origin::Derived, false, image);
    }
    for (int i = range.first; i < range.end; ++i) {
        GObj* parent = listPointer<GObj>(obj->parents, i);
        const int status =
            refreshObjectLabel(parent, label_origin::Derived, {}, false, image);
        if (status != kResultSuccess) {
            return status;
        }
    }
    if (image && range.end - range.first == 1) {
        composeImageLabel(obj, listPointer<GObj>(obj->parents, range.first), out);
        return kResultSuccess;
    }
    bool simple = true;
    for (int i = range.first; i < range.end; ++i) {
        simple = simple && simpleLabel(labelText(listPointer<GObj>(obj->parents, i)->label));
    }
    out.clear();
    const auto append = [&out](std::u16string_view text) {
        out.append(text.substr(0, kDerivedLabelLimit - std::min(out.size(), kDerivedLabelLimit)));
    };
    for (int i = range.first; i < range.end; ++i) {
        append(labelText(listPointer<GObj>(obj->parents, i)->label));
        if (derivative || image) {
            append(std::u16string_view(&kPrime, 1));
        }
        if (!simple && i + 1 < range.end) {
            append(std::u16string_view(&kJoiner, 1));
        }
    }
    return kResultSuccess;
}

bool hasDerivedLabel(const GObj* obj, bool imagesOnly) {
    if (imagesOnly) {
        return isLabelImage(obj);
    }
    return (constraintFlags(obj) & kLabelFromParents) || isLabelImage(obj) ||
           isSmallPointPolygon(obj) || plotOrDerivative(obj) || obj->kind == kind::Button ||
           obj->kind == kind::AngleMarker;
}

// Objects whose automatic label is derived rather than taken from their
// sequence.
PlotCaptionSource& plotCaptionSource() {
    static PlotCaptionSource source = nullptr;
    return source;
}

bool takesDerivedAutomaticLabel(const GObj* obj) {
    return isTransformedImage(obj) || plotOrDerivative(obj) || obj->kind == kind::Button ||
           obj->kind == kind::AngleMarker;
}

bool labelFromParentsRule(const GObj* obj) {
    return (constraintFlags(obj) & kLabelFromParents) || isSmallPointPolygon(obj);
}

// An image's name is its pre-image's with a prime. A pre-image without a
// name yet takes the name it would have had itself: a triangle its
// vertices' ABC, whether its own name or its image's is asked for first (so
// its area reads "Area ΔABC" either way); one with no name from its points
// takes its sequence label. One already named keeps the name its captions
// show.
bool takesSequenceForImage(const GObj* obj) {
    // As !hasDerivedLabel(obj, false), the cheaper tests first and the
    // constraint's record looked up once.
    if (obj->label.originLevel >= label_origin::Derived || obj->kind == kind::Button ||
        obj->kind == kind::AngleMarker) {
        return false;
    }
    const Constraint* record = constraintRecord(obj->constraint);
    const std::uint32_t flags = record != nullptr ? record->flags : 0;
    if ((flags & (kLabelFromParents | kNamedAsImage)) != 0 ||
        (record != nullptr && isTransformation(*record))) {
        return false;
    }
    return !isSmallPointPolygon(obj) && !plotOrDerivative(obj);
}

bool drawnByKind(const GObj* obj) {
    return kindClass(obj->kind).draw != nullptr;
}

// Whether another object of the current sketch goes by the name.
bool nameHeldByAnother(const GObj* obj, std::u16string_view text) {
    return anyObjectNamed(text, [obj](const GObj* other) {
        return other != obj && other->label.originLevel >= label_origin::Derived;
    });
}

// The next label of the sequence that no other object of the sketch holds:
// a copy from a custom tool or a typed name may have taken letters the
// sequence has not reached yet, and no two objects share a name given to
// them.
std::u16string freshSequenceLabel(const GObj* obj, int sequence) {
    if (nextSequenceLabelUnheld(sequence)) {
        std::u16string text = nextAutoLabel(sequence);
        offerUnheldName(obj, sequence);
        return text;
    }
    std::u16string text = nextAutoLabel(sequence);
    // Each name passed over is held by another object: at most one try
    // more than the sketch has objects.
    const Sketch* sketch = currentSketch();
    for (const GObj* at = sketch != nullptr ? sketch->firstObject : nullptr;
         at != nullptr && nameHeldByAnother(obj, text); at = at->next) {
        text = nextAutoLabel(sequence);
    }
    return text;
}

}  // namespace

std::int32_t lastingOriginLevel(const GObj* obj) {
    // Naming the dependents again marks the object and leaves its level as
    // it is, so the level read is the one that lasts.
    return obj->label.originLevel;
}

bool takesNameFromParents(const GObj* obj) {
    return hasDerivedLabel(obj, false);
}

bool isTransformedImage(const GObj* obj) {
    const Constraint* record = constraintRecord(obj->constraint);
    return record != nullptr && isTransformation(*record);
}

bool isCustomTransform(const GObj* obj) {
    return (constraintFlags(obj) & kNamedAsImage) != 0;
}

bool isSmallPointPolygon(const GObj* obj) {
    return obj->constraint == constraint::PolygonFromPoints &&
           pointPolygonVertexCount(obj) <= kSmallPolygonVertices;
}

int refreshObjectLabel(GObj* obj, std::int32_t level, std::u16string_view typed, bool notify,
                       bool imagesOnly) {
    if (imagesOnly && level < label_origin::Sequence && takesSequenceForImage(obj)) {
        level = label_origin::Sequence;
    }
    if (obj->label.originLevel >= level || (obj->markBits & kRelabellingMark) != 0) {
        return kResultSuccess;
    }
    // A button's own layer names it by its action.
    if (const auto named = mathTextState().defaultButtonLabel;
        obj->kind == kind::Button && named != nullptr && level < label_origin::Typed) {
        std::u16string text;
        std::int32_t given = label_origin::Sequence;
        if (named(obj, text, &given)) {
            obj->label.originLevel = given;
            return setObjectLabel(text, obj, notify);
        }
    }
    const int sequence = level == label_origin::FromSequence20 ? kNumberedSequence
                                                               : labelSequenceOf(obj);
    std::u16string text;
    int status = kResultSuccess;
    switch (level) {
        case label_origin::FromSequence20:
            // "#%d" is a format, not letters to hand out one by one: read as
            // a sequence it would name objects "#", "%" and "d". Counted, an
            // object with no name yet reads "#1", "#2".
            text = nextCountedLabel(kNumberedSequence);
            break;
        case label_origin::Numbered:
            // Buttons name themselves by their action, which their layer gives.
            text = nextNumberedLabel(sequence);
            break;
        case label_origin::Derived:
        case label_origin::SequenceWanted:
        case label_origin::DerivedImage:
            if (level == label_origin::Derived && composeDerivedLabel(obj, text, &status, false)) {
                break;
            }
            if (status != kResultSuccess) {
                return status;
            }
            if (level <= label_origin::SequenceWanted && genusIsA(obj->genus, genus::UniMeasure)) {
                text = freshSequenceLabel(obj, sequence);
                level = label_origin::Sequence;
                break;
            }
            if (takesDerivedAutomaticLabel(obj) && composeDerivedLabel(obj, text, &status, false)) {
                level = label_origin::DerivedImage;
                break;
            }
            if (status != kResultSuccess) {
                return status;
            }
            text = freshSequenceLabel(obj, sequence);
            level = label_origin::Sequence;
            break;
        case label_origin::Typed:
            text.assign(typed.substr(0, kTypedLabelLimit));
            break;
        default:
            text = freshSequenceLabel(obj, sequence);
            level = label_origin::Sequence;
            break;
    }
    obj->label.originLevel = level;
    confirmUnheldName(obj);
    return setObjectLabel(text, obj, notify);
}

void nameInConstructionOrder(const std::vector<GObj*>& objects, std::int32_t level, bool notify,
                             bool imagesOnly) {
    // One alone is named by the caller's own walk.
    if (objects.size() < 2) {
        return;
    }
    std::vector<GObj*> due;
    for (GObj* obj : objects) {
        // As refreshObjectLabel raises it for an image's pre-image.
        const std::int32_t wanted =
            imagesOnly && level < label_origin::Sequence && takesSequenceForImage(obj)
                ? label_origin::Sequence
                : level;
        if (obj->label.originLevel < wanted) {
            due.push_back(obj);
        }
    }
    // One alone is named by the caller's own walk.
    if (due.size() < 2) {
        return;
    }
    for (GObj* obj : inConstructionOrder(due)) {
        refreshObjectLabel(obj, level, {}, notify, imagesOnly);
    }
}

void initObjectLabel(GObj* obj) {
    obj->label.tree = nullptr;
    obj->labelBox.width = kStaleLabelWidth;
    obj->label.originLevel = label_origin::NeverAssigned;
    const int category = kindClass(obj->kind).textCategory;
    const bool numbered = category < kTextCategoryCount && (obj->hidden == kShown ||
                                                      obj->hidden == kHiddenByUser);
    refreshObjectLabel(obj, numbered ? label_origin::Numbered : label_origin::FromSequence20, {},
                       false, false);
    obj->label.labelParam = kLabelNotPlaced;
    obj->label.labelOffsetX = 8;
    obj->label.labelOffsetY = 5;
    if (obj->kind == kind::AngleMarker) {
        const int width = obj->labelBox.width > 0 ? obj->labelBox.width : 0;
        const int height = obj->labelBox.height > 0 ? obj->labelBox.height : 0;
        obj->label.labelOffsetX = static_cast<std::int16_t>(8 - width / 2);
        obj->label.labelOffsetY = static_cast<std::int16_t>(5 - height / 2);
    }
}

bool composeDerivedLabel(GObj* obj, std::u16string& out, int* status, bool imagesOnly) {
    *status = kResultSuccess;
    if (!hasDerivedLabel(obj, imagesOnly)) {
        return false;
    }
    // No kind that names a button by its action exists below the layers
    // that supply them; a button has none yet.
    if (obj->kind == kind::Button) {
        return false;
    }
    const std::int32_t saved = obj->label.originLevel;
    obj->label.originLevel = label_origin::Relabelling;
    bool made = false;
    if (isPlot(obj)) {
        made = plotCaptionSource() != nullptr && plotCaptionSource()(obj, out);
    } else {
        *status = composeLabelFromParents(obj, out, isDerivative(obj));
        made = *status == kResultSuccess;
    }
    obj->label.originLevel = saved;
    return made;
}

void setPlotCaptionSource(PlotCaptionSource source) {
    plotCaptionSource() = source;
}

namespace {

// The texts that name a relabelled object (its captions and measurements,
// and theirs), rebuilt once the outermost relabelling is done.
struct TextsToRefresh {
    int depth = 0;
    std::vector<GObj*> flagged;
    // Images whose names are made again once the labels they come from are,
    // in construction order (see relabelImages).
    std::vector<GObj*> images;
};

TextsToRefresh& textsToRefresh() {
    static TextsToRefresh texts;
    return texts;
}

const TextObjectCallbacks* textCallbacksOf(const GObj* obj) {
    const TextObjectCallbacks* ops = kindClass(obj->kind).textObjectCallbacks;
    return ops != nullptr && ops->textRefersToChange != nullptr && ops->refreshTextObject != nullptr
               ? ops
               : nullptr;
}

void offerTextChange(GObj* obj, int mode) {
    const TextObjectCallbacks* ops = textCallbacksOf(obj);
    std::vector<GObj*>& flagged = textsToRefresh().flagged;
    if (ops != nullptr && ops->textRefersToChange(obj, mode) &&
        std::find(flagged.begin(), flagged.end(), obj) == flagged.end()) {
        flagged.push_back(obj);
    }
}

void relabelNow(GObj* obj) {
    const std::int32_t level = obj->label.originLevel;
    if (level >= label_origin::Derived && level <= label_origin::DerivedImage) {
        obj->label.originLevel = label_origin::FromSequence20;
        refreshObjectLabel(obj, level, {}, true, false);
    }
}

// An image's extra primes count the images made before it that go by its
// name: named again in construction order, each meets those before it with
// their new names, so no image drifts to another's name on the way (when A
// is renamed, its second image is named before the image of its first).
void relabelImages() {
    std::vector<GObj*>& pending = textsToRefresh().images;
    std::vector<GObj*> due;
    std::size_t next = 0;
    while (next < due.size() || !pending.empty()) {
        if (!pending.empty()) {
            // Those the last one's renaming added follow it in the chain.
            due.erase(due.begin(), due.begin() + static_cast<std::ptrdiff_t>(next));
            due.insert(due.end(), pending.begin(), pending.end());
            pending.clear();
            due = inConstructionOrder(due);
            next = 0;
        }
        relabelNow(due[next++]);
    }
}

// In construction order, so that a text is rebuilt after those it names.
void rebuildFlaggedTexts() {
    TextsToRefresh& texts = textsToRefresh();
    Sketch* sketch = currentSketch();
    while (sketch != nullptr && (!texts.flagged.empty() || !texts.images.empty())) {
        // Images first: a text is rebuilt with the names they end with.
        if (!texts.images.empty()) {
            ++texts.depth;
            relabelImages();
            --texts.depth;
            continue;
        }
        std::vector<GObj*> due;
        due.swap(texts.flagged);
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            if (std::find(due.begin(), due.end(), obj) == due.end()) {
                continue;
            }
            ++texts.depth;
            textCallbacksOf(obj)->refreshTextObject(obj);
            for (GObj* child : listPointers<GObj>(obj->children)) {
                offerTextChange(child, kTextGrandparentChange);
            }
            --texts.depth;
        }
    }
    texts.flagged.clear();
    texts.images.clear();
}

}  // namespace

void refreshDependentLabels(GObj* obj) {
    TextsToRefresh& texts = textsToRefresh();
    const bool outermost = texts.depth == 0;
    ++texts.depth;
    if (outermost) {
        offerTextChange(obj, kTextOwnChange);
    }
    // Meanwhile the object itself is not named again; its origin level
    // stays as it is, for its images to read.
    const bool nested = (obj->markBits & kRelabellingMark) != 0;
    obj->markBits |= kRelabellingMark;
    for (GObj* child : listPointers<GObj>(obj->children)) {
        if (kindClass(child->kind).kindFlags & kKindFlagNoLabelRefresh) {
            continue;
        }
        if (isLabelImage(child)) {
            std::vector<GObj*>& images = texts.images;
            if (std::find(images.begin(), images.end(), child) == images.end()) {
                images.push_back(child);
            }
        } else {
            relabelNow(child);
        }
        offerTextChange(child, kTextParentChange);
    }
    if (!nested) {
        obj->markBits &= ~kRelabellingMark;
    }
    --texts.depth;
    if (outermost) {
        rebuildFlaggedTexts();
    }
}

void refreshTextsShowing(GObj* obj) {
    TextsToRefresh& texts = textsToRefresh();
    const bool outermost = texts.depth == 0;
    ++texts.depth;
    for (GObj* child : listPointers<GObj>(obj->children)) {
        offerTextChange(child, kTextParentChange);
    }
    --texts.depth;
    if (outermost) {
        rebuildFlaggedTexts();
    }
}

void refreshParentLabels(GObj* obj) {
    const bool skipFirst = (constraintFlags(obj) & kLabelSkipsFirstParent) != 0;
    std::vector<GObj*> shown;
    int index = 0;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        if (index++ > 0 || !skipFirst) {
            shown.push_back(parent);
        }
    }
    nameBeforeShowing(shown, true);
    index = 0;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        if (index++ == 0 && skipFirst) {
            continue;
        }
        if (labelFromParentsRule(parent) && parent->label.originLevel < label_origin::SequenceWanted) {
            refreshParentLabels(parent);
        } else if (drawnByKind(parent)) {
            showObjectLabel(parent, true, nullptr, true);
        }
    }
}

void showDerivedLabelSources(GObj* obj) {
    if (obj->label.originLevel == label_origin::Derived && labelFromParentsRule(obj)) {
        const ParentRange range = labelParentRange(obj);
        for (int i = range.first; i < range.end; ++i) {
            showDerivedLabelSources(listPointer<GObj>(obj->parents, i));
        }
    } else if (obj->label.originLevel > label_origin::Numbered && drawnByKind(obj)) {
        showObjectLabel(obj, true, nullptr, true);
    }
}

int labelsNotBothSimple(GObj* a, GObj* b) {
    const bool simple = simpleLabel(getObjectLabel(a, label_origin::Derived)) &&
                        simpleLabel(getObjectLabel(b, label_origin::Derived));
    return simple ? 0 : 1;
}

bool parentsHaveSimpleLabels(GObj* obj) {
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        if (parent->hidden != kShown) {
            return false;
        }
        if (parent->label.originLevel < label_origin::FromSequence20) {
            refreshObjectLabel(parent, label_origin::FromSequence20, {}, false, false);
        }
        if (parent->label.originLevel == label_origin::Typed &&
            !simpleTypedLabel(labelText(parent->label))) {
            return false;
        }
    }
    return true;
}

void ensureLabelOrigin(std::int32_t level, GObj* obj) {
    if (obj->label.originLevel < level) {
        refreshObjectLabel(obj, level, {}, true, false);
    }
}

void keepDrawnLabel(GObj* obj) {
    if (obj->label.originLevel < label_origin::Sequence) {
        obj->label.originLevel = label_origin::Sequence;
    }
}

void relabelAfterGenusChange(GObj* obj) {
    if (obj->label.originLevel == label_origin::Derived) {
        obj->label.originLevel = label_origin::Numbered;
        refreshObjectLabel(obj, label_origin::Derived, {}, true, false);
    }
    refreshDependentLabels(obj);
}

}  // namespace trellion

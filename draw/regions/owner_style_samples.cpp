/*
 * Passes each sample record through one temporary object on the caller's stack. The enumerator
 * supplies records, restoreAndDraw hands each with that object to the caller's restore function,
 * and a false answer travels back to end the walk.
 */
#include "draw/regions/owner_style_samples.h"

namespace trellion {

namespace {

struct Walk {
    GObj* drawn;
    SampleRestore restore;
    void* context;
};

bool restoreAndDraw(const std::byte* record, void* context) {
    auto& walk = *static_cast<Walk*>(context);
    return walk.restore(walk.drawn, record, walk.context);
}

}  // namespace

void enumerateSampleSpan(const void* data, SampleVisit visit, void* context) {
    const auto& span = *static_cast<const SampleSpan*>(data);
    for (std::int32_t i = 0; i < span.count; ++i) {
        if (!visit(span.at(i), context)) {
            return;
        }
    }
}

GObj ownerStyledRecord(const GObj* locus, const GObj* traced) {
    // Fields not set below stay zero, so a restore function must fill in whatever geometry its
    // shape reads.
    GObj drawn{};
    if (traced != nullptr) {
        drawn.kind = traced->kind;
        drawn.genus = traced->genus;
        drawn.constraint = traced->constraint;
        drawn.frameFlags = traced->frameFlags;
    }
    drawn.hidden = locus->hidden;
    drawn.opacity = locus->opacity;
    drawn.lineWidth = locus->lineWidth;
    drawn.linePattern = locus->linePattern;
    drawn.pointSize = locus->pointSize;
    drawn.color = locus->color;
    drawn.highlightBits = locus->highlightBits;
    drawn.screenBox = locus->screenBox;
    drawn.defined = 1;
    return drawn;
}

void drawSamplesWithOwnerStyle(const GObj* locus, const GObj* traced, SampleEnumerator enumerate,
                               const void* data, SampleRestore restore, void* restoreContext) {
    // One record serves all samples and is not reset between them: a restore that clears defined
    // for one sample must set it again for the next.
    GObj drawn = ownerStyledRecord(locus, traced);
    Walk walk{&drawn, restore, restoreContext};
    enumerate(data, restoreAndDraw, &walk);
}

}  // namespace trellion

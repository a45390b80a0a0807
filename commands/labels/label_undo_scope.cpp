/*
 * Compares a sketch's labels at the start and end of a scope and attaches any difference to the
 * undo record pushed in between. The scope must therefore open before the step changes a label and
 * close after its record is pushed. The old labels go in front of the record's content and the new
 * ones behind it.
 */
#include "commands/labels/label_undo_scope.h"

#include <cstring>
#include <memory>

#include "commands/undo/undo_list.h"
#include "model/creation/undo_records.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr std::size_t kLabelSubrecordBytes = sizeof(std::uint32_t) + sizeof(LabelStates*);

// Writes the type and size word and then the pointer itself, not the states. memcpy is used
// because the pointer need not be aligned at that offset.
void writeLabelSubrecord(std::byte* at, std::uint32_t type, LabelStates* states) {
    const std::uint32_t word = undoSubrecordWord(type, sizeof states);
    std::memcpy(at, &word, sizeof word);
    std::memcpy(at + sizeof word, &states, sizeof states);
}

}  // namespace

// Without a current sketch the scope stays inert, and the destructor returns at its first test.
LabelUndoScope::LabelUndoScope() : sketch_(currentSketch()) {
    if (sketch_ != nullptr) {
        current_ = currentUndoRecord(sketch_);
        pushes_ = undoRecordsPushed();
        before_ = takeLabelStates(sketch_);
    }
}

LabelUndoScope::~LabelUndoScope() {
    // Only a record the step pushed, still the current one of a page still
    // current; an Undo or Redo pushes none.
    if (sketch_ == nullptr || currentSketch() != sketch_ || undoRecordsPushed() == pushes_ ||
        currentUndoRecord(sketch_) == nullptr || currentUndoRecord(sketch_) == current_ ||
        redoUndoRecord(sketch_) != nullptr) {
        return;
    }
    auto was = std::make_unique<LabelStates>();
    auto now = std::make_unique<LabelStates>();
    if (!labelChangesSince(before_, sketch_, *was, *now)) {
        return;
    }
    // Each state can find its counterpart through this link.
    was->other = now.get();
    now->other = was.get();
    std::byte head[kLabelSubrecordBytes];
    std::byte tail[kLabelSubrecordBytes];
    writeLabelSubrecord(head, undo_type::LabelsBefore, was.get());
    writeLabelSubrecord(tail, undo_type::LabelsAfter, now.get());
    // On 0 the record has taken both pointers, so they are released; on any other result the two
    // states are freed here.
    if (surroundCurrentUndoRecord(sketch_, head, sizeof head, tail, sizeof tail) == 0) {
        was.release();
        now.release();
    }
}

}  // namespace trellion

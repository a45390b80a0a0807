// Saving for readers of version 4 or below, which cannot show live
// references to every kind: such a caption is written as a free caption
// whose references stay as text, then becomes composite again.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "model/objects/storage/kind_write_hook.h"

namespace trellion {

struct GObj;

inline constexpr std::int32_t kLastOldCaptionReader = 4;

using SavedCaptionParents = SetAsideConstruction;

// Direction 0 before writing: a CompositeText with a parent whose kind the
// reader cannot reference (kind flag 0x4 clear) becomes a Free caption of
// genus Caption without parents, its own saved aside, and the answer is the
// warning 5. Direction 1 after writing puts back what direction 0 saved. The
// parents' child lists are left alone, so putting back cannot fail.
VqdErrTag convertCompositeForOldReader(GObj* obj, int direction, std::int32_t readerVersion,
                                       SavedCaptionParents* saved);

// The text kind's write hook: phase 0 converts for the reader the call names,
// phase 1 puts back.
VqdErrTag textKindWriteHook(GObj* obj, KindWriteCall& call);

// Converts for the reader while it lives, and puts the caption back on
// every way out of the write, a failed one included.
class OldReaderCaptionScope {
  public:
    OldReaderCaptionScope(GObj* obj, std::int32_t readerVersion);
    ~OldReaderCaptionScope();
    OldReaderCaptionScope(const OldReaderCaptionScope&) = delete;
    OldReaderCaptionScope& operator=(const OldReaderCaptionScope&) = delete;
    VqdErrTag result() const { return result_; }

  private:
    SavedCaptionParents saved_;
    VqdErrTag result_;
};

}  // namespace trellion

// Saving for readers of version 4 or below, which cannot show live
// references to every kind: such a caption is written as a free caption
// whose references stay as text, then becomes composite again.
#pragma once

#include <cstdint>

#include "core/list_arena.h"
#include "core/result_codes.h"

namespace trellion {

struct GObj;

inline constexpr std::int32_t kLastOldCaptionReader = 4;

struct SavedCaptionParents {
    GObj* caption = nullptr;
    ListRef parents = 0;
    std::int32_t constraint = 0;
    std::int32_t genus = 0;
};

// Direction 0 before writing: a CompositeText with a parent whose kind the
// reader cannot reference (kind flag 0x4 clear) becomes a Free caption of
// genus Caption without parents, its own saved aside, and the answer is the
// warning 5. Direction 1 after writing puts back what direction 0 saved. The
// parents' child lists are left alone, so putting back cannot fail.
VqdErrTag convertCompositeForOldReader(GObj* obj, int direction, std::int32_t readerVersion,
                                       SavedCaptionParents* saved);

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

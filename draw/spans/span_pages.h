// Pages for the spans a pass keeps for its fills (draw/spans/span_fill.h),
// mapped from the system and given back whole, so that nothing stays
// resident at rest. While a SpanPagesKept lives (a drag, whose ticks are
// passes one after another), pages given back are kept and handed out again
// to the next pass: mapped afresh, every tick took a page fault for each
// 4 KB of spans it stored.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trellion {

// `bytes` of pages, from those kept if any are that size, else mapped;
// null when the system gives none.
void* takeSpanPages(std::size_t bytes);
// Pages `takeSpanPages` gave: kept while a SpanPagesKept lives, else
// unmapped.
void giveBackSpanPages(void* pages, std::size_t bytes);

class SpanPagesKept {
  public:
    SpanPagesKept();
    // The last one gone unmaps the pages kept.
    ~SpanPagesKept();
    SpanPagesKept(const SpanPagesKept&) = delete;
    SpanPagesKept& operator=(const SpanPagesKept&) = delete;
};

// How many times pages were mapped so far, and the bytes kept unmapped
// between passes now.
std::uint64_t spanPagesMapped();
std::size_t spanPagesKeptBytes();

}  // namespace trellion

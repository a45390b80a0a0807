// Address space reserved once and made usable as a block grows, so that the
// block grows in place and is never copied. Reserving takes no memory; each
// commit is a heap request like a resize of core/memory/memory_reserve.h (refused
// through its test seam, and giving back the reserve blocks when allowed).
#pragma once

#include <cstddef>

namespace trellion {

// Reserves `bytes` of inaccessible address space: its start, or null.
void* reserveAddressSpace(std::size_t bytes);
// Makes [committed, newCommitted) of a reserved span usable (both page
// multiples, newCommitted above committed): 1, or 0 with the span as it was.
int commitAddressSpace(int allowReserve, void* base, std::size_t committed,
                       std::size_t newCommitted);
// Gives [keep, committed) of a reserved span back to the system and makes it
// inaccessible again (both page multiples).
void decommitAddressSpace(void* base, std::size_t keep, std::size_t committed);
// Gives the whole reserved span back.
void releaseAddressSpace(void* base, std::size_t bytes);
// The system's page size, the unit of commits.
std::size_t addressSpacePageBytes();

}  // namespace trellion

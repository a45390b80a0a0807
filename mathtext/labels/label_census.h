// What is known of the current sketch's names without asking the names
// table: while every name of the sequences' shape ("A", "A[1]", "[2]", any of
// them with primes) that the sketch holds was given by the sequences or by
// priming a figure's name, and nothing else changed its labels or reordered
// its chain, a sequence's next label and an image's name cannot meet a name
// held elsewhere, and need no look-up. Kept up as labels are stored and
// objects added at the chain's end; any other change makes it unknown, and
// the names table answers instead.
#pragma once

#include <cstdint>
#include <string_view>

namespace trellion {

struct GObj;

// A label text was just stored on `obj`; `before` is labelTextChanges() as
// it stood just before.
void noteNameStored(const GObj* obj, std::u16string_view text, std::uint64_t before);

// An object just added at the end of the current sketch's chain.
void countAppendedName(const GObj* obj);

// Whether the sequence's next label, as its counter stands, is surely held
// by no object of the current sketch.
bool nextSequenceLabelUnheld(int sequence);
// The name just made for `obj` was found free by the rule above (an image's
// name: `sequence` -1); its counter as it stands after the label was taken.
// It counts as such once confirmed just before it is stored, with no other
// label stored since; any other text stored on `obj` counts as typed.
void offerUnheldName(const GObj* obj, int sequence);
void confirmUnheldName(const GObj* obj);
// The confirmed name was not stored (the object held it already).
void forgetUnheldName();

// Whether every name an image of `root` could take is held, if at all, only
// by images of `root` (through images of images): the root's own name is one
// of the sequences' that no other object holds.
bool imageNamesMeetOnlyRootImages(const GObj* root);

// Whether the text has the shape of a sequence's label with primes or
// without: one unit, one unit and a bracketed number, or a bracketed number.
bool hasSequenceNameShape(std::u16string_view text);

}  // namespace trellion

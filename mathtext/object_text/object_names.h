// How texts name objects: the kind nouns of string group 0 with their forms
// ("Point", "a point", "point"), the name of an object as formatted text (its
// label under its kind's sign), the phrases that name an object itself, and
// lists of names ("A, B and C").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct GObj;
struct LiveRegion;

// Noun forms: 0 the title, 1 with article, 2 the plain noun.
inline constexpr int kNoNounForm = -1;
inline constexpr int kNounTitle = 0;
inline constexpr int kNounWithArticle = 1;
inline constexpr int kNounPlain = 2;
inline constexpr std::size_t kNounCapacity = 256;

// Start-up: the noun separator and the spans of every noun's forms.
bool loadKindNouns();
// The span of a form in a text whose forms the separator divides; false (and
// the span of form 0) when the text has fewer forms.
bool nounFormSpan(int form, std::u16string_view text, std::size_t* start, std::size_t* length);
// The noun of class 1 to 90 (a genus or union) in a form, at most 255 units
// and a terminator; empty for other classes. Answers the length.
std::size_t objectKindNoun(char16_t* out, std::int32_t nounClass, bool plural, int form);
std::u16string kindNounText(std::int32_t nounClass, bool plural, int form);
// Form n of the phrases that name the object itself ("This value"); form 0
// when missing.
std::u16string thisObjectPhrase(int n);

// The kind noun in a form, a blank and the label, cut to the capacity (one
// unit less when terminated); answers the full length (plus the terminator).
std::size_t composeKindAndLabel(const GObj* obj, int minimumLevel, int form, char16_t* buffer,
                                std::size_t capacity, bool terminate);
std::u16string kindAndLabelText(const GObj* obj, int form);

// The objects a text is about to name: the figure's objects still without a
// name take theirs in the order they were made, whatever order the text
// names them in (a distance from C to A still calls the first point made
// A). Values keep the names their own captions give them.
void nameTogether(const std::vector<const GObj*>& objects);

// The formatted name: the name template with the label, after a kind noun in
// the form (none for kNoNounForm, and none in form 0 when the template carries
// the object's own sign). Appended to the parent when given; null when
// memory runs out or the template fails.
MfsNode* buildObjectNameMfs(const GObj* obj, MfsNode* parent, int nounForm, bool nested);
// The label as formatted text.
MfsNode* objectNameMfs(const GObj* obj);
// The name of a value object by its name mode.
MfsNode* valueObjectNameMfs(const GObj* obj, MfsNode* parent);

// Lists: item(i) for i below count, ", " between (" and " before the last
// when asked), cut at the limit with ", …". Null when an item is missing.
using ListItemMaker = MfsNode* (*)(int index, void* data);
MfsNode* buildListMfs(ListItemMaker item, int count, int limit, bool useAnd, void* data);

// Names of list items, each in a live region of the list (when given).
using NameItem = MfsNode* (*)(const GObj* obj, LiveRegion** regions, int form);
MfsNode* nameWithNounItem(const GObj* obj, LiveRegion** regions, int form);
MfsNode* nameItem(const GObj* obj, LiveRegion** regions, int form);
MfsNode* caretNameItem(const GObj* obj, LiveRegion** regions, int form);
MfsNode* nameItemNested(const GObj* obj, LiveRegion** regions, int form);
MfsNode* nameItemPlainNested(const GObj* obj, LiveRegion** regions, int form);

// The list of related objects of a type: 1 parents, 2 parent pairs, 3
// iteration pairs, 4 pre-images, 5 images, 6 map groups, 7 children.
MfsNode* objectListMfs(const GObj* obj, int listType, NameItem item, LiveRegion** regions,
                       int form = 0);

// The precision preference that suits a value with these unit powers.
int valuePrecisionSetting(int distancePower, int anglePower);

// The horizontal and vertical margin around a text-bearing object's text:
// one pair for captions (kind Text), another for the other kinds.
struct TextMargins {
    std::int16_t horizontal;
    std::int16_t vertical;
};
TextMargins captionMargins(const GObj* obj);

}  // namespace trellion

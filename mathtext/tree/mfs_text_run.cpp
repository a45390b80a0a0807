/*
 * Stores the characters of leaf nodes: a text tail owns a zero-terminated buffer with room to
 * spare, a symbol tail just a code. Writers reuse the buffer while the text fits; otherwise they
 * fill a new one before freeing the old, so a failed allocation leaves the node as it was. A
 * changed text also loses its class word's old value and marks the node dirty, so that it gets
 * measured again.
 */
#include "mathtext/tree/mfs_text_run.h"

#include <cstring>

#include "mathtext/tree/mfs_kind_ops.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

// Counts the terminator, so 16 units are left for growth: a text of 3 gets 20 units and can later
// be rewritten in place with up to 19 characters.
constexpr std::int32_t kSpareUnits = 17;

// Guards the cast to MfsTextTail in the functions below; a kind may be listed here only if its
// record has that tail.
bool holdsText(const MfsNode* node) {
    return node->kind == kMfsText || node->kind == kMfsEmpty || node->kind == kMfsForeign;
}

// A word of 0 is left alone; any other goes back to unclassified, because a class found for the
// old characters need not hold for the new ones.
void resetClassWord(MfsTextTail* tail) {
    if (tail->classWord != 0) {
        tail->classWord = kMfsUnclassifiedRun;
    }
}

char16_t* newTextBuffer(const char16_t* text, std::int32_t length, AllocFlags flags) {
    const std::size_t units = static_cast<std::size_t>(length) + kSpareUnits;
    auto* buffer = static_cast<char16_t*>(allocWithReserve(units * sizeof(char16_t), flags));
    if (buffer != nullptr) {
        if (length > 0) {
            std::memcpy(buffer, text, static_cast<std::size_t>(length) * sizeof(char16_t));
        }
        buffer[length] = 0;
    }
    return buffer;
}

}  // namespace

int initMfsTextTail(MfsNode* node) {
    // newMfsNode hands over a zeroed record, so the text is already null and the lengths 0.
    mfsTail<MfsTextTail>(node)->classWord = kMfsUnclassifiedRun;
    return 1;
}

void releaseMfsTextTail(MfsNode* node) {
    MfsTextTail* tail = mfsTail<MfsTextTail>(node);
    freeWithReserve(tail->text);
    tail->text = nullptr;
}

int copyMfsTextTail(MfsNode* newNode, const MfsNode* oldNode) {
    MfsTextTail* tail = mfsTail<MfsTextTail>(newNode);
    const MfsTextTail* old = mfsTail<MfsTextTail>(oldNode);
    // copyMfsNodeOnly has copied the tail byte for byte, so this still points at the old node's
    // buffer. It is cleared first, or a failure would leave two nodes holding one buffer.
    tail->text = nullptr;
    tail->length = 0;
    tail->capacity = 0;
    if (old->text == nullptr) {
        return 1;
    }
    tail->text = newTextBuffer(old->text, old->length, 0);
    if (tail->text == nullptr) {
        return 0;
    }
    tail->length = old->length;
    tail->capacity = old->length + kSpareUnits;
    return 1;
}

MfsNode* newMfsText(MfsNode* parent, const char16_t* text, std::int32_t length) {
    MfsNode* node = newMfsNode(kMfsText, nullptr, 0);
    if (node == nullptr) {
        return nullptr;
    }
    // Filled before it is linked, so a failure never touches the parent. An empty text gets no
    // buffer at all.
    if (length > 0 && setMfsText(node, text, length) == 0) {
        freeMfsTree(node);
        return nullptr;
    }
    if (parent != nullptr) {
        adoptMfsChild(parent, node);
    }
    return node;
}

MfsNode* newMfsQuestionText(MfsNode* parent) {
    return newMfsText(parent, u"?", 1);
}

int setMfsText(MfsNode* node, const char16_t* text, std::int32_t length, AllocFlags flags) {
    if (!holdsText(node) || length < 0) {
        return 0;
    }
    MfsTextTail* tail = mfsTail<MfsTextTail>(node);
    // The same text returns before anything is marked, which spares a new measurement. Length 0 is
    // tested first because there may be no buffer to compare.
    if (tail->length == length &&
        (length == 0 ||
         std::memcmp(tail->text, text, static_cast<std::size_t>(length) * sizeof(char16_t)) == 0)) {
        return 1;
    }
    if (tail->text != nullptr && length + 1 <= tail->capacity) {
        // Rewritten in place: values change many times a second.
        std::memmove(tail->text, text, static_cast<std::size_t>(length) * sizeof(char16_t));
        tail->text[length] = 0;
        tail->length = length;
    } else {
        char16_t* buffer = newTextBuffer(text, length, flags);
        if (buffer == nullptr) {
            return 0;
        }
        // The new buffer is filled by now, so `text` may even have pointed into the old one.
        freeWithReserve(tail->text);
        tail->text = buffer;
        tail->length = length;
        tail->capacity = length + kSpareUnits;
    }
    resetClassWord(tail);
    markMfsDirty(node);
    return 1;
}

int appendMfsText(MfsNode* node, const char16_t* text, std::int32_t length) {
    if (!holdsText(node) || length < 0) {
        return 0;
    }
    MfsTextTail* tail = mfsTail<MfsTextTail>(node);
    const std::int32_t total = tail->length + length;
    // The extra unit is the terminator: 5 characters in 22 units take 16 more in place, while 17
    // more need 23 units and get a new buffer of 22 + 17 = 39. `text` has to lie outside this
    // node's buffer, which is freed before the added characters are copied.
    if (tail->text == nullptr || tail->capacity < total + 1) {
        const std::size_t units = static_cast<std::size_t>(total) + kSpareUnits;
        auto* buffer = static_cast<char16_t*>(allocWithReserve(units * sizeof(char16_t), 0));
        if (buffer == nullptr) {
            return 0;
        }
        if (tail->length > 0) {
            std::memcpy(buffer, tail->text,
                        static_cast<std::size_t>(tail->length) * sizeof(char16_t));
        }
        freeWithReserve(tail->text);
        tail->text = buffer;
        tail->capacity = static_cast<std::int32_t>(units);
    }
    if (length > 0) {
        std::memcpy(tail->text + tail->length, text,
                    static_cast<std::size_t>(length) * sizeof(char16_t));
    }
    tail->length = total;
    tail->text[total] = 0;
    resetClassWord(tail);
    markMfsDirty(node);
    return 1;
}

const char16_t* getMfsText(const MfsNode* node, std::int32_t* length) {
    if (!holdsText(node) || mfsTail<MfsTextTail>(node)->text == nullptr) {
        *length = 0;
        return nullptr;
    }
    *length = mfsTail<MfsTextTail>(node)->length;
    // This is the node's own buffer, not a copy; it holds only until the text is next changed or
    // the node freed.
    return mfsTail<MfsTextTail>(node)->text;
}

MfsNode* newMfsSymbol(MfsNode* parent, std::int32_t code) {
    MfsNode* node = newMfsNode(kMfsSymbol, parent, 0);
    if (node != nullptr) {
        // No mark is needed, as a new node starts out dirty.
        mfsTail<MfsSymbolTail>(node)->code = code;
    }
    return node;
}

void setMfsSymbolCode(MfsNode* node, std::int32_t code) {
    // The kind is not checked here or in mfsSymbolCode, so the caller must pass a symbol node.
    mfsTail<MfsSymbolTail>(node)->code = code;
    markMfsDirty(node);
}

std::int32_t mfsSymbolCode(const MfsNode* node) {
    return mfsTail<MfsSymbolTail>(node)->code;
}

}  // namespace trellion

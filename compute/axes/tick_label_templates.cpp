#include "compute/axes/tick_label_templates.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cstring>

#include "core/styles/display_metrics.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

// Symbol 103 is the minus sign, B7 the multiplication dot, 70 π; each
// placeholder holds slot 0 or 1.
constexpr const char* kTemplateMarkup[kTickLabelForms] = {
    "<%[0<T''>]>",
    "<H<!103><%[0<T''>]>>",
    "<H<%[0<T''>]><!B7><+<T'10'><%[1<T''>]>>>",
    "<H<!103><%[0<T''>]><!B7><+<T'10'><%[1<T''>]>>>",
    "<H<%[0<T''>]><!70>>",
    "<H<!103><%[0<T''>]><!70>>",
    "<H<%[0<T''>]><!B7><+<T'10'><%[1<T''>]>><!70>>",
    "<H<!103><%[0<T''>]><!B7><+<T'10'><%[1<T''>]>><!70>>",
    "</<H<%[0<T''>]><!70>><%[1<T''>]>>",
    "<H<!103></<H<%[0<T''>]><!70>><%[1<T''>]>>>",
};

struct TemplateParse : MfsParseOptions {
    TickLabelTemplate* target = nullptr;
};

int slotPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode*,
                    MfsParseOptions* options) {
    *node = nullptr;
    if (count < 2 || (name[0] != u'0' && name[0] != u'1')) {
        return kMfsParseSyntaxError;
    }
    const int encoding = options->encoding;
    options->encoding = kMfsUtf16Encoding;
    const int result = parseMfsMarkup(options, node, name + 1, static_cast<std::size_t>(count - 1));
    options->encoding = encoding;
    if (result <= kMfsParseTolerated) {
        static_cast<TemplateParse*>(options)->target->slotRuns[name[0] - u'0'] = *node;
    }
    return result;
}

}  // namespace

bool buildTickLabelTemplates(TickLabelTemplate* templates) {
    if (templates[0].tree != nullptr) {
        return true;
    }
    for (int i = 0; i < kTickLabelForms; ++i) {
        TemplateParse options;
        options.encoding = kMfsDefault8BitEncoding;
        options.placeholder = slotPlaceholder;
        options.target = &templates[i];
        if (parseMfsMarkup(&options, &templates[i].tree, kTemplateMarkup[i],
                           std::strlen(kTemplateMarkup[i])) > kMfsParseTolerated) {
            freeTickLabelTemplates(templates);
            return false;
        }
    }
    return true;
}

void freeTickLabelTemplates(TickLabelTemplate* templates) {
    for (int i = 0; i < kTickLabelTemplateCount; ++i) {
        freeMfsTree(templates[i].tree);
        templates[i] = TickLabelTemplate{};
    }
}

void resetAxisTickCache(TickLabelTemplate* templates) {
    for (int i = 0; i < kTickLabelTemplateCount; ++i) {
        if (templates[i].tree != nullptr) {
            markMfsTreeDirty(templates[i].tree);
        }
    }
}

MfsNode* tickLabelTree(TickLabelTemplate* templates, const TickLabelText& label) {
    if (label.form < 0 || label.form >= kTickLabelForms) {
        return nullptr;
    }
    TickLabelTemplate& entry = templates[label.form];
    if (entry.tree == nullptr) {
        return nullptr;
    }
    // Laid out for the screen, a template's parts whose text stays the same
    // (the minus, the π) would keep the screen's size on a printer's page.
    const double scale = displayMetricsScale();
    if (entry.layoutScale != scale) {
        markMfsTreeDirty(entry.tree);
        entry.layoutScale = scale;
    }
    for (int slot = 0; slot < 2; ++slot) {
        if (entry.slotRuns[slot] != nullptr &&
            setMfsText(entry.slotRuns[slot], label.slot[slot], label.length[slot]) == 0) {
            return nullptr;
        }
    }
    return entry.tree;
}

void invalidateTickLabelCache(TickLabelEntry* entries) {
    for (int i = 0; i < kTickLabelCacheSize; ++i) {
        entries[i].valid = 0;
    }
}

TickLabelEntry* tickLabelCacheSlot(TickLabelEntry* entries, std::int32_t& windowStart,
                                   std::int64_t n) {
    const std::int64_t offset = n - windowStart;
    if (offset >= 0 && offset < kTickLabelCacheSize) {
        return &entries[offset];
    }
    const std::int64_t newStart = n + kTickLabelWindowStart;
    if (newStart < std::numeric_limits<std::int32_t>::min() ||
        newStart + kTickLabelCacheSize > std::numeric_limits<std::int32_t>::max()) {
        return nullptr;
    }
    // Entry i of the new window was entry i + shift of the old one.
    const std::int64_t shift = newStart - windowStart;
    std::array<TickLabelEntry, kTickLabelCacheSize> moved{};
    if (shift > -kTickLabelCacheSize && shift < kTickLabelCacheSize) {
        for (int i = 0; i < kTickLabelCacheSize; ++i) {
            const std::int64_t old = i + shift;
            if (old >= 0 && old < kTickLabelCacheSize) {
                moved[static_cast<std::size_t>(i)] = entries[old];
            }
        }
    }
    std::copy(moved.begin(), moved.end(), entries);
    windowStart = static_cast<std::int32_t>(newStart);
    return &entries[-kTickLabelWindowStart];
}

void measureTickLabel(const DrawContext& context, MfsNode* tree, TickLabelEntry& entry,
                      bool horizontal, bool negative) {
    DrawContext measuring = context;
    DrawPortServices* services = drawPortServices();
    const bool borrowed = measuring.port == nullptr && services != nullptr;
    if (borrowed) {
        measuring.port = services->acquireMeasuringPort(nullptr);
    }
    layoutMfsTree(measuring, tree);
    if (borrowed) {
        services->releaseMeasuringPort(measuring.port);
    }
    auto clamp16 = [](std::int32_t v) {
        return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -30000, 30000));
    };
    entry.width = clamp16(tree->width);
    entry.ascent = clamp16(tree->ascent);
    entry.descent = clamp16(tree->descent);
    if (horizontal) {
        entry.xOffset = clamp16(-tree->width / 2);
        entry.yOffset = entry.ascent;
    } else {
        entry.xOffset = clamp16(-tree->width);
        entry.yOffset = negative ? clamp16((tree->ascent - tree->descent) / 2) : 0;
    }
    entry.valid = 1;
    entry.scale = displayMetricsScale();
}

}  // namespace trellion

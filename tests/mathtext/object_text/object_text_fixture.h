// A sketch with labelled objects for the tests of texts about objects.
#pragma once

#include <string>
#include <string_view>

#include "../mfs_markup_fixture.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "model/model_test_support.h"
#include "model/objects/gobj.h"

namespace trellion::testing {

class ObjectTextTest : public SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        sketch->prefs.mathItalicization = 0;  // plain trees to compare
    }

    // An object whose label (held inline) came about at `origin`.
    GObj* labelled(KindId kind, std::int32_t constraint, std::int32_t genus,
                   std::u16string_view label, std::int32_t origin = 7,
                   std::initializer_list<GObj*> parents = {}) {
        GObj* obj = make(kind, constraint, genus, parents);
        for (std::size_t i = 0; i < kInlineLabelUnits; ++i) {
            obj->label.inlineText[i] = i < label.size() ? label[i] : 0;
        }
        obj->label.textLength = 0;
        obj->label.originLevel = origin;
        return obj;
    }

    static std::string markupOf(const MfsNode* tree) {
        return tree != nullptr ? narrow(writeMarkup(tree)) : "(none)";
    }
    // The tree as UTF-8 plain text.
    static std::string plainOf(const MfsNode* tree) {
        if (tree == nullptr) {
            return "(none)";
        }
        MfsWriteOptions options;
        options.flags = kMfsWritePlainText;
        const std::size_t count = writeMfsMarkup(tree, nullptr, &options);
        std::string out(count, '\0');
        writeMfsMarkup(tree, out.data(), &options);
        return out;
    }
};

}  // namespace trellion::testing

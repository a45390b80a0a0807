// A sketch with value objects of a test kind and captions that refer to
// them: the values live beside the objects, the captions' references in
// records the fixture serves as the text kind would.
#pragma once

#include <map>

#include "mathtext/captions/caption_references.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/references/reference_nodes.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/model_test_support.h"
#include "model/objects/kind_tables/kind_class.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {

// Provides a sketch in which values and captions are ordinary objects while their contents sit in
// two static maps keyed by object. SetUp() installs fixed font metrics, part operations for both
// kinds and hostOf(), through which the reference code finds a caption's records. value() and
// caption() add objects with their map entries, and shown() and plain() turn the resulting trees
// into strings. A caption's references stay empty until a test rebuilds it.
struct TestValue {
    double value = 0.0;
    bool defined = true;
};

// Mirrors the fields of a ReferenceHost. hostOf() hands out pointers to them, so the code under
// test changes these records in place; std::map keeps their addresses stable while other captions
// are added.
struct TestCaption {
    MfsNode* tree = nullptr;
    ListRef parts = 0;
    std::int32_t refreshing = 0;
    std::int32_t pending = 0;
    ListRef highlighted = 0;
};

class ReferenceTest : public SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        port.install();
        // Whole-number metrics make widths easy to work out by hand: size 12, also used when the
        // style has size 0, gives an ascent of 9, a descent of 3 and characters 6 wide.
        port.metricsOf = [](const MfsTextStyle& style) {
            const int px = styleFontSize(style) == 0 ? 12 : styleFontSize(style);
            return FakeFontMetrics{px * 4 / 5, px / 4, px / 2};
        };
        context.style.size = 12;
        sketch->prefs.mathItalicization = 0;
        // The maps outlive a single test, and a new object could otherwise meet the entry of an
        // old one at the same address.
        values().clear();
        captions().clear();
        kindClassForSetup(kind::Measure).partOps = [](const GObj*) { return &kValueOps; };
        kindClassForSetup(kind::Text).partOps = [](const GObj*) { return &kTextPartOps; };
        setReferenceHostOf(hostOf);
    }
    void TearDown() override {
        // The trees hang on the map entries, not on the objects, so clearing the map alone would
        // leak them.
        for (auto& [obj, caption] : captions()) {
            freeMfsTree(caption.tree);
        }
        captions().clear();
        SketchTest::TearDown();
    }

    static std::map<const GObj*, TestValue>& values() {
        static std::map<const GObj*, TestValue> map;
        return map;
    }
    static std::map<const GObj*, TestCaption>& captions() {
        static std::map<const GObj*, TestCaption> map;
        return map;
    }

    GObj* value(double v, std::initializer_list<GObj*> parents = {}) {
        GObj* obj = make(kind::Measure, constraint::Free, genus::Measure, parents);
        values()[obj] = TestValue{v, true};
        return obj;
    }
    // A caption whose tree is a row of the given references (position,
    // part), each between texts, over the given parents.
    GObj* caption(std::initializer_list<GObj*> parents,
                  std::initializer_list<std::pair<int, std::int32_t>> references) {
        GObj* obj = make(kind::Text, constraint::CompositeText, genus::CompositeText, parents);
        TestCaption& data = captions()[obj];
        data.tree = newMfsNode(kMfsRow, nullptr, 0);
        for (const auto& [position, part] : references) {
            newMfsText(data.tree, u"is ", 3);
            newMfsNode(kMfsChoice, data.tree, referenceValue(position, part));
        }
        // Runs after the loop because it records the choice nodes it finds in the finished tree,
        // in the order referencePartAt() later counts them.
        collectRefNodes(obj->parents, &data.parts, kAppendRefParts, data.tree);
        return obj;
    }
    static TestCaption& captionData(const GObj* obj) { return captions()[obj]; }
    // The texts the references show, in order.
    static std::vector<std::string> shown(MfsNode* tree) {
        std::vector<std::string> out;
        forEachRefNode(
            tree,
            [](MfsNode* node, void* data) {
                auto& texts = *static_cast<std::vector<std::string>*>(data);
                MfsNode* text = getMfsChoice(node, nullptr);
                texts.push_back(text != nullptr ? plain(text) : "(none)");
            },
            &out);
        return out;
    }
    static std::string plain(const MfsNode* tree) {
        MfsWriteOptions options;
        options.flags = kMfsWritePlainText;
        // The first call has no buffer and only counts. The string gets exactly that size before
        // the second call fills it, so both calls need the same options.
        const std::size_t count = writeMfsMarkup(tree, nullptr, &options);
        std::string out(count, '\0');
        writeMfsMarkup(tree, out.data(), &options);
        return out;
    }

    FakeMetricsPort port;
    DrawContext context;

  private:
    static bool hostOf(GObj* obj, ReferenceHost* host) {
        // Uses find, since operator[] would add an empty record and make any object look like a
        // caption.
        auto found = captions().find(obj);
        if (found == captions().end()) {
            return false;
        }
        TestCaption& data = found->second;
        *host = ReferenceHost{obj,           data.tree,     &data.parts,
                              &data.refreshing, &data.pending, &data.highlighted};
        return true;
    }
    static MfsNode* valueText(const GObj* obj, std::int32_t part) {
        const TestValue& v = values()[obj];
        // Switches on the canonical part so that aliases share a case: 0, 5 and 12 give the
        // number, 4 and 13 the addend. The remaining parts go to the name operations with the part
        // as it came in.
        switch (canonicalValuePart(part, false)) {
            case kPartAddend:
                return valueAddendPartMfs(v.value, v.defined, 2);
            case kPartNumber:
                return valueNumberPartMfs(v.value, v.defined, 2, 0, 0);
            default:
                return kNamePartOps.text(obj, part);
        }
    }
    static constexpr KindPartOps kValueOps{
        .table = [](const GObj*, int* count) { return measurementPartTable(count); },
        .options = nullptr,
        .text = valueText,
        .canonical = [](const GObj*, std::int32_t part) { return canonicalValuePart(part, false); },
    };
};

}  // namespace trellion::testing

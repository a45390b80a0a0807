// The web export's runs: page roles by name, the empty page a document
// without ordinary pages gains, pictures in a folder, file exports, round
// trips and the edge schema.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/pictures/images/picture_creation.h"
#include "core/platform/native_path.h"
#include "compute/parameters/parameters.h"
#include "core/result_codes.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/references/reference_nodes.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "support/manual_clock.h"
#include "support/sketch_construction.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include <QBuffer>
#include <QImage>
#include <QJsonArray>

#include "draw/pictures/images/image_table.h"
#include "support/picture_building.h"
#include "web_export_fixture.h"

namespace trellion {
namespace {

using testing::freePointInSketch;
using Pages = std::vector<std::pair<std::u16string, testing::WebExportTest::PageBuilder>>;

// Runs the export on documents whose page names, labels, captions and pictures decide what it
// writes, and checks result codes, error lines and files. The JSON is mostly read back as parsed
// values, so these tests depend on single members and not on layout. Small builders fill the pages
// and the fixture saves and reopens the document before it is exported. Two tests go below that
// level, calling the text style writer and the edge schema directly.
void givenPoint(Sketch*) {
    GObj* given = freePointInSketch(10, 10);
    setUserLabel(given, u"Given:A", false);
}

void plainPoint(Sketch*) {
    freePointInSketch(10, 10);
}

// A free caption holding the typed text.
void caption(std::u16string_view text, std::int16_t y) {
    testing::ManualClock clock;
    GObj* made = nullptr;
    ASSERT_EQ(createCaption(200, 10, y, true, &made), 0);
    typeIntoTextEdit(text.data(), static_cast<int>(text.size()));
    commitInPlaceEdit();
    testing::runTasksToEnd(clock);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class WebExportRunTest : public testing::WebExportTest {
  protected:
    // The folder carries the running test's name, so tests do not meet in it, and leftovers of an
    // earlier run are removed first. A second call in the same test would wipe what the first one
    // holds.
    std::filesystem::path scratch() {
        const std::filesystem::path folder =
            std::filesystem::path(::testing::TempDir()) /
            ("trellion-web-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }
    // The export takes folders and targets as UTF-16, while the file system library hands out
    // native text.
    static std::u16string wide(const std::filesystem::path& path) {
        std::u16string out;
        fromNativePath(path.string(), &out);
        return out;
    }
};

TEST_F(WebExportRunTest, PageNamesChooseToolsPreferencesAndOrdinaryPages) {
    struct Case {
        const char* what;
        Pages pages;
        VqdErrTag code;
        int ordinaryPages;
        int tools;
    };
    // The page counts include one the export adds itself: the Label row has a tool page and
    // nothing else, yet expects one ordinary page and one tool. After the colon spaces alone are
    // not a name. The rows that are refused carry 0 and 0, which are not looked at.
    const Case cases[] = {
        {"a tool named after the colon", {{u"zlb tool:  word", givenPoint}, {u"Page", plainPoint}}, 16, 1, 1},
        {"the prefix alone", {{u"ZLB Tool", givenPoint}}, kResultToolUnavailable, 0, 0},
        {"a colon and no name", {{u"ZLB Tool:  ", givenPoint}}, kResultToolUnavailable, 0, 0},
        {"a tool without givens", {{u"ZLB Tool: word", plainPoint}}, kResultToolUnavailable, 0, 0},
        {"the Label tool needs none", {{u"ZLB Tool: Label", plainPoint}}, 16, 1, 1},
        {"a preferences page", {{u"zlb preferences of the author", plainPoint}, {u"Page", plainPoint}}, 16, 1, 0},
    };
    for (const Case& c : cases) {
        DocumentRecord* document = reopened(c.pages);
        ASSERT_NE(document, nullptr) << c.what;
        VqdErrTag code = 0;
        ::testing::internal::CaptureStderr();
        const std::string text = exported(document, &code);
        // The capture has to be collected before the next round starts a new one.
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << c.what;
        // For a refused export the code is all that is checked; there is no document to parse.
        if (code != 16) continue;
        const QJsonObject root = parsed(text);
        EXPECT_EQ(root["pages"].toArray().size(), c.ordinaryPages) << c.what;
        EXPECT_EQ(root["tools"].toArray().size(), c.tools) << c.what;
        EXPECT_TRUE(errors.empty()) << errors;
    }
    // The same case as the fourth row, run again for its message. The name appears as "word",
    // without the space that follows the colon.
    DocumentRecord* document = reopened({{u"ZLB Tool: word", plainPoint}});
    ::testing::internal::CaptureStderr();
    exported(document);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Tool 'word' contains no givens.\n");
}

TEST_F(WebExportRunTest, CaptionsOfThePreferencesPageBecomeAuthorPreferences) {
    DocumentRecord* document = reopened({{u"ZLB Preferences", [](Sketch*) {
                                              // Only this caption has text on both sides of its
                                              // equals sign, and the spaces around the key and the
                                              // value are dropped while the one inside "some
                                              // value" stays. "=x" has no key and "novalue=" no
                                              // value, so neither becomes a preference.
                                              caption(u"  key = some value ", 20);
                                              caption(u"=x", 60);
                                              caption(u"novalue=", 100);
                                          }},
                                         {u"Page", plainPoint}});
    ASSERT_NE(document, nullptr);
    VqdErrTag code = 0;
    const QJsonObject root = parsed(exported(document, &code));
    EXPECT_EQ(code, kResultAppletWritten);
    const QJsonObject preferences = root["metadata"].toObject()["authorPreferences"].toObject();
    // Comparing the whole key list also shows that the two incomplete captions left nothing
    // behind.
    EXPECT_EQ(preferences.keys(), QStringList{"key"});
    EXPECT_EQ(preferences["key"].toString(), "some value");
}

TEST_F(WebExportRunTest, ADocumentWithoutOrdinaryPagesGainsOneAndIsModified) {
    DocumentRecord* document = reopened({{u"ZLB Tool: word", givenPoint}, {u"ZLB Preferences", plainPoint}});
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->pages.size(), 2u);
    // Cleared on purpose: if the flag were still set from before, the check after the export would
    // prove nothing.
    setDocumentModified(document, false);
    VqdErrTag code = 0;
    const QJsonObject root = parsed(exported(document, &code));
    EXPECT_EQ(code, kResultAppletWritten);
    // Two pages and the gained one. The preferences page counts neither as ordinary nor as a tool,
    // which is why the export below shows one page and one tool.
    EXPECT_EQ(document->pages.size(), 3u);
    EXPECT_TRUE(isDocumentModified(document));
    const QJsonArray pages = root["pages"].toArray();
    ASSERT_EQ(pages.size(), 1);
    // The gained page is an empty one, not a copy of the tool.
    EXPECT_TRUE(pages[0].toObject()["objects"].toObject().isEmpty());
    EXPECT_EQ(root["tools"].toArray().size(), 1);

    // One page of a tool exported alone gains one too.
    document->currentPage = document->pages[0];
    parsed(exported(document, &code, {}, true));
    EXPECT_EQ(code, kResultAppletWritten);
    EXPECT_EQ(document->pages.size(), 4u);
}

TEST_F(WebExportRunTest, StylesLeaveTheDefaultsOut) {
    DocumentRecord* document = reopened({{u"", [](Sketch*) {
                                              GObj* a = freePointInSketch(0, 0);
                                              GObj* b = freePointInSketch(100, 0);
                                              GObj* c = freePointInSketch(0, 100);
                                              testing::constructInSketch(constraint::PolygonFromPoints, {a, b, c});
                                              // The same three points in reverse order make a
                                              // second interior, which differs from the first in
                                              // its opacity.
                                              GObj* faint = testing::constructInSketch(constraint::PolygonFromPoints, {c, b, a});
                                              faint->opacity = 0.25f;
                                              GObj* segment = testing::constructInSketch(constraint::Segment, {a, b});
                                              segment->linePattern = kDashedLine;
                                              // Medium is the default for lines, and for points
                                              // below, so neither may appear in the expected
                                              // styles.
                                              segment->lineWidth = kMediumLine;
                                              a->hidden = kHiddenByUser;
                                              a->pointSize = kMediumPoint;
                                          }}});
    ASSERT_NE(document, nullptr);
    const QJsonObject objects = parsed(exported(document))["pages"].toArray()[0].toObject()["objects"].toObject();
    struct Case {
        const char* object;
        const char* style;
    };
    // The keys follow creation: 1 to 3 are the points, 4 and 5 the interiors, 6 the segment. An
    // opacity of 0.25 comes back as 65533/262144, which is 0.249988555908203125 before it is cut
    // to seventeen digits.
    const Case cases[] = {
        {"1", R"({"hidden":true})"},
        // An interior at its default opacity, 65535/131072 once stored, in
        // the colour the colour list gave it.
        {"4", R"({"color":"black","layerOrder":0})"},
        // 0.25 as a document stores it.
        {"5", R"({"layerOrder":1,"opacity":0.24998855590820312})"},
        {"6", R"({"line-style":"dashed"})"},
    };
    for (const Case& c : cases) {
        const QJsonObject style = objects[c.object].toObject()["style"].toObject();
        // Compared as parsed objects, so the order of members does not matter but one too many
        // fails.
        EXPECT_EQ(style, QJsonDocument::fromJson(c.style).object())
            << c.object << " " << QJsonDocument(style).toJson(QJsonDocument::Compact).toStdString();
    }
}

// Sound buttons have no counterpart in the browser: their objects keep the
// common members only, and each leaves a line on the error stream.
TEST_F(WebExportRunTest, SoundButtonsWriteNoButtonMembersAndSayWhy) {
    for (const std::int32_t type : {button_type::Sound, button_type::SoundOfTwo}) {
        DocumentRecord* document = reopened({{u"", [type](Sketch*) {
                                                  // Made as a Scroll button, which needs no parents,
                                                  // and only then given the sound type, so the saved
                                                  // document holds the type under test.
                                                  GObj* made = createActionButton(button_type::Scroll, 0, 0, nullptr, false);
                                                  ASSERT_NE(made, nullptr);
                                                  buttonData(made).buttonType = type;
                                              }}});
        ASSERT_NE(document, nullptr) << type;
        VqdErrTag code = 0;
        ::testing::internal::CaptureStderr();
        const std::string text = exported(document, &code);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, kResultAppletWritten) << type;
        // The whole error text is compared, so a second line or a different type number would
        // fail.
        EXPECT_EQ(errors, "Unsupported: ActionButton_C " + std::to_string(type) + "\n");
        const QJsonObject button = parsed(text)["pages"].toArray()[0].toObject()["objects"].toObject()["1"].toObject();
        EXPECT_EQ(button["kind"].toString(), "Button") << text;
        // Absence is what is checked: "kind" is still written, while the members that describe a
        // button's action must be missing.
        for (const char* member : {"constraint", "messages", "shouldAutogenerateLabel", "url", "rate"}) {
            EXPECT_FALSE(button.contains(member)) << type << " " << member;
        }
    }
}

// A composite caption's reference names its part by the number the target's
// kind folds the menu's number to; the caption itself keeps its own.
TEST_F(WebExportRunTest, ACompositeCaptionsReferencesNameCanonicalPartsInTheExportOnly) {
    DocumentRecord* document = reopened({{u"", [](Sketch*) {
                                              testing::ManualClock clock;
                                              GObj* parameter = newParameterFromValue(2.5);
                                              GObj* referring = nullptr;
                                              ASSERT_EQ(createCaption(200, 200, 300, true, &referring), 0);
                                              ASSERT_NE(textReferenceHooks().insertReference(parameter, 3), 0);
                                              commitInPlaceEdit();
                                              testing::runTasksToEnd(clock);
                                          }}});
    ASSERT_NE(document, nullptr);
    GObj* caption = nullptr;
    for (GObj* object = document->pages[0]->firstObject; object != nullptr; object = object->next) {
        // The page also holds the parameter, so the caption is found by its constraint.
        if (object->constraint == constraint::CompositeText) caption = object;
    }
    ASSERT_NE(caption, nullptr);
    // Collects the part number of each reference in the caption's text tree. It is called before
    // and after the export, to show that the export changes its own output and not the document.
    const auto parts = [&] {
        std::vector<std::int32_t> found;
        // The callback captures nothing; the vector reaches it through the untyped argument and is
        // cast back there.
        forEachRefNode(
            textData(caption).tree,
            [](MfsNode* node, void* data) { static_cast<std::vector<std::int32_t>*>(data)->push_back(referencePart(node->value)); },
            &found);
        return found;
    };
    ASSERT_EQ(parts(), std::vector<std::int32_t>{3});
    const QJsonObject objects = parsed(exported(document))["pages"].toArray()[0].toObject()["objects"].toObject();
    // The parameter is object 1, the caption 2.
    ASSERT_EQ(objects["2"].toObject()["genus"].toString(), "CompositeText");
    const QString markup = objects["2"].toObject()["textMFS"].toString();
    // The reference names the label by its folded number, 10 (0xA), on
    // parent 1, and keeps the label it shows (t with the subscript 1).
    EXPECT_EQ(markup.toStdString(), "<VL<?1xA0001<-<SS2<T1xt>><T1x1>>>>");
    // Still 3 after the export wrote 10, so the folding was not stored in the caption.
    EXPECT_EQ(parts(), std::vector<std::int32_t>{3});
}

// "letter-spacing" names the style's width field; the over-mark travels in
// the markup and has no member of its own.
TEST_F(WebExportRunTest, LetterSpacingComesFromTheWidthField) {
    struct Case {
        const char* what;
        MfsTextStyle style;
        const char* members;
    };
    // Width 2 gives "segment" and 6 gives "hat", the last name; 7 has no name, so no member is
    // written. The first row sets both fields to different numbers, so a mix-up of the two would
    // give another name.
    const Case cases[] = {
        {"condensed, under a bar with an arrowhead", {.overMark = 3, .width = 2}, R"({"letter-spacing":"segment"})"},
        {"the last name", {.width = 6}, R"({"letter-spacing":"hat"})"},
        {"a width beyond the names", {.width = 7}, "{}"},
        {"an over-mark alone", {.overMark = 6}, "{}"},
    };
    for (const Case& c : cases) {
        WebExportContext context;
        ASSERT_EQ(newMemoryStream(0, &context.stream, 0), 0);
        JsonLevel root;
        jsonContainer(context, kJsonOpenObject, root);
        // A member of the test's own opens the root, so the text is a valid object even when the
        // style adds nothing. It is taken out again before the comparison.
        jsonMemberInt(context, "open", 1);
        EXPECT_EQ(writeTextStyleMembers(context, c.style, nullptr), 0) << c.what;
        jsonContainer(context, kJsonCloseObject, root);
        QJsonObject members = parsed(testing::streamBytes(context.stream));
        members.remove("open");
        EXPECT_EQ(members, QJsonDocument::fromJson(c.members).object())
            << c.what << " " << QJsonDocument(members).toJson(QJsonDocument::Compact).toStdString();
    }
}

TEST_F(WebExportRunTest, AnInvalidPageWritesNothing) {
    DocumentRecord* document = reopened({{u"", plainPoint}});
    // The document has one page, index 0, so 1 is the first index past the end.
    for (int page : {-2, 1, 99}) {
        StreamRef ref = 0;
        ASSERT_EQ(newMemoryStream(0, &ref, 0), 0);
        EXPECT_EQ(exportWebJson(ref, document, {}, page), kErrInvalidArgument);
        // The refusal has to come before the first byte is written, since a caller may have handed
        // over a real target.
        EXPECT_TRUE(testing::streamBytes(ref).empty());
    }
}

TEST_F(WebExportRunTest, PicturesGoToTheFolderAsPngWhateverTheirBytes) {
    // A JPEG-encoded image keeps its bytes; the export must still hand out PNG.
    QImage pixels(5, 4, QImage::Format_RGB32);
    pixels.fill(0xFF336699);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(pixels.save(&buffer, "JPG"));
    // The builder captures jpeg by reference, which holds because reopened() runs it before
    // returning.
    DocumentRecord* document = reopened({{u"", [&jpeg](Sketch*) {
                                              GObj* png = testing::pictureInSketch(constraint::Free, {}, 4, 3, 0, 0);
                                              GObj* other = testing::pictureInSketch(constraint::Free, {}, 5, 4, 50, 0);
                                              ASSERT_NE(png, nullptr);
                                              ASSERT_NE(other, nullptr);
                                              // Built from the encoded bytes and not from pixels,
                                              // so the store keeps a JPEG. It then replaces the
                                              // image the second picture was created with, whose
                                              // size of 5 by 4 it shares.
                                              ImageRecord* record = newImageRecordFromBytes(
                                                  std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
                                              ASSERT_NE(record, nullptr);
                                              setPictureImage(other, addImageToStore(record, false));
                                          }}});
    ASSERT_NE(document, nullptr);
    const std::filesystem::path folder = scratch();
    VqdErrTag code = 0;
    const QJsonObject root = parsed(exported(document, &code, wide(folder)));
    EXPECT_EQ(code, kResultAppletWritten);
    const QJsonArray pictures = root["resources"].toObject()["pictures"].toArray();
    ASSERT_EQ(pictures.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const std::string src = pictures[i].toObject()["src"].toString().toStdString();
        // The files are numbered in the order of the picture list, so these are /0.png and /1.png,
        // and "src" is the folder's path with that name added.
        const std::string name = std::string(1, '/').append(std::to_string(i)).append(".png");
        EXPECT_EQ(src, folder.string() + name);
        const std::string bytes = readFile(folder.string() + name);
        EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n") << i;
        // Naming the format makes the decoder refuse a JPEG that was merely written under a .png
        // name.
        EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(bytes), "PNG").isNull()) << i;
    }
    // Inline, the second picture's bytes are PNG too.
    const QJsonObject inlined = parsed(exported(document, &code));
    const QString src = inlined["resources"].toObject()["pictures"].toArray()[1].toObject()["src"].toString();
    ASSERT_TRUE(src.startsWith("data:image/png;base64,"));
    EXPECT_TRUE(QByteArray::fromBase64(src.section(',', 1).toLatin1()).startsWith("\x89PNG"));
}

TEST_F(WebExportRunTest, AFileExportReplacesTheTargetOnlyWhenComplete) {
    const std::filesystem::path target = scratch() / "export.json";
    // The temporary stream closes with the statement, so "old" is on disk before the export
    // starts.
    std::ofstream(target) << "old";
    // A page named by the prefix alone is no usable tool, so this export is refused and must leave
    // the target as it was.
    DocumentRecord* refused = reopened({{u"ZLB Tool", givenPoint}});
    EXPECT_EQ(exportDocumentJsonToFile(wide(target), refused, {}), kResultToolUnavailable);
    EXPECT_EQ(readFile(target), "old");
    // One entry in the folder means that the target is alone there and the refused run left no
    // temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()),
                            std::filesystem::directory_iterator()),
              1);

    DocumentRecord* document = reopened({{u"", plainPoint}});
    EXPECT_EQ(exportDocumentJsonToFile(wide(target), document, {}), kResultAppletWritten);
    // The file holds the same bytes as an export to memory, with nothing added around them.
    EXPECT_EQ(readFile(target), exported(document));
}

TEST_F(WebExportRunTest, SavingAndReopeningChangesNothingInTheExport) {
    DocumentRecord* document = reopened({{u"First", [](Sketch*) {
                                              GObj* a = freePointInSketch(10, 20);
                                              GObj* b = freePointInSketch(30, 40);
                                              testing::constructInSketch(constraint::Segment, {a, b});
                                              setUserLabel(a, u"A", false);
                                              showObjectLabel(a, true, nullptr, false);
                                          }},
                                         {u"Second", plainPoint}});
    ASSERT_NE(document, nullptr);
    const std::string first = exported(document);
    // This document has already been saved, opened and exported once. A value that shifts a little
    // with each save, or an export that alters its document, would show as a difference in the
    // second text.
    DocumentRecord* again = open(saved(document));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(exported(again), first);
}

TEST_F(WebExportRunTest, TheEdgeSchemaNamesEveryRoleOnce) {
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 0), 0);
    EXPECT_EQ(exportConstraintEdgeSchema(ref), kResultAppletWritten);
    const QJsonObject schema = parsed(testing::streamBytes(ref));
    const QStringList edgeNames = {"dEdge", "rEdge", "iEdge", "tEdge", "mEdge", "zEdge", "oEdge", "nEdge"};
    // The schema has two levels: constraint names lead to roles, and each role holds an "edgeType"
    // and may be read for a "sortIndex".
    for (const QJsonValue& constraint : schema) {
        for (const QJsonValue& role : constraint.toObject()) {
            EXPECT_TRUE(edgeNames.contains(role.toObject()["edgeType"].toString()));
        }
    }
    // Qt returns the keys sorted, so the order here says nothing about the order of the parents.
    EXPECT_EQ(schema["Segment"].toObject().keys(), (QStringList{"p0", "p1"}));
    EXPECT_EQ(schema["PointOnPolygonEdge"].toObject()["path"].toObject()["edgeType"].toString(), "iEdge");
    EXPECT_EQ(schema["IterateMapByParametricDepth"].toObject()["Default"].toObject()["edgeType"].toString(), "zEdge");
    EXPECT_EQ(schema["GeomLocus"].toObject()["Default"].toObject()["sortIndex"].toInt(), 3);
    for (const char* button : {"ActionButtonToggleHideShow", "ActionButtonHide", "ActionButtonShow",
                               "ActionButtonAnimate", "ActionButtonMove", "ActionButtonScroll", "ActionButtonLinkPage",
                               "ActionButtonLinkURL", "ActionButtonPresentSequentially",
                               "ActionButtonPresentSimultaneously"}) {
        const QJsonObject entry = schema[button].toObject()["Default"].toObject();
        // This check also catches a missing button, whose type would read as an empty string. The
        // index below could not, since an absent number reads as 0.
        EXPECT_EQ(entry["edgeType"].toString(), "nEdge") << button;
        EXPECT_EQ(entry["sortIndex"].toInt(), 0) << button;
    }
    // The key is matched exactly as spelled here, so a reader of the schema has to use the same
    // spelling.
    EXPECT_TRUE(schema.contains("InterRayPolgon_C"));
    EXPECT_TRUE(schema.contains("None"));
}

}  // namespace
}  // namespace trellion

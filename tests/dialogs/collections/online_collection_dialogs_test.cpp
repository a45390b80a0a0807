// The collection-key dialog's OK state, and the remote document browser: which
// selections Open takes, what it opens, a collection shown in the same
// browser, the icon column and the look of a row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include "../dialog_fixture.h"
#include "dialogs/collections/collection_code_dialog.h"
#include "dialogs/collections/remote_document_browser.h"
#include "document/online/collection_index.h"
#include "support/image_compare.h"

namespace trellion {
namespace {

// Parses index text as if it had been read from a server. The address passed in is the base for
// the entries' relative URLs. Callers hand the result on to a browser and do not free it
// themselves.
CollectionIndex* indexOf(const std::string& text) {
    StreamRef stream = 0;
    EXPECT_EQ(newMemoryStreamCopy(&stream, static_cast<std::uint32_t>(text.size()), text.data(), 0),
              0);
    CollectionIndex* collection = nullptr;
    EXPECT_EQ(readCollectionIndex(&collection, stream, u"http://host.test/c/index.duv"), 0);
    // Freed before the collection is used, so the collection must not depend on the stream after
    // reading.
    freeStream(stream);
    return collection;
}

// Two documents, a collection and a web page, then a second collection.
const std::string kMixed =
    "[CollectionInfo]\nDescription=Week one\n"
    "[Document]\nURL=a.vqd\nPrimaryDescription=Triangles\n"
    "[Document]\nURL=b.vqd\nPrimaryDescription=Circles\nFilename=Round\n"
    "[Document]\nURL=more.duv\nPrimaryDescription=Week two\n"
    "[Document]\nURL=https://host.test/notes.html\n"
    "[Document]\nURL=other.duv\n";

class OnlineCollectionDialogTest : public testing::DialogTest {
  protected:
    void TearDown() override {
        // The opener is set for the whole program, so it is removed here; otherwise the next test
        // would start with this one's.
        setDocumentUrlOpener(nullptr);
        testing::DialogTest::TearDown();
    }
    // A static list, so that opener lambdas without captures can reach it. It outlives each test,
    // which is why the tests that read it clear it first.
    static std::vector<std::u16string>& opened() {
        static std::vector<std::u16string> addresses;
        return addresses;
    }
    static void select(CRDBDialog& browser, std::initializer_list<int> rows) {
        // setSelected() adds to a selection, so rows from the previous case are cleared first.
        browser.list()->clearSelection();
        for (int row : rows)
            browser.list()->item(row)->setSelected(true);
    }
};

TEST_F(OnlineCollectionDialogTest, OkWantsAKeyBesidesSpacesAndShorterThanTheLimit) {
    CTCQDialog dialog(kBazaarKeyKind, QStringLiteral("key"), 8, 0);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Trellion Figure Bazaar");
    auto* ok = static_cast<QPushButton*>(dialogControl(&dialog, dialog_id::Ok));
    auto* edit = static_cast<QLineEdit*>(dialogControl(&dialog, collection_code_id::Code));
    EXPECT_EQ(ok->text(), "Open from Figure Bazaar");
    EXPECT_EQ(edit->text(), "key");
    struct Case {
        const char* text;
        bool enabled;
    };
    // The limit is 8 and the key must stay below it: seven characters are accepted and eight are
    // not. Three spaces count as no key, while " k " passes for its one letter.
    for (const Case& c : {Case{"", false}, Case{"   ", false}, Case{" k ", true},
                          Case{"1234567", true}, Case{"12345678", false}}) {
        edit->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(ok->isEnabled(), c.enabled) << '"' << c.text << '"';
    }
    CTCQDialog room(kRoomcodeKind, {}, 255, 0);
    room.show();
    EXPECT_EQ(room.windowTitle(), "Trellion Coursetap");
    EXPECT_FALSE(dialogControl(&room, dialog_id::Ok)->isEnabled());
}

TEST_F(OnlineCollectionDialogTest, OpenTakesDocumentsOrOneCollection) {
    CRDBDialog browser(indexOf(kMixed));
    browser.show();
    EXPECT_EQ(static_cast<QLabel*>(dialogControl(&browser, remote_browser_id::Description))->text(),
              "Week one");
    ASSERT_EQ(browser.list()->count(), 5);
    struct Case {
        std::initializer_list<int> rows;
        bool open;
    };
    // Rows 0 and 1 are documents, 2 and 4 collections and 3 a web page. A collection may be
    // selected alone or along with documents, but two collections without a document are refused,
    // and so is an empty selection.
    for (const Case& c : {Case{{0}, true}, Case{{0, 1, 2}, true}, Case{{2}, true},
                          Case{{2, 4}, false}, Case{{3}, true}, Case{{}, false}}) {
        select(browser, c.rows);
        EXPECT_EQ(browser.openButton()->isEnabled(), c.open) << c.rows.size();
    }
}

TEST_F(OnlineCollectionDialogTest, TwoDocumentsAndACollectionOpenTheDocumentsAndClose) {
    opened().clear();
    setDocumentUrlOpener([](const std::u16string* name, std::u16string_view location) -> VqdErrTag {
        // An entry without a Filename passes a null name, recorded as "-". In kMixed only the
        // second document has one, "Round".
        opened().push_back(std::u16string(location) + u" as " + (name ? *name : u"-"));
        return 0;
    });
    CRDBDialog browser(indexOf(kMixed));
    browser.show();
    select(browser, {0, 1, 2});
    QTest::mouseClick(browser.openButton(), Qt::LeftButton);
    // The collection in row 2 is skipped when documents are selected with it, and the relative
    // URLs arrive joined to the index's address.
    EXPECT_EQ(opened(), (std::vector<std::u16string>{u"http://host.test/c/a.vqd as -",
                                                     u"http://host.test/c/b.vqd as Round"}));
    EXPECT_EQ(browser.result(), dialog_result::Ok);
    EXPECT_TRUE(alerts->alerts.empty());
}

TEST_F(OnlineCollectionDialogTest, ACollectionAloneIsShownInTheSameBrowser) {
    // The URL service reads the chosen index and browses it: the running
    // browser takes it.
    setDocumentUrlOpener([](const std::u16string*, std::u16string_view location) -> VqdErrTag {
        opened().push_back(std::u16string(location));
        // This runs while the first browser is still handling its Open click. The call has to hand
        // the new index to that browser and return, not start a second one.
        return runRemoteDocumentBrowser(
            indexOf("[CollectionInfo]\nDescription=Week two\n[Document]\nURL=c.vqd\n"));
    });
    opened().clear();
    // Allocated on the heap so that the test can delete it and then check that no browser is
    // registered as running.
    auto* browser = new CRDBDialog(indexOf(kMixed));
    browser->show();
    EXPECT_EQ(runningRemoteDocumentBrowser(), browser);
    select(*browser, {2});
    QTest::mouseClick(browser->openButton(), Qt::LeftButton);
    EXPECT_EQ(opened(), std::vector<std::u16string>{u"http://host.test/c/more.duv"});
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->list()->count(), 1);
    EXPECT_EQ(static_cast<QLabel*>(dialogControl(browser, remote_browser_id::Description))->text(),
              "Week two");
    EXPECT_TRUE(alerts->alerts.empty());
    delete browser;
    EXPECT_EQ(runningRemoteDocumentBrowser(), nullptr);
}

TEST_F(OnlineCollectionDialogTest, AFailedEntryIsReportedAndTheBrowserStays) {
    setDocumentUrlOpener(
        [](const std::u16string*, std::u16string_view) -> VqdErrTag { return 408; });
    CRDBDialog browser(indexOf(kMixed));
    browser.show();
    select(browser, {0});
    QTest::mouseClick(browser.openButton(), Qt::LeftButton);
    EXPECT_EQ(alertMessages(),
              std::vector<std::u16string>{u"That URL was not found on its server."});
    EXPECT_TRUE(browser.isVisible());
}

TEST_F(OnlineCollectionDialogTest, RowsShowTheirPictureInAColumnAndTheirDescription) {
    // Every entry picture is 20 pixels square.
    EXPECT_EQ(entryIconColumn(), QSize(28, 20));
    // The style's name is kept and not its pointer, because QApplication deletes the old style
    // when a new one is set.
    const QString oldStyle = QApplication::style()->name();
    const QFont oldFont = QApplication::font();
    // Style and font decide the pixels of a row, so both are fixed to match the reference picture.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(QFont("DejaVu Sans", 9));
    QImage shot;
    {
        CRDBDialog browser(indexOf(kMixed));
        browser.show();
        // A selected or current row is drawn differently, so neither may be left when the picture
        // is taken.
        browser.list()->clearSelection();
        browser.list()->setCurrentRow(-1);
        // Joining the rectangles of rows 0 and 2 takes in row 1 between them, so the picture shows
        // two documents and a collection.
        const QRect rows = browser.list()
                               ->visualItemRect(browser.list()->item(0))
                               .united(browser.list()->visualItemRect(browser.list()->item(2)));
        shot =
            browser.list()->viewport()->grab(rows).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // The dialog was destroyed at the end of the block above, so the style and font are restored
    // with no browser left to redraw.
    QApplication::setStyle(QStyleFactory::create(oldStyle));
    QApplication::setFont(oldFont);
    ASSERT_FALSE(shot.isNull());
    // Saved before the comparison, so the picture is there to look at when the comparison fails or
    // the reference is missing.
    shot.save(QDir::current().filePath("collection_rows.png"), "PNG");
    const QImage expected =
        testing::referenceImage("tests/dialogs/reference/collection_rows.png", shot);
    ASSERT_FALSE(expected.isNull()) << "missing tests/dialogs/reference/collection_rows.png";
    EXPECT_LE(testing::differingPixels(shot, expected, 8), 20)
        << "compare collection_rows.png in the test's working directory with the reference";
}

}  // namespace
}  // namespace trellion

// The URL service through the program as it starts: locations from links,
// help and collections resolved against the front document's folder and the
// program's help folder, with the desktop's opener faked.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QUrl>
#include <vector>

#include "commands/rows/command_execution.h"
#include "commands/rows/command_rows.h"
#include "document/open_document/document_record.h"
#include "core/text/string_groups.h"
#include "shell/documents/document_url.h"
#include "shell/app/desktop/help_entry.h"
#include "shell/frames/main_frame.h"
#include "shell/app/shell_state.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "../shell_test_support.h"
#include "support/recording_alert_presenter.h"

namespace trellion {
namespace {

// Resolves locations in a started program and checks where each one ends up: handed to the
// desktop, opened as a document, passed to a replaceable route, or refused with a code. The
// fixture replaces the desktop's opener with a recorder, so tests compare both the returned value
// and what was recorded. Relative document links depend on the front document, so tests that
// create documents let events run and confirm which one is in front before resolving. Help pages
// have to be written to disk first, because a missing page is refused.
bool writeFile(const QString& path, const QByteArray& bytes = "<html></html>") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Points the program folder at a fresh temporary directory, so the help folder does not exist
// until a test writes a page into it.
class DocumentUrlTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(program.isValid());
        shellState().documentUrl.programFolder = program.path();
        // Reports success on each call, so a false from openWithShell comes from its own checks
        // and not from the desktop.
        shellState().documentUrl.openOnDesktop = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
    }

    int documentCount() const { return static_cast<int>(app->documents()->documents().size()); }

    QTemporaryDir program;
    std::vector<QUrl> opened;
};

TEST_F(DocumentUrlTest, OnlyWebMailAndHelpPagesReachTheDesktop) {
    ASSERT_TRUE(writeFile(helpFolderPath() + "/Reference Center/index.html"));
    ASSERT_TRUE(writeFile(program.path() + "/secret.txt"));
    // The link itself lies in the help folder and ends in .html, but its target is outside.
    // Refusing it takes a check of the resolved target, not of the path as written.
    ASSERT_TRUE(QFile::link(program.path() + "/secret.txt", helpFolderPath() + "/escape.html"));
    const QString help = QUrl::fromLocalFile(helpFolderPath()).toString();
    struct Case {
        QString url;
        bool opens;
    };
    // Refused rows that name secret.txt point at a file created above, so its absence is not what
    // refuses them. For example, "/Reference Center/%2e%2e/%2E%2E/secret.txt" decodes to two steps
    // up from Reference Center: the first reaches the help folder and the second leaves it. A
    // plain search for ".." in the raw text would miss this.
    const Case cases[] = {
        {"http://example.org/page", true},
        {"HTTPS://example.org/page?a=1", true},
        {"mailto:someone@example.org", true},
        {help + "/Reference Center/index.html?version=5.0", true},
        {help + "/Reference%20Center/index.html", true},
        {"ms-its:Trellion.chm::/index.html", false},
        {"file:///etc/passwd", false},
        {"file://" + program.path() + "/secret.txt", false},
        {help + "/../secret.txt", false},
        {help + "/Reference Center/%2e%2e/%2E%2E/secret.txt", false},
        {help + "/Reference Center%2F..%2F..%2Fsecret.txt", false},
        {help + "/escape.html", false},
        {help + "/missing.html", false},
        {"ftp://example.org/x", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"", false},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(openWithShell(c.url.toStdU16String()), c.opens) << c.url.toStdString();
        // A refused location must also leave the opener uncalled; the false result alone would not
        // show that.
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url.toStdString();
    }
    // Through the service a refused page is 403.
    EXPECT_EQ(resolveDocumentUrl(std::nullopt, u"file:///etc/passwd"), 403);
    EXPECT_EQ(resolveDocumentUrl(std::nullopt, u"ms-its:Trellion.chm::/index.html"), 403);
    EXPECT_EQ(resolveDocumentUrl(std::nullopt, u"http://example.org/"), 0);
}

TEST_F(DocumentUrlTest, HelpLinksOpenPagesOfTheHelpFolder) {
    // Has to exist before the first link is followed, since no page is written yet and that link
    // raises an alert.
    testing::RecordingAlertPresenter alerts;
    // No help folder beside the program: 416, shown.
    openHelpLink(u"help://Reference Center/index.html");
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].message, u"Trellion Help cannot be found. Please reinstall Trellion to access it.");
    EXPECT_TRUE(opened.empty());

    ASSERT_TRUE(writeFile(helpFolderPath() + "/Reference Center/index.html"));
    openHelpLink(u"?V?L?Bhelp://Reference Center/index.html");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isLocalFile());
    // Canonical paths have symbolic links resolved, so the comparison holds even if the temporary
    // directory is reached through one.
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(),
              QFileInfo(helpFolderPath() + "/Reference Center/index.html").canonicalFilePath());
    EXPECT_EQ(opened[0].query(), "version=5.0&build=50");
    // Still the one alert from the first link, so the second raised none.
    EXPECT_EQ(alerts.alerts.size(), 1u);
}

TEST_F(DocumentUrlTest, HelpButtonsAndTheHelpMenuOpenTheirLocations) {
    ASSERT_TRUE(writeFile(helpFolderPath() + "/Reference Center/index.html"));
    ASSERT_TRUE(writeFile(helpFolderPath() + "/Reference Center/adv_text_lossy.htm"));
    openHelpTopic(61);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/Trellion Help/Reference Center/adv_text_lossy.htm"));

    QAction* topics = nullptr;
    // Keeps the last item whose text contains "Help" if several match.
    for (QAction* item : frame->findChild<QMenu*>("helpMenu")->actions())
        if (item->text().contains("Help")) topics = item;
    ASSERT_NE(topics, nullptr);
    // Checked before the trigger because a disabled action ignores trigger(), which would
    // otherwise show up only as a missing page.
    EXPECT_TRUE(topics->isEnabled());
    topics->trigger();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[1].toLocalFile().endsWith("/Trellion Help/Reference Center/index.html"));
}

TEST_F(DocumentUrlTest, EveryHelpLocationHasAShippedPage) {
    // Looks in the source tree, not the temporary help folder, so TRELLION_SOURCE_DIR must be set
    // for the pages to be found.
    const QString shipped = qEnvironmentVariable("TRELLION_SOURCE_DIR") + "/resources/Trellion Help/";
    int locations = 0;
    for (int item = 0; item < 69; ++item) {
        const std::u16string_view link = groupStringView(kHelpLocationGroup, item);
        if (link.empty()) continue;
        ++locations;
        ASSERT_TRUE(link.starts_with(u"help://"));
        const QString page = QString::fromUtf16(link.data() + 7, static_cast<qsizetype>(link.size() - 7));
        EXPECT_TRUE(QFileInfo::exists(shipped + page)) << page.toStdString();
    }
    // Without this the test would pass even if the group came back entirely empty.
    EXPECT_GT(locations, 5);
}

TEST_F(DocumentUrlTest, LinkButtonsOpenDocumentsAndCollections) {
    const auto open = documentShellServices().resolveDocumentUrl;
    ASSERT_NE(open, nullptr);
    // An unsaved front document has no folder for sketchdoc:// links.
    CVQDAppDoc* unsaved = app->newDocument();
    ASSERT_NE(unsaved, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(frontAppDocument(), unsaved);
    EXPECT_EQ(open(u"sketchdoc://other.vqd"), 412);

    // Saved beside a second document: the link opens it from the same folder.
    ASSERT_TRUE(unsaved->doSave(dir.filePath("first.vqd"), true));
    CVQDAppDoc* other = app->newDocument();
    ASSERT_TRUE(other->doSave(dir.filePath("other file.vqd"), true));
    // Closes the newest window, which brings the first document back to the front. The link then
    // has to open the file again, and its folder comes from first.vqd.
    frame->mdiArea()->subWindowList().back()->close();
    QApplication::processEvents();
    ASSERT_EQ(frontAppDocument(), unsaved);
    // Counted after the close, so the rise of one below belongs to the link alone.
    const int before = documentCount();
    EXPECT_EQ(open(u"sketchdoc://other file.vqd"), 0);
    EXPECT_EQ(documentCount(), before + 1);

    // Collections and remote documents go to their routes.
    std::vector<std::u16string> collections;
    shellState().documentUrl.openCollectionIndex = [&](const std::u16string& url) {
        collections.push_back(url);
        return 0;
    };
    std::vector<std::u16string> remote;
    shellState().documentUrl.openRemoteDocument = [&](const std::optional<std::u16string>&, const std::u16string& url) {
        remote.push_back(url);
        return 0;
    };
    EXPECT_EQ(open(u"sketchdoc://lessons.duv"), 0);
    EXPECT_EQ(open(u"duv://example.org/roomcode/ab_index.duv"), 0);
    EXPECT_EQ(open(u"https://example.org/a.VQD"), 0);
    ASSERT_EQ(collections.size(), 2u);
    EXPECT_EQ(collections[0],
              QUrl::fromLocalFile(dir.filePath("lessons.duv")).toString(QUrl::FullyDecoded).toStdU16String());
    EXPECT_EQ(collections[1], u"http://example.org/roomcode/ab_index.duv");
    ASSERT_EQ(remote.size(), 1u);
    EXPECT_EQ(remote[0], u"https://example.org/a.VQD");
    EXPECT_TRUE(opened.empty());
}

// A document downloaded from the web reaches no local file through its
// links, whatever the scheme; documents of its own origin still open.
TEST_F(DocumentUrlTest, ADownloadedDocumentsLinksStayOnTheWeb) {
    // Saved first so that localUrl names an existing file and its 403 is not for a missing one.
    // The downloaded document is created afterwards so that it ends up in front.
    CVQDAppDoc* local = app->newDocument();
    ASSERT_NE(local, nullptr);
    ASSERT_TRUE(local->doSave(dir.filePath("local.vqd"), true));
    CVQDAppDoc* downloaded = app->newDocument();
    ASSERT_NE(downloaded, nullptr);
    downloaded->setOrigin(u"https://example.org/lessons/a.vqd");
    QApplication::processEvents();
    ASSERT_EQ(frontAppDocument(), downloaded);
    std::vector<std::u16string> remote;
    shellState().documentUrl.openRemoteDocument = [&](const std::optional<std::u16string>&, const std::u16string& url) {
        remote.push_back(url);
        return 0;
    };
    std::vector<std::u16string> collections;
    shellState().documentUrl.openCollectionIndex = [&](const std::u16string& url) {
        collections.push_back(url);
        return 0;
    };
    const int before = documentCount();
    const std::u16string localUrl = QUrl::fromLocalFile(dir.filePath("local.vqd")).toString().toStdU16String();
    struct Case {
        std::u16string location;
        std::int32_t result;
    };
    const Case cases[] = {
        {localUrl, 403},
        {QUrl::fromLocalFile(dir.filePath("index.duv")).toString().toStdU16String(), 403},
        {u"sketchapp://Samples/b.vqd", 403},
        {u"sketchdoc://local.vqd", 412},
        {u"sketchapp://../../../home/b.vqd", 403},
        {u"https://other.org/b.vqd", 403},
        {u"https://example.org/lessons/../b.vqd", 0},
        {u"duv://example.org/c.duv", 403},  // read as http://, another origin
        {u"https://example.org/c.duv", 0},
        {u"https://other.org/page.html", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveDocumentUrl(std::nullopt, c.location), c.result) << QString::fromStdU16String(c.location).toStdString();
    EXPECT_EQ(documentCount(), before);
    // Only the permitted row got here, with "lessons/../" already folded away.
    EXPECT_EQ(remote, std::vector<std::u16string>{u"https://example.org/b.vqd"});
    EXPECT_EQ(collections, std::vector<std::u16string>{u"https://example.org/c.duv"});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].host(), "other.org");
}

TEST_F(DocumentUrlTest, WithoutRoutesRemoteLocationsAreRefused) {
    // With both routes empty the resolver must return 403 without calling them.
    shellState().documentUrl.openRemoteDocument = nullptr;
    shellState().documentUrl.openCollectionIndex = nullptr;
    EXPECT_EQ(resolveDocumentUrl(std::nullopt, u"duv://example.org/x.duv"), 403);
    EXPECT_EQ(resolveDocumentUrl(std::nullopt, u"rdl://example.org/x"), 403);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace trellion

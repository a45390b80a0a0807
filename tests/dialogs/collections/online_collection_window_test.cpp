// File rows 17 and 18 in the program as it starts, dialogs and all, against
// a server on 127.0.0.1: a row is in the menu only when the settings give
// its location template; the key dialog takes a code, the index is downloaded and browsed,
// and Open downloads the chosen document into a window named from its URL.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "commands/rows/command_entries.h"
#include "dialogs/collections/collection_code_dialog.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/collections/remote_document_browser.h"
#include "shell/frames/main_frame.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell_test_support.h"
#include "support/test_http_server.h"

namespace trellion {
namespace {

// Calls `act` with the active modal dialog once it is a `Dialog`.
template <typename Dialog>
void whenModal(std::function<void(Dialog*)> act, int triesLeft = 500) {
    QTimer::singleShot(10, [act, triesLeft] {
        if (auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget()))
            return act(dialog);
        if (triesLeft > 0)
            whenModal<Dialog>(act, triesLeft - 1);
    });
}

class OnlineCollectionWindowTest : public testing::ProgramTest {
  protected:
    // The Roomcode service lives on the test's server; the Bazaar Key one
    // has no template.
    void beforeStart(CVQDApp&) override {
        QSettings().setValue("OnlineCollections/RoomcodeLocation",
                             QString::fromStdString("duv://127.0.0.1:" + std::to_string(server.port()) +
                                                    "/room/^A_index.duv"));
    }

    QAction* fileItem(const QString& prefix) const {
        flushCommandStates();
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->text() != "&File" || top->menu() == nullptr)
                continue;
            for (QAction* item : top->menu()->actions())
                if (item->text().startsWith(prefix))
                    return item;
        }
        return nullptr;
    }
    // The bytes of a saved one-page document.
    QByteArray documentBytes() {
        CVQDAppDoc* document = app->newDocument();
        const QString path = dir.filePath("lesson-source.vqd");
        EXPECT_TRUE(document->doSave(path, false));
        EXPECT_TRUE(app->documents()->closeDocument(document));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    std::vector<QString> titles() const {
        std::vector<QString> names;
        for (const auto& document : app->documents()->documents())
            names.push_back(document->title());
        return names;
    }
    testing::TestHttpServer server;
};

TEST_F(OnlineCollectionWindowTest, ARoomcodeOpensItsCollectionAndADocumentFromIt) {
    const QByteArray lesson = documentBytes();
    server.route("/room/ABC_index.duv",
                 {200,
                  "[CollectionInfo]\nDescription=Room ABC\n"
                  "[Document]\nURL=lessons/lesson.vqd\nPrimaryDescription=Lesson\n"});
    server.route("/room/lessons/lesson.vqd", {200, lesson.toStdString()});

    ASSERT_NE(fileItem("Coursetap"), nullptr);
    EXPECT_TRUE(fileItem("Coursetap")->isEnabled());
    EXPECT_EQ(fileItem("Figure Bazaar"), nullptr) << "no location template";

    bool okForSpaces = true;
    bool okForLongKey = true;
    int browsed = 0;
    const auto openFirstEntry = [&browsed](CRDBDialog* browser) {
        ++browsed;
        browser->list()->item(0)->setSelected(true);
        QTest::mouseClick(browser->openButton(), Qt::LeftButton);
    };
    for (int pass = 0; pass < 2; ++pass) {
        whenModal<CTCQDialog>([&, pass](CTCQDialog* dialog) {
            auto* edit = static_cast<QLineEdit*>(dialogControl(dialog, collection_code_id::Code));
            QWidget* ok = dialogControl(dialog, dialog_id::Ok);
            if (pass == 0) {
                EXPECT_EQ(edit->text(), "");
                edit->setText("   ");
                okForSpaces = ok->isEnabled();
                edit->setText(QString(255, u'k'));
                okForLongKey = ok->isEnabled();
                edit->clear();
                QTest::keyClicks(edit, "ABC");
            } else {
                EXPECT_EQ(edit->text(), "ABC") << "the code entered last time";
            }
            whenModal<CRDBDialog>(openFirstEntry);
            QTest::mouseClick(static_cast<QPushButton*>(ok), Qt::LeftButton);
        });
        fileItem("Coursetap")->trigger();
    }
    EXPECT_FALSE(okForSpaces);
    EXPECT_FALSE(okForLongKey);
    EXPECT_EQ(browsed, 2);
    EXPECT_EQ(titles(), (std::vector<QString>{"lesson", "lesson copy"}));
    const std::vector<std::string> requests = server.requestLines();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0], "GET /room/ABC_index.duv HTTP/1.1");
    EXPECT_EQ(requests[1], "GET /room/lessons/lesson.vqd HTTP/1.1");
}

// The File menu of a program whose settings name no collection, or only one,
// or a file: location: each service that has a location has its item, the
// others none, and no two separators meet where the items would be.
class CollectionMenuItemsTest : public testing::ProgramTest, public ::testing::WithParamInterface<int> {
  protected:
    void beforeStart(CVQDApp&) override {
        const QString folder = QUrl::fromLocalFile(dir.path()).toString();
        if (GetParam() & 1) QSettings().setValue("OnlineCollections/RoomcodeLocation", folder + "/room/^A_index.duv");
        if (GetParam() & 2) QSettings().setValue("OnlineCollections/BazaarKeyLocation", folder + "/bazaar/^A");
    }
};

TEST_P(CollectionMenuItemsTest, OnlyConfiguredServicesHaveItems) {
    QMenu* file = nullptr;
    for (QAction* top : frame->menuBar()->actions())
        if (top->text() == "&File") file = top->menu();
    ASSERT_NE(file, nullptr);
    flushCommandStates();
    QStringList texts;
    bool separatorsMeet = false;
    bool lastWasSeparator = true;
    for (QAction* item : file->actions()) {
        if (item->isSeparator() && lastWasSeparator) separatorsMeet = true;
        lastWasSeparator = item->isSeparator();
        texts << item->text();
    }
    const auto has = [&](const QString& prefix) {
        return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(prefix); });
    };
    EXPECT_EQ(has("Coursetap"), (GetParam() & 1) != 0) << texts.join(" | ").toStdString();
    EXPECT_EQ(has("Figure Bazaar"), (GetParam() & 2) != 0) << texts.join(" | ").toStdString();
    EXPECT_FALSE(separatorsMeet) << texts.join(" | ").toStdString();
    EXPECT_FALSE(lastWasSeparator);
    for (QAction* item : file->actions()) {
        if (item->text().startsWith("Coursetap") || item->text().startsWith("Figure Bazaar")) {
            EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, CollectionMenuItemsTest, ::testing::Values(0, 1, 2, 3));

}  // namespace
}  // namespace trellion

// The splash window and the About box: the credits' layout and fade, the
// credit blocks' placeholders, the About box scrolling on the engine's clock,
// and closing by a key or a click.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <functional>
#include <string>

#include "core/tasks/task_list.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/tree/mfs_tree.h"
#include "shell/documents/document_url_routes.h"
#include "shell/frames/main_frame.h"
#include "shell/app/desktop/shell_alert_presenter.h"
#include "shell/app/shell_state.h"
#include "shell/app/startup/splash_window.h"
#include "shell/app/vqd_app.h"
#include "../../shell_test_support.h"
#include "support/image_compare.h"

namespace trellion {
namespace {

constexpr char16_t kLayout[] = u"140 30 310 265 130 20 540 580";

TEST(SplashLayout, ReadsTheRectangleBandFadeAndEdgeOfEachMode) {
    const std::optional<SplashLayout> about = parseSplashLayout(QString::fromUtf16(kLayout), kSplashAbout);
    ASSERT_TRUE(about);
    EXPECT_EQ(about->left, 30);
    EXPECT_EQ(about->top, 140);
    EXPECT_EQ(about->right, 265);
    EXPECT_EQ(about->bottom, 310);
    EXPECT_EQ(about->bandTop, 130);
    EXPECT_EQ(about->fadeBand, 20);
    EXPECT_EQ(about->fadeRight, 540);
    EXPECT_EQ(parseSplashLayout(QString::fromUtf16(kLayout), kSplashStartup)->fadeRight, 580);
    // Fewer than eight numbers: the client inset by 10, no fade.
    EXPECT_FALSE(parseSplashLayout(QStringLiteral("140 30 310 265 130 20 540"), kSplashAbout));
    const SplashLayout fallback = fallbackSplashLayout(QSize(600, 360));
    EXPECT_EQ(fallback.left, 10);
    EXPECT_EQ(fallback.top, 10);
    EXPECT_EQ(fallback.right, 590);
    EXPECT_EQ(fallback.bottom, 350);
    EXPECT_EQ(fallback.bandTop, 350);
    EXPECT_EQ(fallback.fadeBand, 0);
    EXPECT_EQ(fallback.fadeRight, 600);

    const std::optional<QRect> link = parseSplashLink(QStringLiteral("316 30 338 208"));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->contains(QPoint(30, 316)));
    EXPECT_TRUE(link->contains(QPoint(207, 337)));
    EXPECT_FALSE(link->contains(QPoint(208, 320)));
    EXPECT_FALSE(parseSplashLink(QStringLiteral("316 30 338")));
}

TEST(SplashLayout, RowsFadeInAndOutAcrossTheBand) {
    struct Case {
        int row;
        int opacity;
    };
    // 170 rows, a band of 20: 255 x 0.72 in the middle, nothing on the edges.
    for (const Case& c : {Case{0, 0}, Case{10, 91}, Case{19, 174}, Case{20, 183}, Case{85, 183}, Case{149, 183},
                          Case{150, 174}, Case{169, 0}}) {
        EXPECT_EQ(splashRowOpacity(c.row, 170, 20), c.opacity) << c.row;
    }
    EXPECT_EQ(splashRowOpacity(0, 170, 0), 183);
    // The baseline of a block not yet placed.
    SplashLayout layout{.left = 30, .top = 140, .right = 265, .bottom = 310, .bandTop = 130};
    EXPECT_EQ(splashFirstBaseline(layout, 40, 30), (310 - 40 - 130) / 2 + 30 + 130);
}

TEST(SplashLayout, TheFadedTextIsBlackWithAlphaFromItsDarknessOverThePicture) {
    QImage picture(60, 60, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QImage text(60, 60, QImage::Format_ARGB32_Premultiplied);
    text.fill(Qt::white);
    text.setPixel(20, 30, qRgb(0, 0, 0));
    text.setPixel(21, 30, qRgb(128, 128, 128));
    text.setPixel(20, 10, qRgb(0, 0, 0));  // on the top row of the fade
    text.setPixel(55, 30, qRgb(0, 0, 0));  // right of the faded area
    const SplashLayout layout{.left = 5, .top = 10, .right = 40, .bottom = 50, .bandTop = 5, .fadeBand = 5,
                              .fadeRight = 50};
    const QImage out = composeSplash(picture, text, layout);
    // Alpha 183 of black over white, and (255 - 128) x 183 / 255 = 91.
    EXPECT_EQ(qRed(out.pixel(20, 30)), 255 - 183);
    EXPECT_EQ(qRed(out.pixel(21, 30)), 255 - 91);
    EXPECT_EQ(out.pixel(20, 10), qRgb(255, 255, 255));
    EXPECT_EQ(out.pixel(55, 30), qRgb(255, 255, 255));
    EXPECT_EQ(out.pixel(2, 2), qRgb(255, 255, 255));
}

class SplashWindowTest : public testing::ProgramTest {
  protected:
    void beforeStart(CVQDApp& program) override {
        program.setProgramAlertBox([this](const AlertBox& box) {
            alerts << box.title + u'|' + box.text;
            return kAlertButtonOk;
        });
    }
    void TearDown() override {
        closeSplash();
        setSplashAllowed(true);
        ProgramTest::TearDown();
    }
    static std::string plainText(MfsNode* tree) {
        MfsWriteOptions* options = nullptr;
        std::string bytes(writeMfsPlainText(tree, nullptr, options), '\0');
        writeMfsPlainText(tree, bytes.data(), options);
        return bytes;
    }
    QStringList alerts;
};

TEST_F(SplashWindowTest, CreditBlocksFillTheirPlaceholdersAndRefuseOthers) {
    for (int k = 0; k <= 5; ++k) {
        MfsNode* block = loadSplashTextBlock(k);
        EXPECT_NE(block, nullptr) << k;
        freeMfsTree(block);
    }
    EXPECT_EQ(loadSplashTextBlock(6), nullptr);
    MfsNode* version = parseSplashMarkup(u"<VC<%1><%4>>");
    ASSERT_NE(version, nullptr);
    EXPECT_NE(plainText(version).find("Version 5.0, build 50"), std::string::npos) << plainText(version);
    freeMfsTree(version);
    EXPECT_EQ(parseSplashMarkup(u"<VC<%5>>"), nullptr);
}

TEST_F(SplashWindowTest, AboutScrollsAfterSixSecondsAndAKeyClosesIt) {
    QAction* about = menuBarItem(QStringLiteral("&About Trellion…"));
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(about->isEnabled());
    about->trigger();
    CSplashWnd* splash = openSplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->mode(), kSplashAbout);
    EXPECT_EQ(splash->blockIndex(), 0);
    const int first = splash->blockTop();
    // Our picture with block 0 faded in over it.
    const QImage shot = splash->composed().convertToFormat(QImage::Format_ARGB32);
    shot.save(QDir::current().filePath(QStringLiteral("about_box.png")), "PNG");
    const QImage expected = testing::referenceImage("tests/shell/reference/about_box.png", shot);
    ASSERT_FALSE(expected.isNull()) << "missing tests/shell/reference/about_box.png";
    EXPECT_LE(testing::differingPixels(shot, expected, 24), shot.width() * shot.height() / 100);
    // Block 0 first stands in the middle of the band.
    EXPECT_GT(splash->blockHeight(), 0);
    EXPECT_EQ(first, (310 - splash->blockHeight() - 130) / 2 + 130);

    clock.advance(5990);
    runDueTasks();
    EXPECT_FALSE(splash->scrolling());
    clock.advance(10);
    runDueTasks();
    EXPECT_TRUE(splash->scrolling());
    for (int step = 1; step <= 3; ++step) {
        clock.advance(30);
        runDueTasks();
        EXPECT_EQ(splash->blockTop(), first - step);
    }
    // Block 0 leaves the band; block 1 comes in just below the rectangle.
    while (splash->blockIndex() == 0) {
        clock.advance(30);
        runDueTasks();
    }
    EXPECT_EQ(splash->blockIndex(), 1);
    EXPECT_EQ(splash->blockTop(), 310 + 1);
    // Each later block enters the same way; block 0 follows block 5.
    for (const int nextBlock : {2, 3, 4, 5, 0}) {
        const int current = splash->blockIndex();
        for (int step = 0; step < 2000 && splash->blockIndex() == current; ++step) {
            clock.advance(30);
            runDueTasks();
        }
        EXPECT_EQ(splash->blockIndex(), nextBlock);
        EXPECT_EQ(splash->blockTop(), 310 + 1) << nextBlock;
    }

    QTest::keyClick(frame, Qt::Key_Space);
    EXPECT_EQ(openSplashWindow(), nullptr);
}

// The About box's window is cut to its rounded panel: without a compositing
// window manager its clear corners would be drawn as a black square.
TEST_F(SplashWindowTest, TheAboutBoxWindowLeavesItsRoundedCornersOut) {
    QAction* about = menuBarItem(QStringLiteral("&About Trellion…"));
    ASSERT_NE(about, nullptr);
    about->trigger();
    CSplashWnd* splash = openSplashWindow();
    ASSERT_NE(splash, nullptr);
    const QRegion shape = splash->mask();
    EXPECT_TRUE(shape.contains(splash->rect().center()));
    for (const QPoint corner : {QPoint(1, 1), QPoint(splash->width() - 2, 1), QPoint(1, splash->height() - 2),
                                QPoint(splash->width() - 2, splash->height() - 2)})
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << ',' << corner.y();
}

TEST_F(SplashWindowTest, WithoutSplashesAboutShowsNothing) {
    setSplashAllowed(false);
    menuBarItem(QStringLiteral("&About Trellion…"))->trigger();
    EXPECT_EQ(openSplashWindow(), nullptr);
}

TEST_F(SplashWindowTest, AClickOnTheLinkAreaClosesTheSplashAndAsksForTheLink) {
    struct Case {
        QPoint at;
        bool link;
    };
    for (const Case& c : {Case{QPoint(100, 100), false}, Case{QPoint(40, 320), true}}) {
        openSplash(frame, kSplashStartup);
        CSplashWnd* splash = openSplashWindow();
        ASSERT_NE(splash, nullptr);
        QTest::mouseClick(splash, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(openSplashWindow(), nullptr);
        EXPECT_EQ(takeSplashLinkRequest(), c.link);
        QApplication::processEvents();
    }
}

// The splash's own native window leaves the main window's panes without
// native windows: at a fractional scale the window system left a pixel row or
// column at their rounded edges stale once a dialog over them went.
TEST_F(SplashWindowTest, TheSplashGivesTheMainWindowsPanesNoNativeWindows) {
    openSplash(frame, kSplashStartup);
    ASSERT_NE(openSplashWindow(), nullptr);
    for (const QWidget* pane : frame->findChildren<QWidget*>())
        if (!pane->isWindow())
            EXPECT_EQ(pane->internalWinId(), WId(0)) << pane->metaObject()->className();
}

// The page behind the link is opened only once the program is idle again,
// after the click has closed the splash.
TEST_F(SplashWindowTest, TheLinkOpensTheLearningCenterAtTheNextIdle) {
    struct RestoreRoutes {
        DocumentUrlRoutes saved = shellState().documentUrl;
        ~RestoreRoutes() { shellState().documentUrl = saved; }
    } restore;
    // The program's help pages, with the Learning Center among them.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Trellion Help/Learning Center")));
    QFile page(dir.filePath(QStringLiteral("Trellion Help/Learning Center/index2.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    shellState().documentUrl.programFolder = dir.path();
    QStringList opened;
    shellState().documentUrl.openOnDesktop = [&opened](const QUrl& url) {
        opened << url.toString();
        return true;
    };
    shellState().lastHelpTopic = 0;
    openSplash(frame, kSplashStartup);
    CSplashWnd* splash = openSplashWindow();
    ASSERT_NE(splash, nullptr);
    QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(40, 320));
    EXPECT_EQ(openSplashWindow(), nullptr);
    EXPECT_TRUE(opened.isEmpty()) << "not while the click is handled";
    QApplication::processEvents();
    EXPECT_EQ(shellState().lastHelpTopic, 67);
    ASSERT_EQ(opened.size(), 1) << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(
        opened.front().endsWith(QStringLiteral("Trellion Help/Learning Center/index2.html")))
        << opened.front().toStdString();
    EXPECT_FALSE(takeSplashLinkRequest()) << "the request was used";
}

}  // namespace
}  // namespace trellion

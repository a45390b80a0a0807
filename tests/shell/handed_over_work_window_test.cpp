// A document handed over to the running copy (a second start with a file,
// as a file manager's double-click does) while its frame is minimised, long
// enough for the busy progress to show: its window comes to the front and
// the status bar says its inner loci were sampled more coarsely.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>

#include "compute/compute_services.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/alerts/status_prompt.h"
#include "model/sketch/current_sketch.h"
#include "shell/app/startup/instance_handover.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell_test_support.h"
#include "support/family_of_loci.h"

namespace trellion {
namespace {

QString handedOverStatusText() {
    const char16_t* text = nullptr;
    getStatusPrompt(&text);
    return text != nullptr ? QString::fromUtf16(text) : QString();
}

// The clock moves 100 ms a step, so the busy progress shows during the work.
testing::ManualClock* handOverClock = nullptr;
int (*handOverShellStep)() = nullptr;
int handOverSteps = 0;
int handOverStepping() {
    handOverClock->advance(100);
    ++handOverSteps;
    return handOverShellStep();
}

using HandedOverWorkWindowTest = testing::ProgramTest;

// What a second start does: hands `paths` to the running copy listening at
// `server` and confirms once the copy has acknowledged them.
void handOverThrough(QLocalSocket& sender, const QString& server, const QStringList& paths) {
    sender.connectToServer(server);
    ASSERT_TRUE(sender.waitForConnected(2000));
    sender.write(encodeHandOver(paths));
    sender.flush();
    testing::spinEventLoopUntil([&] { return sender.bytesAvailable() > 0; });
    char answer = 0;
    ASSERT_TRUE(sender.getChar(&answer));
    ASSERT_EQ(answer, kHandOverAcknowledged);
    sender.putChar(kHandOverConfirmed);
    sender.flush();
}

TEST_F(HandedOverWorkWindowTest, AHandedOverFamilyOfLociComesToTheFrontAndSaysItWasSampledMoreCoarsely) {
    // The family saved and closed; another document in front.
    const QString path = dir.filePath(QStringLiteral("family.vqd"));
    {
        const PlacedDocument made = newPlacedDocument();
        ASSERT_NE(made.sketch, nullptr);
        CurrentSketchScope scope(made.sketch);
        ASSERT_NE(testing::buildFamilyOfLoci(250000, 250000).outer, nullptr);
        CVQDAppDoc* document = made.window->document();
        ASSERT_TRUE(document->onSaveDocument(path));
        ASSERT_TRUE(app->documents()->closeDocument(document));
    }
    const PlacedDocument other = newActiveDocument();
    ASSERT_NE(other.sketch, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(frontSketch(), other.sketch);
    frame->showMinimized();
    QApplication::processEvents();
    endSamplingWork();
    clearStatusPrompt(0);

    handOverClock = &clock;
    handOverShellStep = computeServices().stepSamplingProgress;
    ASSERT_NE(handOverShellStep, nullptr);
    ComputeServices services = computeServices();
    services.stepSamplingProgress = handOverStepping;
    setComputeServices(services);
    // A second start hands the file over through the running copy's socket.
    QLocalSocket sender;
    ASSERT_NO_FATAL_FAILURE(handOverThrough(sender, name, {path}));
    // The window of the open document read from the file (a closed
    // document's window may linger until its deletion is delivered).
    const auto handedOver = [&]() -> CChildFrame* {
        for (const auto& document : app->documents()->documents()) {
            if (document->pathName() != path) continue;
            for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
                auto* child = dynamic_cast<CChildFrame*>(window);
                if (child != nullptr && child->document() == document.get()) return child;
            }
        }
        return nullptr;
    };
    testing::spinEventLoopUntil([&] { return handedOver() != nullptr; });
    services.stepSamplingProgress = handOverShellStep;
    setComputeServices(services);
    CChildFrame* opened = handedOver();
    ASSERT_NE(opened, nullptr);
    EXPECT_GT(handOverSteps, 10) << "the busy progress showed";
    EXPECT_FALSE(frame->isMinimized());

    // Once the work has ended and the frame is back, the handed-over document
    // is the one in front and the status bar tells of its work.
    testing::spinEventLoopUntil([&] {
        return frame->isEnabled() && frame->mdiArea()->activeSubWindow() == opened &&
               frontSketch() == opened->document()->sketch() && !handedOverStatusText().isEmpty();
    });
    QApplication::setActiveWindow(frame);
    QApplication::processEvents();
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), opened);
    EXPECT_EQ(frontSketch(), opened->document()->sketch());
    EXPECT_EQ(handedOverStatusText(),
              QStringLiteral("Loci inside other loci were sampled more coarsely, to keep the work within bounds."));
}

// A document handed over while Quit asks whether to save a changed one: the
// question stays for the user's answer (No lets the changed one go), and the
// handed-over document opens after it, the program staying for it.
TEST_F(HandedOverWorkWindowTest, AHandOverDuringTheQuitQuestionOpensOnceItIsAnswered) {
    const QString path = dir.filePath(QStringLiteral("handed.vqd"));
    {
        const PlacedDocument made = newPlacedDocument();
        ASSERT_NE(made.window, nullptr);
        CVQDAppDoc* document = made.window->document();
        ASSERT_TRUE(document->onSaveDocument(path));
        ASSERT_TRUE(app->documents()->closeDocument(document));
    }
    const PlacedDocument changed = newActiveDocument();
    ASSERT_NE(changed.window, nullptr);
    CVQDAppDoc* changedDocument = changed.window->document();
    changedDocument->setModified(true);
    const QString changedTitle = changedDocument->title();
    const auto isOpen = [this](const std::function<bool(const CVQDAppDoc&)>& which) {
        for (const auto& document : app->documents()->documents())
            if (which(*document)) return true;
        return false;
    };

    bool questionStood = false;
    QString asked;
    testing::closeWhen(
        frame, [] { return QApplication::activeModalWidget() != nullptr; },
        [&] {
            QWidget* question = QApplication::activeModalWidget();
            // A second start hands the file over while the question is open.
            QLocalSocket sender;
            ASSERT_NO_FATAL_FAILURE(handOverThrough(sender, name, {path}));
            // The running copy lets go of the connection as it takes the files.
            testing::spinEventLoopUntil([&] { return sender.state() == QLocalSocket::UnconnectedState; });
            questionStood = QApplication::activeModalWidget() == question && question->isVisible();
            testing::answerMessageBox(QMessageBox::No, &asked);
        });
    // Known by its title, not its address: once it has gone, the handed-over
    // document may be made in the very memory it had.
    const auto changedOpen = [&] { return isOpen([&](const CVQDAppDoc& d) { return d.title() == changedTitle; }); };
    const auto handedOpen = [&] { return isOpen([&](const CVQDAppDoc& d) { return d.pathName() == path; }); };
    frame->close();
    testing::spinEventLoopUntil([&] { return !asked.isEmpty() && !changedOpen() && handedOpen(); });
    EXPECT_TRUE(questionStood) << "the hand-over took the question away";
    EXPECT_EQ(asked, QStringLiteral("Save changes to %1?").arg(changedTitle));
    EXPECT_FALSE(changedOpen()) << "No let it go";
    EXPECT_TRUE(handedOpen()) << "the handed-over document opened";
    EXPECT_TRUE(frame->isVisible());
}

// Files handed over together, none of which can be opened (one missing, one
// a folder, one damaged): each message names its own file and why, in the
// same box with one OK as at start-up.
TEST_F(HandedOverWorkWindowTest, EachHandedOverFileThatCannotBeOpenedIsNamed) {
    const QString missing = dir.filePath(QStringLiteral("missing.vqd"));
    const QString folder = dir.filePath(QStringLiteral("x.vqd"));
    const QString damaged = dir.filePath(QStringLiteral("turned.vqd"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("x.vqd")));
    const char* source = std::getenv("TRELLION_SOURCE_DIR");
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(source != nullptr ? source : ".") +
                                QStringLiteral("/tests/document/damaged/transformed_circle_overflow.vqd"),
                            damaged));
    QStringList told;
    QList<QMessageBox::StandardButtons> buttons;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->buttons().isEmpty()) return;
        told.append(box->text());
        buttons.append(box->standardButtons());
        box->buttons().front()->click();
    });
    answering.start(10);
    QLocalSocket sender;
    ASSERT_NO_FATAL_FAILURE(handOverThrough(sender, name, {missing, folder, damaged}));
    testing::spinEventLoopUntil([&] { return told.size() >= 3; });
    answering.stop();
    EXPECT_EQ(told, (QStringList{
                        QStringLiteral("Failed to open document.\n\n“%1” does not exist.").arg(missing),
                        QStringLiteral("Failed to open document.\n\n“%1” is a folder, not a document file.").arg(folder),
                        QStringLiteral("Failed to open document.\n\n“%1”\nThat document appears to be damaged, "
                                       "and cannot be opened.")
                            .arg(damaged),
                    }));
    EXPECT_EQ(buttons, (QList<QMessageBox::StandardButtons>(3, QMessageBox::Ok)));
    EXPECT_TRUE(app->documents()->documents().empty());
}

}  // namespace
}  // namespace trellion

// The example tools copied into a tool folder: the document arrives beside
// what the folder holds; a folder that cannot take it gives alert 207, a
// missing example document its own alert.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "commands/tools/example_tools.h"
#include "core/platform/support_files.h"
#include "dialogs/tools/tool_folder_choice.h"
#include "support/engine_fixture.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

class ExampleToolsCopyTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(root.isValid());
        support = root.filePath(QStringLiteral("Support"));
        ASSERT_TRUE(QDir().mkpath(support));
        setSupportFileFolder(support.toStdU16String());
    }
    QTemporaryDir root;
    QString support;
};

TEST_F(ExampleToolsCopyTest, TheCopyArrivesOrTheFailureIsSaid) {
    RecordingAlertPresenter alerts;
    // No example document beside the program yet.
    const QString folder = root.filePath(QStringLiteral("Tools"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(copyExampleTools(folder.toStdU16String()), kErrSupportFileMissing);
    ASSERT_EQ(alerts.alerts.size(), 1u);

    ASSERT_EQ(writeExampleToolsDocument((support + QStringLiteral("/Example Tools.vqd")).toStdU16String()), 0);
    EXPECT_EQ(copyExampleTools(folder.toStdU16String()), 0);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Example Tools.vqd")));
    EXPECT_EQ(alerts.alerts.size(), 1u) << "a copy that works says nothing";

    // A "folder" that is a file cannot take the copy.
    const QString file = root.filePath(QStringLiteral("not a folder"));
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(copyExampleTools(file.toStdU16String()), kErrSupportFileNotCopied);
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[1].title, u"Document Access");
    EXPECT_EQ(alerts.alerts[1].message,
              u"Example Tools cannot be created in that location, either because the chosen Tool Folder is locked "
              u"or because it already contains locked older Example Tools.");
}

}  // namespace
}  // namespace trellion::testing

// What the command line names, as the program starts for users: a tool folder
// given with -t is read at start-up and names the documents it could not
// read; a damaged document is told as damaged; a file name whose bytes are
// no UTF-8 opens, shows U+FFFD in its title and saves under the same bytes;
// a document is not handed to another account listening on the program's
// name.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/platform/native_path.h"
#include "core/tasks/task_list.h"
#include "core/text/string_groups.h"
#include "dialogs/program_startup.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "interact/tools/tool_folder.h"
#include "interact/tools/tool_sketch.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/app/shell_state.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/file_names.h"
#include "shell/documents/recent_files.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell/frames/main_frame.h"
#include "../another_account.h"
#include "../shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing)) names.insert(entry->d_name);
        ::closedir(listing);
    }
    return names;
}

std::string le32(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// A document of one page and one tool of two free points and the segment
// through them; `givens` numbers the tool's givens among its objects.
void saveToolDocument(const std::string& path, std::initializer_list<int> givens) {
    DocumentRecord* document = nullptr;
    Sketch* page = nullptr;
    ASSERT_EQ(newDocument(&document, nullptr), 0);
    ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
    Sketch* tool = newSketch(nullptr);
    {
        CurrentSketchScope scope(tool);
        std::vector<GObj*> objects = {testing::freePointInSketch(0, 0), testing::freePointInSketch(10, 0)};
        objects.push_back(testing::constructInSketch(constraint::Segment, {objects[0], objects[1]}));
        std::vector<ToolGivenGenus> listed;
        for (int given : givens) listed.push_back({objects[static_cast<std::size_t>(given)], genus::Point});
        ASSERT_EQ(installToolArrays(tool, objects, listed), 0);
        setSketchName(u"Side", tool);
    }
    ASSERT_EQ(insertPage(tool, document, kToolList, nullptr), 0);
    std::u16string wide;
    ASSERT_TRUE(fromNativePath(path, &wide));
    EXPECT_EQ(saveDocumentToPath(document, wide, kSaveFormatCurrent), 0);
    freeDocument(document);
}

class StartupFilesWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureWidgetApplication();
        name = testing::freshProgramStart("startup-files");
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        // The documents, made by a copy of the program of their own.
        CVQDApp maker(defaultStartupSteps(), name + "-maker");
        ASSERT_TRUE(startProgram(maker, {"-pref", dir.filePath("maker.prefs")}, dir.path()));
        makeDocuments(maker);
        endProgram(maker);
    }
    void TearDown() override {
        if (app) {
            for (auto& document : app->documents()->documents()) document->setModified(false);
            endProgram(*app);
            app.reset();
        }
        // Qt cannot name it to remove it with the folder.
        ::unlink((folder + "/caf\xe9.vqd").c_str());
        QSettings().clear();
        QLocalServer::removeServer(name);
        resetShellState();
        testing::stopTestEngine();
    }
    void makeDocuments(CVQDApp& maker) {
        // A plain document under a name of Latin-1 bytes, as old archives leave them.
        CVQDAppDoc* plain = maker.newDocument();
        {
            CurrentSketchScope scope(plain->sketch());
            testing::freePointInSketch(40, 40);
        }
        ASSERT_TRUE(plain->doSave(dir.filePath("plain.vqd"), true));
        writeBytes(folder + "/caf\xe9.vqd", readBytes(folder + "/plain.vqd"));
        // A segment whose parents name the midpoint made after it: objects 1
        // and 2 become 1 and 4 in its parents record.
        CVQDAppDoc* later = maker.newDocument();
        {
            CurrentSketchScope scope(later->sketch());
            GObj* a = testing::freePointInSketch(10, 10);
            GObj* b = testing::freePointInSketch(50, 30);
            testing::constructInSketch(constraint::Midpoint, {testing::constructInSketch(constraint::Segment, {a, b})});
        }
        ASSERT_TRUE(later->doSave(dir.filePath("later.vqd"), true));
        std::string bytes = readBytes(folder + "/later.vqd");
        const std::string parents = le32(12) + le32(2002) + le32(2) + le32(1) + le32(2);
        const std::size_t at = bytes.find(parents);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at + parents.size() - 4, 4, le32(4));
        writeBytes(folder + "/later.vqd", bytes);
        // The tool folder: one good document, one damaged, one whose tool
        // names a given twice.
        ASSERT_TRUE(QDir(dir.path()).mkdir("tools"));
        saveToolDocument(folder + "/tools/good.vqd", {0, 1});
        writeBytes(folder + "/tools/broken.vqd", "not a document");
        saveToolDocument(folder + "/tools/twice.vqd", {0, 0});
    }
    // Starts the program as main() does, with these bytes as its arguments.
    bool start(std::vector<std::string> raw) {
        std::vector<char*> argv{const_cast<char*>("trellion")};
        for (std::string& argument : raw) argv.push_back(argument.data());
        QStringList arguments = argumentsFromNative(static_cast<int>(argv.size()), argv.data());
        arguments << QStringLiteral("-pref") << dir.filePath(QStringLiteral("Trellion.prefs"));
        app = std::make_unique<CVQDApp>(defaultStartupSteps(), name);
        return startProgram(*app, arguments, dir.path());
    }
    QStringList titles() const {
        QStringList list;
        for (QMdiSubWindow* window : app->mainFrame()->mdiArea()->subWindowList()) list.append(window->windowTitle());
        return list;
    }

    QString name;
    QTemporaryDir dir;
    std::string folder;
    std::unique_ptr<CVQDApp> app;
};

TEST_F(StartupFilesWindowTest, TheToolFolderOfTheCommandLineIsReadAtStartUp) {
    QString told;
    testing::answerMessageBox(QMessageBox::Ok, &told);
    ASSERT_TRUE(start({"-t", folder + "/tools"}));
    testing::spinEventLoopUntil([&] {
        runDueTasks();
        return !told.isEmpty();
    });
    ASSERT_EQ(toolFolderTools().size(), 1u);
    EXPECT_EQ(toolFolderTools()[0].title, u"good");
    const QString either = QString::fromStdU16String(toolFolderUnreadText({u"broken.vqd", u"twice.vqd"}));
    const QString other = QString::fromStdU16String(toolFolderUnreadText({u"twice.vqd", u"broken.vqd"}));
    EXPECT_TRUE(told == either || told == other) << told.toStdString();
}

TEST_F(StartupFilesWindowTest, AParentNamedAfterItsChildIsToldAsDamage) {
    QString told;
    testing::answerMessageBox(QMessageBox::Ok, &told);
    ASSERT_TRUE(start({"later.vqd"}));
    testing::spinEventLoopUntil([&] { return !told.isEmpty(); });
    EXPECT_EQ(told, QStringLiteral("Failed to open document.\n\n“%1”\n").arg(QString::fromStdString(folder + "/later.vqd")) +
                        QString::fromStdU16String(std::u16string(groupStringView(kAlertTextGroup, 35))));
    EXPECT_TRUE(told.endsWith(QStringLiteral("That document appears to be damaged, and cannot be opened.")));
    EXPECT_FALSE(titles().join(u'|').contains(QStringLiteral("later"))) << titles().join(u'|').toStdString();
}

// A point stored as the quarter turn of a circle, whose turn would write a
// circle into the point: refused before anything is computed on it.
TEST_F(StartupFilesWindowTest, ARecordItsConstructionCannotMakeIsToldAsDamage) {
    const char* source = std::getenv("TRELLION_SOURCE_DIR");
    const std::string fixture = std::string(source != nullptr ? source : ".") +
                                "/tests/document/damaged/transformed_circle_overflow.vqd";
    writeBytes(folder + "/turned.vqd", readBytes(fixture));
    QString told;
    testing::answerMessageBox(QMessageBox::Ok, &told);
    ASSERT_TRUE(start({"plain.vqd", "turned.vqd"}));
    testing::spinEventLoopUntil([&] { return !told.isEmpty(); });
    // The damaged one of the two is named.
    EXPECT_EQ(told, QStringLiteral("Failed to open document.\n\n“%1”\n").arg(QString::fromStdString(folder + "/turned.vqd")) +
                        QString::fromStdU16String(std::u16string(groupStringView(kAlertTextGroup, 35))));
    // The good document beside it stays open.
    EXPECT_EQ(titles(), QStringList{QStringLiteral("plain.vqd")});
}

TEST_F(StartupFilesWindowTest, ANameThatIsNotUtf8OpensShowsAndSavesUnderItsBytes) {
    const std::string name = folder + "/caf\xe9.vqd";
    const std::set<std::string> before = namesIn(folder);
    const std::string saved = readBytes(name);
    // No box may come (a failed open would say so); one that does is noted
    // and closed. The watch goes with the test.
    QObject watch;
    QString unexpected;
    testing::closeWhen(
        &watch, [] { return QApplication::activeModalWidget() != nullptr; },
        [&unexpected] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                unexpected = QString::fromLatin1(box->metaObject()->className());
                box->close();
            }
        });
    ASSERT_TRUE(start({"caf\xe9.vqd"}));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("caf\uFFFD.vqd")});
    ASSERT_EQ(app->documents()->documents().size(), 1u);
    CVQDAppDoc* document = app->documents()->documents().front().get();
    EXPECT_TRUE(document->boundToFile());
    {
        CurrentSketchScope scope(document->sketch());
        testing::freePointInSketch(200, 120);
        document->setModified(true);
    }
    QAction* save = testing::menuItemStartingWith(app->mainFrame(), QStringLiteral("&Save"));
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(save->text().section(u'\t', 0, 0), QStringLiteral("&Save"));
    save->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(document->isModified());
    EXPECT_GT(readBytes(name).size(), saved.size()) << "the point went to the file of that name";
    EXPECT_EQ(namesIn(folder), before) << "no file of another name";
    // The recent documents of the next run name the same file.
    EXPECT_EQ(RecentFileList().paths().value(0), document->pathName());
    EXPECT_EQ(nativePath(document->pathName()), QByteArray(name.c_str()));
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.toStdString();
}

// Another account listening first on the name the start offers its
// documents on (as it could in a folder everyone may write): the start
// sends it nothing, not even the documents' names, and opens them in a
// window of its own.
TEST_F(StartupFilesWindowTest, ADocumentIsNotHandedToAnotherAccountHoldingTheNameButOpensInItsOwnWindow) {
    if (*testing::noOtherAccount() != '\0') GTEST_SKIP() << testing::noOtherAccount();
    QTemporaryDir open;
    ASSERT_TRUE(open.isValid());
    ASSERT_TRUE(testing::openToEveryone(QFile::encodeName(open.path())));
    name = open.filePath(QStringLiteral("VQD5MainWin-0-_0"));
    testing::AnotherAccountListener other(QFile::encodeName(name));
    ASSERT_TRUE(other.listening());
    ASSERT_TRUE(start({"plain.vqd"}));
    EXPECT_TRUE(app->mainFrame()->isVisible());
    EXPECT_EQ(titles(), QStringList{QStringLiteral("plain.vqd")});
    EXPECT_EQ(other.stop().bytes, 0) << "nothing written to the other account's socket";
}

}  // namespace
}  // namespace trellion

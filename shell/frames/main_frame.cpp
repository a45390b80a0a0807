/*
 * Holds the MDI area, a bare File menu and the status prompt, and leaves the work on documents to
 * callbacks. Menu actions and dropped paths go out through commands_, while canClose and
 * maximizedChanged tell the owner about the window itself. Prompt text comes in through
 * setStatusText, called directly or by the sink the constructor installs, and is fitted again
 * after each new text and each resize. The constructor sets up the sink and the back buffers, and
 * the destructor takes both down.
 */
#include "shell/frames/main_frame.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QStatusBar>
#include <QUrl>

#include "draw/backbuffer/back_buffer_renderers.h"
#include "shell/app/subscript_text.h"
#include "shell/documents/file_names.h"
#include "shell/frames/status_bar_prompt.h"

namespace trellion {

CMainFrame::CMainFrame(MainFrameCommands commands, QWidget* parent)
    : QMainWindow(parent), commands_(std::move(commands)), mdi_(new QMdiArea(this)),
      prompt_(new QLabel(this)) {
    setObjectName(QStringLiteral("VQD5MainWin"));
    setWindowTitle(QStringLiteral("Trellion"));
    mdi_->setObjectName(QStringLiteral("documents"));
    setCentralWidget(mdi_);
    prompt_->setObjectName(QStringLiteral("prompt"));
    statusBar()->addWidget(prompt_, 1);
    buildMenus();
    // The sink keeps a bare this, so the destructor must clear it before the window goes.
    setStatusBarTextSink([this](const QString& text) { setStatusText(text); });
    setAcceptDrops(true);
    // The off-screen buffers that render transformed pictures.
    createBackBuffers();
}

// Goes by the name alone, after its last dot: "a.b.VQD" passes and "a.vqd.bak" does not. Null data
// gives an empty list, which the drag handlers take as nothing to open.
QStringList droppedDocuments(const QMimeData* data) {
    QStringList documents;
    if (data == nullptr || !data->hasUrls()) return documents;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = localFileOf(url);
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QStringLiteral("vqd") || suffix == QStringLiteral("vq4")) documents.append(path);
    }
    return documents;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (isEnabled() && !droppedDocuments(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
    if (!droppedDocuments(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (openDroppedDocuments(event->mimeData())) event->acceptProposedAction();
}

// True means that documents were among the data, not that they opened: without an openFile
// callback the result is the same.
bool CMainFrame::openDroppedDocuments(const QMimeData* data) {
    const QStringList documents = droppedDocuments(data);
    if (documents.isEmpty()) return false;
    activateWindow();
    for (const QString& path : documents)
        if (commands_.openFile) commands_.openFile(path);
    return true;
}

CMainFrame::~CMainFrame() {
    setStatusBarTextSink(nullptr);
    releaseBackBuffers();
}

void CMainFrame::setStatusText(const QString& text) {
    promptText_ = text;
    // A label's subscript shows as the sketch draws it ("Locus L" with a
    // lowered 1, not "L[1]").
    const bool rich = hasSubscript(text);
    // The format is set both ways, because a label left to detect it could read a plain prompt
    // containing tags as markup.
    prompt_->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    prompt_->setText(rich ? subscriptRichText(text) : text);
    fitPrompt();
}

// A prompt wider than the bar (a narrow window, a large scale) goes on over
// more lines rather than running off its edge. Only then: a wrapping label
// sizes the bar by a guess of its own, on some screens taller than one line.
void CMainFrame::fitPrompt() {
    // Measures the text as given, since the label may hold markup. A 500 pixel prompt wraps in a
    // 400 pixel label and goes back to one line once the label has 500.
    const bool wide = QFontMetrics(prompt_->font()).horizontalAdvance(promptText_) >
                      prompt_->contentsRect().width();
    if (prompt_->wordWrap() != wide)
        prompt_->setWordWrap(wide);
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    fitPrompt();
}

void CMainFrame::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    auto add = [&](const QString& text, QKeySequence keys, const std::function<void()>& run) {
        QAction* action = file->addAction(text);
        action->setShortcut(keys);
        // Copies run, as the parameter is gone by the time the action fires. An empty callback
        // leaves an item that does nothing.
        connect(action, &QAction::triggered, this, [run] {
            if (run) run();
        });
    };
    add(tr("&New"), QKeySequence::New, commands_.fileNew);
    add(tr("&Open…"), QKeySequence::Open, commands_.fileOpen);
    add(tr("&Close"), QKeySequence::Close, commands_.fileClose);
    file->addSeparator();
    add(tr("&Save"), QKeySequence::Save, commands_.fileSave);
    add(tr("Save &As…"), QKeySequence::SaveAs, commands_.fileSaveAs);
    file->addSeparator();
    add(tr("E&xit"), QKeySequence::Quit, commands_.appExit);
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Minimising is not reported, so a maximised window that is minimised and brought back reports
    // true a second time.
    if (event->type() != QEvent::WindowStateChange || isMinimized() || !maximizedChanged) return;
    maximizedChanged(isMaximized());
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (canClose && !canClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace trellion

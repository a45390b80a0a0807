// A widget that edits one formatted text. It hosts an MfsEditSession on a
// drawing port over its own off-screen image, turns keys into the editor's
// command codes and typed text, pointer presses into the editor's trackers,
// and the clipboard into the editor's texts (the markup under the
// "VQD400MfsFormat" name beside text/plain). The caret blinks on a timer; it
// is inverted onto the image in the paint event, as on the view's XOR
// device context.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>
#include <string>

#include "draw/port/draw_port.h"
#include "draw/port/immediate_mode/device_context.h"
#include "mathtext/editor/mfs_edit_session.h"

namespace trellion {

// The clipboard format of formatted text.
inline constexpr char kMfsClipboardFormat[] = "VQD400MfsFormat";

class CMfsEditWidget : public QWidget {
  public:
    // Edits the tree of the markup (an empty text when it does not parse).
    explicit CMfsEditWidget(std::u16string_view markup, QWidget* parent = nullptr);
    ~CMfsEditWidget() override;

    MfsEditSession* session() { return edit_; }
    std::u16string markup() const;
    void copy();
    void cut();
    void paste();
    void undo();
    void redo();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void openBacking();
    void closeBacking();
    void press(QMouseEvent* event);
    Point16 pointOf(const QMouseEvent* event) const;

    QImage backing_;
    std::unique_ptr<DeviceContext> dc_;
    DrawPort port_;
    MfsEditSession* edit_ = nullptr;
    int blinkTimer_ = 0;
};

// The editor's clipboard texts: the markup under its own format beside the
// plain text (the texts are freed), and the clipboard's markup, else its
// text, pasted into an editor (false when nothing went in).
bool putMfsTextsOnClipboard(MfsClipTexts* texts);
bool pasteClipboardIntoMfsEdit(MfsEditSession* edit);

// Lets the editor's refusals sound the system beep, unless a hook is in place.
void installEditBeep();

}  // namespace trellion

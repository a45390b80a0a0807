// The splash window and the About box: a frameless translucent window that
// shows a picture and, over it, a block of formatted credit text fading out
// at the edges of its band. The About box scrolls the credits after six
// seconds; a click or a key anywhere closes either, and a click on the
// start-up splash's link area opens the Learning Center once the program is
// idle.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <optional>
#include <string_view>

#include "core/tasks/task_list.h"

namespace trellion {

struct MfsNode;

inline constexpr int kSplashStartup = 1;
inline constexpr int kSplashAbout = 3;

// Where the credits go: the text rectangle (edges as given), the band's top,
// the height of the fade at its top and bottom, and the right edge of the
// faded area.
struct SplashLayout {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int bandTop = 0;
    int fadeBand = 0;
    int fadeRight = 0;
};

// From "top left bottom right bandTop fade aboutRight startupRight"; none
// unless all eight numbers are there.
std::optional<SplashLayout> parseSplashLayout(const QString& text, int mode);
// Without the eight numbers: the client inset by 10, no fade.
SplashLayout fallbackSplashLayout(QSize client);
// From "top left bottom right"; none unless all four are there.
std::optional<QRect> parseSplashLink(const QString& text);

// The opacity of a row of the faded area (0 is the text rectangle's top
// row) out of `rows`, times 0.72 and truncated.
int splashRowOpacity(int row, int rows, int band);
// Black with alpha (255 - mean of the text layer's pixel) x opacity / 255
// over the faded area of the text layer, drawn on the picture.
QImage composeSplash(const QImage& picture, const QImage& textLayer, const SplashLayout& layout);
// The baseline of a block of this height and ascent not yet placed.
int splashFirstBaseline(const SplashLayout& layout, int height, int ascent);

// Credit block k (0 to 5): items 2k and 2k + 1 of the About texts joined and
// read as formatted text, placeholders %1 (the version line), %2 (the build
// number), %3 (the version) and %4 (an empty text) filled; none for k above
// 5, for another placeholder or for text that does not read.
MfsNode* loadSplashTextBlock(int k);
// The same reading for any markup.
MfsNode* parseSplashMarkup(std::u16string_view markup);

// Whether splashes may show: off for runs without a user.
void setSplashAllowed(bool allowed);

class CSplashWnd : public QWidget {
  public:
    CSplashWnd(int mode, QWidget* owner);
    ~CSplashWnd() override;

    int mode() const { return mode_; }
    const QImage& composed() const { return composed_; }
    const SplashLayout& layout() const { return layout_; }
    std::optional<QRect> linkRect() const { return link_; }
    // The current credit block: its index, top edge and height.
    int blockIndex() const { return blockIndex_; }
    int blockTop() const { return blockTop_; }
    int blockHeight() const { return blockHeight_; }
    bool scrolling() const { return scrolling_; }

    // Shows the window with its picture drawn from the first moment.
    void showDrawn();
    // The first timer ran out: the start-up splash closes, the About box
    // starts scrolling one pixel every 30 ms.
    void timerRanOut();
    // One scroll step: the block one pixel up, the next one in below once
    // it has left the band.
    void scrollStep();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Task : TaskRecord {
        CSplashWnd* owner = nullptr;
    };
    void loadBlock(int k);
    void paintSplash();

    int mode_;
    // The device pixels a pixel the picture and the credits were drawn at.
    double ratio_ = 0;
    QImage picture_;
    QImage composed_;
    SplashLayout layout_;
    std::optional<QRect> link_;
    MfsNode* block_ = nullptr;
    int blockIndex_ = 0;
    int nextBlock_ = 1;
    int blockTop_ = 0;
    int blockHeight_ = 0;
    int blockAscent_ = 0;
    bool placed_ = false;
    bool scrolling_ = false;
    Task timer_;
    Task scroll_;
};

// Opens a splash of the mode over the owner unless splashes are off or one
// is open already.
void openSplash(QWidget* owner, int mode);
void closeSplash();
CSplashWnd* openSplashWindow();
// The help link asked for by a click on the splash's link area, taken once.
bool takeSplashLinkRequest();

}  // namespace trellion

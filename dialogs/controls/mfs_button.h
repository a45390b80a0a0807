// A button that shows formatted text: it lays the tree out (wrapped to its
// width, or in one piece), shrinks it a script level at a time until it fits,
// and can make parts of it clickable references to sketch objects. Dialogs
// put it where a caption, a label preview or an object's name goes.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <functional>

#include "core/rect16.h"
#include "mathtext/object_text/live_regions.h"
#include "mathtext/tree/mfs_node.h"
#include "model/objects/color_ref.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

// Who hears about a clicked reference (the Properties page that shows an
// object's description is one).
class CHyperMfsLinkActor {
  public:
    virtual ~CHyperMfsLinkActor() = default;
    virtual void referenceClicked(LiveRegion* reference) = 0;
};

// Highlights (or stops highlighting) the object a hovered or pressed
// reference stands for; while none is set, the model's highlighted-object
// service does it.
using MfsReferenceHighlight = std::function<void(const GObj* object, bool highlighted)>;
void setMfsReferenceHighlight(MfsReferenceHighlight highlight);

class CMfsButton : public QAbstractButton {
  public:
    // Frame style 0 fills with the window's background, any other value draws
    // an edit-box frame.
    explicit CMfsButton(int frameStyle = 0, QWidget* parent = nullptr);
    ~CMfsButton() override;

    // A button with frame style 0 in the place of a template's control, which
    // it replaces (same parent, geometry and object name).
    static CMfsButton* attachToControl(QWidget* control);
    // Takes the control's place (it is hidden and deleted).
    void replaceControl(QWidget* control);

    // Frees the old tree and takes the new one; whether a tree is set.
    bool setText(MfsNode* tree);
    // Takes both; the button is enabled only when the list is not empty.
    void setTextWithRefs(MfsNode* tree, LiveRegion* references);
    MfsNode* text() const { return text_; }
    void setLinkActor(CHyperMfsLinkActor* actor) { actor_ = actor; }

    void setBackgroundColor(ColorRef colour);
    bool hasBrush() const { return hasBrush_; }
    ColorRef backgroundColor() const { return background_; }
    void setAlignment(int alignment);
    // −1 takes the widget font's face and height.
    void setFontAndSize(int fontId, int size);
    void setWrap(bool wrap);

    // The text box plus 8 each way, or 8 by 8 without text.
    virtual QSize getPreferredSize();
    QSize sizeHint() const override;

    // The item as drawn, at the widget's size.
    QImage renderItem();
    // Where the text was last placed: its baseline origin and box.
    Point16 textOrigin() const { return origin_; }
    int lastScriptLevel() const { return drawnScriptLevel_; }

    // The reference under the point (client coordinates), rebinding the list.
    LiveRegion* hitTestRef(QPoint point);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    DrawContext baseContext() const;
    // Lines for the width, then the shrinking layout on the port.
    void layoutText(DrawContext* context, int contentWidth, int contentHeight);
    // Feeds the hovered reference and the button state to the tracker; true
    // on a click (a press released over the same reference).
    bool trackRef(LiveRegion* hit, bool down);
    void resetTracker();
    bool linksLive() const { return references_ != nullptr && actor_ != nullptr; }

    int frameStyle_;
    MfsTextStyle style_{};
    MfsNode* text_ = nullptr;
    LiveRegion* references_ = nullptr;
    CHyperMfsLinkActor* actor_ = nullptr;
    LiveRegion* hovered_ = nullptr;
    LiveRegion* pressed_ = nullptr;
    bool buttonDown_ = false;
    ColorRef background_ = makeColorRef(255, 255, 255);
    bool hasBrush_ = false;
    int alignment_ = kMfsAlignCentre;
    int fontId_ = -1;
    int size_ = -1;
    bool wrap_ = true;
    Point16 origin_{};
    int drawnScriptLevel_ = 0;
    bool laidOut_ = false;
};

}  // namespace trellion

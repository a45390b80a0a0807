// List boxes whose items carry no strings: the list holds a count of empty
// items and a derived class draws and measures each by its index. The
// formatted-text list measures every item once when the list is filled and
// keeps the sizes.
#pragma once

#include <QListWidget>
#include <QSize>
#include <vector>

class QPainter;

namespace trellion {

class COwnerDrawListBox : public QListWidget {
  public:
    explicit COwnerDrawListBox(QWidget* parent = nullptr);

    // `count` empty items, the first selected.
    virtual void resetItems(int count);
    // Draws inside the item's rectangle after the base's background.
    virtual void drawItemContent(QPainter& /*painter*/, int /*index*/, const QRect& /*rect*/) {}
    virtual QSize measureItemContent(int /*index*/) const { return {100, 12}; }
};

class CMFSListBox : public COwnerDrawListBox {
  public:
    explicit CMFSListBox(QWidget* parent = nullptr) : COwnerDrawListBox(parent) {}

    void resetItems(int count) override;
    // The item's text inside its rectangle less 2 pixels on each side.
    void drawItemContent(QPainter& painter, int index, const QRect& rect) override;
    // The measured size plus 2 each way.
    QSize measureItemContent(int index) const override;
    int cachedCount() const { return static_cast<int>(sizes_.size()); }

  protected:
    virtual void drawItemText(QPainter& painter, int index, const QRect& rect) = 0;
    virtual QSize measureItemText(int index) = 0;

  private:
    std::vector<QSize> sizes_;
};

}  // namespace trellion

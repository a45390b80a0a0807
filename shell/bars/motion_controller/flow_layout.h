// A layout that lays its items side by side and starts a new row when the
// next item would make the row wider than the layout: the Motion Controller's
// groups of controls wrap this way when its window is narrow, each group
// staying whole.
#pragma once

#include <QLayout>
#include <QList>

namespace trellion {

class FlowLayout : public QLayout {
  public:
    // `spacing` between items of a row, `rowSpacing` between rows.
    explicit FlowLayout(QWidget* parent, int spacing, int rowSpacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Places (or, with `apply` false, only measures) the items in `rect`;
    // answers the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int rowSpacing_;
};

}  // namespace trellion

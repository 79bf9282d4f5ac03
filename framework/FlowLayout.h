#pragma once
// FlowLayout: lays its items out left to right in rows, as a floating toolbar's
// buttons wrap. Gaps (the toolbar's separators) are space between two buttons; a row
// that is full breaks at its last gap, so that groups of buttons stay together, and
// only where a group is wider than the row does it break between buttons. A gap at
// the start or end of a row takes no space.

#include <memory>
#include <vector>

#include <QLayout>

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(int gapWidth);
    ~FlowLayout() override;

    // Takes ownership of the item.
    void addItem(QLayoutItem* item) override;
    void AddGap();

    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // All items in one row.
    QSize sizeHint() const override;
    // The widest item alone in a row.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The number of rows at this width (contents margins included).
    int RowCount(int width) const;
    // The width the rows actually take at this width, margins included (at most width,
    // unless one item is wider).
    int UsedWidth(int width) const;

private:
    struct Placement {
        QRect rect;  // in contents coordinates; empty for a gap that takes no space
        int row;
    };
    // Where each item goes in rows of this contents width.
    std::vector<Placement> Place(int contentsWidth) const;
    QSize ContentsSize(const std::vector<Placement>& placements) const;

    struct Entry {
        std::unique_ptr<QLayoutItem> item;
        bool gap;
    };
    std::vector<Entry> m_entries;
    int m_gapWidth;
};

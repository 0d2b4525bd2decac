#include "ui/RowHeight.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

#include <algorithm>

namespace korvelin::ui {

namespace {

class FixedRowHeight final : public QStyledItemDelegate {
public:
    FixedRowHeight(int pixels, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_pixels(pixels)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        return QSize(natural.width(), std::max(m_pixels, option.fontMetrics.height()));
    }

private:
    int m_pixels;
};

} // namespace

void keepRowHeight(QAbstractItemView* view, int pixels)
{
    view->setItemDelegate(new FixedRowHeight(pixels, view));
    // The icons fit the row, with a pixel above and below.
    const int icon = std::max(8, pixels - 2);
    view->setIconSize(QSize(icon, icon));
}

} // namespace korvelin::ui

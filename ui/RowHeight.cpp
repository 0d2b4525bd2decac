#include "ui/RowHeight.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace korvelin::ui {

namespace {

// The widths of the printable ASCII characters in one font: enough to bound
// a pack's file name from above without laying its text out.
class AsciiWidths {
public:
    // An upper bound of `text`'s laid-out width in `font`, or nothing when
    // the text holds a character beyond printable ASCII.
    std::optional<qreal> bound(const QString& text, const QFont& font)
    {
        if (!m_font || *m_font != font)
            measure(font);
        qreal sum = 0;
        for (const QChar c : text) {
            if (c.unicode() < kFirst || c.unicode() > kLast)
                return std::nullopt;
            sum += m_widths[c.unicode() - kFirst];
        }
        // Shaping may kern a pair apart or join letters; the margin is far
        // wider than any font's kerning.
        return sum * 1.25 + m_height;
    }

private:
    static constexpr char16_t kFirst = 0x20;
    static constexpr char16_t kLast = 0x7e;

    void measure(const QFont& font)
    {
        const QFontMetricsF metrics(font);
        for (char16_t c = kFirst; c <= kLast; ++c)
            m_widths[c - kFirst] = std::max<qreal>(0, metrics.horizontalAdvance(QChar(c)));
        m_height = metrics.height();
        m_font = font;
    }

    std::optional<QFont> m_font;
    std::array<qreal, kLast - kFirst + 1> m_widths{};
    qreal m_height = 0;
};

class FixedRowHeight final : public QStyledItemDelegate {
public:
    FixedRowHeight(int pixels, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_pixels(pixels)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int height = std::max(m_pixels, option.fontMetrics.height());
        if (const std::optional<int> width = narrowerThanTheView(option, index))
            return QSize(*width, height);
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height);
    }

private:
    // A row's width only decides how far the list scrolls across, and only
    // when the row is wider than the list. Laying out the text of each of
    // thousands of rows is most of a folder's start, so a row of plain text
    // whose bound fits the list gives that bound: the list lays out and
    // scrolls as it would on the exact width. Other rows are measured.
    std::optional<int> narrowerThanTheView(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        if (view == nullptr || !index.data(Qt::DecorationRole).isNull() || !index.data(Qt::CheckStateRole).isNull()
            || !index.data(Qt::FontRole).isNull())
            return std::nullopt;
        const std::optional<qreal> text = m_widths.bound(index.data(Qt::DisplayRole).toString(), option.font);
        if (!text)
            return std::nullopt;
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, view) + 1;
        const int width = static_cast<int>(std::ceil(*text)) + 2 * margin;
        return width <= narrowestRoom(*view) ? std::optional<int>(width) : std::nullopt;
    }

    // The narrowest the rows' room gets: beside a vertical scroll bar. The
    // bar's width is asked again only when the view's style changes.
    int narrowestRoom(const QAbstractItemView& view) const
    {
        if (m_barStyle != view.style()) {
            m_barStyle = view.style();
            m_barWidth = view.verticalScrollBar()->sizeHint().width();
        }
        return view.contentsRect().width() - m_barWidth - 2;
    }

    int m_pixels;
    mutable AsciiWidths m_widths;
    mutable const QStyle* m_barStyle = nullptr;
    mutable int m_barWidth = 0;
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

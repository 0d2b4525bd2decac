// Rows kept at the design's height look as the style lays them out: the same
// places, the same scrolling either way, whatever the names they show.

#include "ui/Fonts.h"
#include "ui/RowHeight.h"

#include <QApplication>
#include <QIcon>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace korvelin::ui {
namespace {

// The rows as the style alone measures them, held to the same height.
class StyleMeasuredRows final : public QStyledItemDelegate {
public:
    StyleMeasuredRows(int pixels, QObject* parent)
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

struct Rows {
    const char* name;
    std::vector<QString> texts;
    int markedRow = -1; // a row with an icon, as an unreadable pack is marked
};

QString repeated(const char* piece, int times)
{
    return QString::fromUtf8(piece).repeated(times);
}

std::vector<QString> numbered(const char* stem, int count)
{
    std::vector<QString> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(QString::fromUtf8(stem) + QString::number(i).rightJustified(4, QLatin1Char('0'))
                        + QStringLiteral(".pk3"));
    return texts;
}

std::vector<QString> withAt(std::vector<QString> texts, int row, const QString& text)
{
    texts.insert(texts.begin() + row, text);
    return texts;
}

// Names of every length around the list's width, of wide and narrow letters.
std::vector<QString> growing(const char* piece)
{
    std::vector<QString> texts;
    for (int length = 4; length <= 40; ++length)
        texts.push_back(repeated(piece, length) + QStringLiteral(".pk3"));
    return texts;
}

std::vector<Rows> cases()
{
    const QString longName = QStringLiteral("zz-a-very-long-pack-name-from-a-download-site-v2.pk3");
    return {
        {"a few short names", numbered("kvd", 3)},
        {"short names past the list's height", numbered("kvd", 60)},
        {"a long name among short ones", withAt(numbered("kvd", 60), 30, longName)},
        {"a long name first", withAt(numbered("kvd", 60), 0, longName)},
        {"a long name last", withAt(numbered("kvd", 60), 60, longName)},
        {"wide letters of growing length", growing("W")},
        {"narrow letters of growing length", growing("il")},
        {"digits of growing length", growing("0")},
        {"kerning pairs and ligatures",
         {repeated("AV", 6), repeated("To", 7), repeated("WA", 6), repeated("ffi", 5), repeated("LT", 7),
          repeated("r.", 9), repeated("Yo", 7), repeated("f)", 8)}},
        {"letters beyond ASCII",
         {QStringLiteral("mapa-źdźbło-żółw.pk3"), QStringLiteral("карта-арены-номер-семь.pk3"),
          QStringLiteral("地図地図地図地図地図.pk3"), QStringLiteral("e\u0301e\u0301e\u0301e\u0301.pk3"),
          QStringLiteral("خريطة.pk3")}},
        {"a marked row among short names", numbered("kvd", 30), 7},
        {"a marked long row", withAt(numbered("kvd", 30), 12, longName), 12},
    };
}

// A list of the archive list's design size and row height.
std::unique_ptr<QListWidget> designList(const Rows& rows, const QFont& font)
{
    auto list = std::make_unique<QListWidget>();
    list->setFont(font);
    list->setGeometry(100, 100, 143, 264);
    for (const QString& text : rows.texts)
        list->addItem(text);
    if (rows.markedRow >= 0)
        list->item(rows.markedRow)->setIcon(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
    return list;
}

void showAndSettle(QListWidget& list)
{
    list.show();
    QApplication::processEvents();
}

// Lists of `rows` kept at the design's height, and measured by the style
// alone, show and scroll alike.
void expectLookOfTheStyle(const Rows& rows, const QFont& font)
{
    SCOPED_TRACE(std::string(rows.name) + ", " + font.family().toStdString());
    auto kept = designList(rows, font);
    keepRowHeight(kept.get(), 13);
    auto measured = designList(rows, font);
    measured->setItemDelegate(new StyleMeasuredRows(13, measured.get()));
    measured->setIconSize(kept->iconSize());
    showAndSettle(*kept);
    showAndSettle(*measured);

    EXPECT_EQ(kept->horizontalScrollBar()->isVisible(), measured->horizontalScrollBar()->isVisible());
    EXPECT_EQ(kept->horizontalScrollBar()->maximum(), measured->horizontalScrollBar()->maximum());
    EXPECT_EQ(kept->verticalScrollBar()->maximum(), measured->verticalScrollBar()->maximum());
    for (int row = 0; row < kept->count(); ++row)
        EXPECT_EQ(kept->visualItemRect(kept->item(row)), measured->visualItemRect(measured->item(row)))
            << kept->item(row)->text().toStdString();
}

std::vector<QFont> fonts()
{
    return {dialogFont(), namedFont(DesignFamily::Terminal, 9), QFont(QStringLiteral("DejaVu Serif"), 12)};
}

TEST(RowHeight, RowsLookAsTheStyleMeasuresThem)
{
    for (const QFont& font : fonts())
        for (const Rows& rows : cases())
            expectLookOfTheStyle(rows, font);
}

// The widest name decides how far the list scrolls across: of every length
// from well within the list to well beyond it.
TEST(RowHeight, TheWidestNameScrollsAsTheStyleMeasuresIt)
{
    for (const QFont& font : fonts()) {
        for (const char* letter : {"W", "e", "1"}) {
            for (int length = 6; length <= 40; ++length) {
                const QString widest = repeated(letter, length) + QStringLiteral(".pk3");
                expectLookOfTheStyle({letter, withAt(numbered("k", 30), 10, widest)}, font);
            }
        }
    }
}

TEST(RowHeight, EveryRowIsTheDesignsHeight)
{
    QFont small = dialogFont();
    small.setPixelSize(8);
    auto list = designList({"names", numbered("kvd", 5)}, small);
    keepRowHeight(list.get(), 13);
    showAndSettle(*list);
    for (int row = 0; row < list->count(); ++row)
        EXPECT_EQ(list->visualItemRect(list->item(row)).height(), 13);
}

} // namespace
} // namespace korvelin::ui

#include "ui/Pictures.h"

#include "model/ProjectInfo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace korvelin::ui {

namespace {

const QColor kInk(0, 0, 64);
const QColor kRed(192, 0, 0);
const QColor kGreen(0, 128, 0);

void drawEye(QPainter& p, const QRectF& r)
{
    QPainterPath eye;
    eye.moveTo(r.left(), r.center().y());
    eye.quadTo(r.center().x(), r.top(), r.right(), r.center().y());
    eye.quadTo(r.center().x(), r.bottom(), r.left(), r.center().y());
    p.drawPath(eye);
    const qreal pupil = r.height() * 0.3;
    p.setBrush(p.pen().color());
    p.drawEllipse(r.center(), pupil, pupil);
    p.setBrush(Qt::NoBrush);
}

void drawFramedPicture(QPainter& p, const QRectF& r)
{
    p.drawRect(r);
    QPolygonF hills;
    hills << QPointF(r.left(), r.bottom()) << QPointF(r.left() + r.width() * 0.35, r.top() + r.height() * 0.45)
          << QPointF(r.left() + r.width() * 0.6, r.top() + r.height() * 0.7)
          << QPointF(r.left() + r.width() * 0.8, r.top() + r.height() * 0.5) << QPointF(r.right(), r.bottom());
    p.drawPolyline(hills);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.75, r.top() + r.height() * 0.25), r.width() * 0.08,
                  r.width() * 0.08);
}

void drawBanner(QPainter& p, const QRect& r, const QColor& from, const QColor& to, const QString& text)
{
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    p.fillRect(r, gradient);
    p.setPen(Qt::white);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(std::max(8, r.height() / 5));
    p.setFont(font);
    p.drawText(r.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, text);
}

} // namespace

QPixmap drawPicture(Picture picture, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal s = std::min(w, h);
    const QRectF box((w - s) / 2 + s * 0.15, (h - s) / 2 + s * 0.15, s * 0.7, s * 0.7);
    p.setPen(QPen(kInk, std::max(1.5, s / 14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    switch (picture) {
    case Picture::Start: {
        QPolygonF play;
        play << box.topLeft() << QPointF(box.right(), box.center().y()) << box.bottomLeft();
        p.setBrush(kGreen);
        p.drawPolygon(play);
        break;
    }
    case Picture::Hide:
        drawEye(p, box.adjusted(0, box.height() * 0.2, 0, -box.height() * 0.2));
        p.setPen(QPen(kRed, s / 10));
        p.drawLine(box.topLeft(), box.bottomRight());
        break;
    case Picture::OpenPicture:
        drawFramedPicture(p, box);
        break;
    case Picture::ChangePicture:
        drawFramedPicture(p, box.adjusted(0, 0, -box.width() * 0.25, -box.height() * 0.25));
        p.drawLine(box.center(), box.bottomRight());
        p.drawLine(box.bottomRight(), box.bottomRight() - QPointF(box.width() * 0.2, 0));
        p.drawLine(box.bottomRight(), box.bottomRight() - QPointF(0, box.height() * 0.2));
        break;
    case Picture::Cancel:
    case Picture::Close:
        p.setPen(QPen(kRed, s / 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomLeft());
        break;
    case Picture::Ok: {
        p.setPen(QPen(kGreen, s / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPolygonF tick;
        tick << QPointF(box.left(), box.center().y()) << QPointF(box.left() + box.width() * 0.4, box.bottom())
             << box.topRight();
        p.drawPolyline(tick);
        break;
    }
    case Picture::Save:
        p.drawRect(box);
        p.fillRect(QRectF(box.left() + box.width() * 0.2, box.top(), box.width() * 0.6, box.height() * 0.35), kInk);
        p.drawRect(QRectF(box.left() + box.width() * 0.15, box.center().y(), box.width() * 0.7, box.height() * 0.45));
        break;
    case Picture::About:
    case Picture::Help: {
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        font.setPixelSize(static_cast<int>(s * 0.7));
        p.setFont(font);
        p.drawEllipse(box);
        p.drawText(box, Qt::AlignCenter, picture == Picture::About ? QStringLiteral("i") : QStringLiteral("?"));
        break;
    }
    case Picture::Exit: {
        const QRectF door = box.adjusted(0, 0, -box.width() * 0.35, 0);
        p.drawRect(door);
        p.drawLine(QPointF(door.center().x(), box.center().y()), QPointF(box.right(), box.center().y()));
        p.drawLine(QPointF(box.right(), box.center().y()),
                   QPointF(box.right() - box.width() * 0.15, box.center().y() - box.height() * 0.15));
        p.drawLine(QPointF(box.right(), box.center().y()),
                   QPointF(box.right() - box.width() * 0.15, box.center().y() + box.height() * 0.15));
        break;
    }
    case Picture::Paste: {
        const QRectF r(1, 1, w - 2, h - 2);
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        p.drawLine(QPointF(r.right(), r.center().y()), QPointF(r.right() - r.height() * 0.4, r.top()));
        p.drawLine(QPointF(r.right(), r.center().y()), QPointF(r.right() - r.height() * 0.4, r.bottom()));
        break;
    }
    case Picture::VisibleMark:
        p.setPen(QPen(kGreen, std::max(1.5, s / 10)));
        drawEye(p, QRectF(1, h * 0.2, w - 2, h * 0.6));
        break;
    case Picture::DefaultPicture:
        p.fillRect(pixmap.rect(), QColor(40, 40, 48));
        p.setPen(QPen(QColor(200, 200, 210), std::max(2.0, s / 60)));
        drawFramedPicture(p, QRectF(w * 0.3, h * 0.25, w * 0.4, h * 0.4));
        {
            QFont font(QStringLiteral("Arial Black"));
            font.setPixelSize(std::max(10, static_cast<int>(h / 12)));
            p.setFont(font);
            p.drawText(QRectF(0, h * 0.7, w, h * 0.2), Qt::AlignCenter, QStringLiteral("Korvelin"));
        }
        break;
    case Picture::WindowIcon:
        p.fillRect(pixmap.rect(), kInk);
        p.setPen(QPen(Qt::white, s / 10));
        p.drawLine(QPointF(w * 0.3, h * 0.2), QPointF(w * 0.3, h * 0.8));
        p.drawLine(QPointF(w * 0.3, h * 0.5), QPointF(w * 0.7, h * 0.2));
        p.drawLine(QPointF(w * 0.3, h * 0.5), QPointF(w * 0.7, h * 0.8));
        break;
    case Picture::AboutStrip: {
        QLinearGradient gradient(0, 0, 0, h);
        gradient.setColorAt(0, kInk);
        gradient.setColorAt(1, QColor(0, 64, 128));
        p.fillRect(pixmap.rect(), gradient);
        break;
    }
    case Picture::AboutGroup:
        drawBanner(p, pixmap.rect(), QColor(64, 0, 0), QColor(160, 64, 0), QStringLiteral("Korvelin team"));
        break;
    case Picture::AboutSite:
        drawBanner(p, pixmap.rect(), QColor(0, 32, 64), QColor(0, 96, 128), QStringLiteral("Quake III Arena"));
        break;
    case Picture::AboutSiteBanner:
        drawBanner(p, pixmap.rect(), QColor(0, 96, 128), QColor(0, 32, 64),
                   QString::fromUtf8(project::kSitePage.data(), static_cast<qsizetype>(project::kSitePage.size())));
        break;
    }
    return pixmap;
}

QIcon pictureIcon(Picture picture)
{
    QIcon icon;
    for (int side : {16, 24, 32, 48})
        icon.addPixmap(drawPicture(picture, QSize(side, side)));
    return icon;
}

} // namespace korvelin::ui

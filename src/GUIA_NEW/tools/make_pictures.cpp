// Draws the program's pictures (the twelve toolbar images and the logo) into
// a folder as PNG files. The pictures are shipped in resources/icons; run
// this again only to change them:
//   QT_QPA_PLATFORM=offscreen build/bin/quillaros_make_pictures src/GUIA_NEW/resources/icons
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The palette the pictures share: ink for outlines, paper for sheets, and four colours for arrows,
// badges and bars.
const QColor kInk(40, 52, 72);
const QColor kPaper(250, 250, 246);
const QColor kBlue(36, 99, 175);
const QColor kGreen(46, 139, 60);
const QColor kRed(190, 40, 40);
const QColor kGold(214, 160, 30);

// Draws a page whose top right corner is folded 7 px in: the path cuts that corner on a diagonal,
// and the two lines after it draw the fold's edges to the crease point (right - 7, top + 7).
void Sheet(QPainter& p, QRectF r) {
    QPainterPath path;
    const qreal fold = 7;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void Lines(QPainter& p, QRectF r, int n) {
    p.setPen(QPen(QColor(120, 130, 150), 1.4));
    for (int i = 0; i < n; ++i) {
        const qreal y = r.top() + 11 + i * 4;
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
}

// Splits the base's width into one equal slot per height. Each bar is 2 px narrower than its slot
// and stands on the base's bottom. Heights are pixels, not fractions of the base. In
// DrawBasicServices, a width of 16 with four heights gives slots of 4 px and bars 2 px wide at x
// 8, 12, 16 and 20.
void Bars(QPainter& p, QRectF base, const QColor& c, std::initializer_list<int> heights) {
    qreal x = base.left();
    const qreal w = base.width() / static_cast<qreal>(heights.size());
    for (int h : heights) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(c);
        p.drawRect(QRectF(x + 1, base.bottom() - h, w - 2, h));
        x += w;
    }
}

// Draws a figure around `at`: a round head above it and a body whose curved top and flat base lie
// between 2 px above and 10 px below it. DrawCustomers draws the nearer figure second, so it
// covers the other.
void Person(QPainter& p, QPointF at, const QColor& c) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(c);
    p.drawEllipse(at + QPointF(-4, -12), 8, 8);
    QPainterPath body;
    body.moveTo(at + QPointF(-8, 10));
    body.cubicTo(at + QPointF(-8, -2), at + QPointF(8, -2), at + QPointF(8, 10));
    body.closeSubpath();
    p.drawPath(body);
}

using Draw = std::function<void(QPainter&)>;

// The image is filled with transparent pixels first, so whatever a drawing leaves untouched stays
// transparent in the PNG. The painter is ended before saving, so all of its drawing is in the
// image. A write that fails is reported with its path and returns false, and the caller goes on
// with the other pictures.
bool Save(const QString& folder, const QString& name, QSize size, const Draw& draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    const QString path = QDir(folder).filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// White bold text of the given pixel size.
void WhiteText(QPainter& p, const QRectF& box, int pixelSize, Qt::Alignment align, const QString& text) {
    // The font is asked for by family name. Where it is not installed, Qt substitutes another, so
    // the text may come out differently on another machine.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box, align, text);
}

// 1: leave (a door and an arrow)
void DrawLeave(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(160, 110, 60));
    p.drawRect(QRectF(5, 3, 14, 26));
    p.setBrush(kGold);
    p.drawEllipse(QPointF(16, 16), 1.5, 1.5);
    // The arrow is drawn as three strokes with round caps and joins, so its head's two strokes
    // meet the shaft cleanly at the tip (29, 16).
    p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(18, 16), QPointF(29, 16));
    p.drawLine(QPointF(25, 11), QPointF(29, 16));
    p.drawLine(QPointF(25, 21), QPointF(29, 16));
}

// 2: export (a sheet and an arrow out of it)
void DrawExport(QPainter& p) {
    Sheet(p, QRectF(3, 3, 19, 26));
    Lines(p, QRectF(3, 3, 19, 26), 4);
    p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(14, 20), QPointF(29, 20));
    p.drawLine(QPointF(25, 15), QPointF(29, 20));
    p.drawLine(QPointF(25, 25), QPointF(29, 20));
}

// 3: sending customers (two people)
void DrawCustomers(QPainter& p) {
    Person(p, QPointF(21, 17), QColor(120, 160, 210));
    Person(p, QPointF(12, 20), kBlue);
}

// 4: list of guides (a sheet with lines)
void DrawGuideList(QPainter& p) {
    Sheet(p, QRectF(6, 2, 21, 28));
    Lines(p, QRectF(6, 2, 21, 28), 5);
}

// 5: new guide (a sheet and a plus)
void DrawNewGuide(QPainter& p) {
    Sheet(p, QRectF(4, 2, 20, 27));
    Lines(p, QRectF(4, 2, 20, 27), 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    // The badge has a radius of 8 around (23, 23), so it reaches x and y 31, still inside the 32
    // px image. The plus's arms reach 4.5 px from that centre.
    p.drawEllipse(QPointF(23, 23), 8, 8);
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(23, 18.5), QPointF(23, 27.5));
    p.drawLine(QPointF(18.5, 23), QPointF(27.5, 23));
}

// 6: help (a question mark)
void DrawHelp(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    WhiteText(p, QRectF(2, 2, 28, 28), 22, Qt::AlignCenter, QStringLiteral("?"));
}

// 7: printer
void DrawPrinter(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(150, 155, 165));
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 20, 14, 9));
}

// 8: internet (a globe)
void DrawInternet(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(90, 160, 220));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.2));
    p.drawEllipse(QRectF(10, 3, 12, 26));
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    p.drawLine(QPointF(5.5, 9.5), QPointF(26.5, 9.5));
    p.drawLine(QPointF(5.5, 22.5), QPointF(26.5, 22.5));
}

// 9: search (a magnifier)
void DrawSearch(QPainter& p) {
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(200, 225, 245));
    p.drawEllipse(QPointF(13, 13), 9, 9);
}

// 10: report of special services (a sheet with a star)
void DrawSpecialServices(QPainter& p) {
    Sheet(p, QRectF(4, 2, 22, 28));
    Lines(p, QRectF(4, 2, 22, 28), 2);
    QPainterPath star;
    const QPointF c(16, 22);
    // Ten points alternate between an outer radius of 7.5 and an inner one of 3.2, 36° apart,
    // starting straight up (-π/2). The first is an outer tip at (16, 14.5).
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 3.2 : 7.5;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt = c + QPointF(r * std::cos(a), r * std::sin(a));
        if (i == 0) star.moveTo(pt);
        else star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(kGold);
    p.drawPath(star);
}

// 11: report of basic services (a sheet with grey bars)
void DrawBasicServices(QPainter& p) {
    Sheet(p, QRectF(4, 2, 22, 28));
    Bars(p, QRectF(7, 12, 16, 15), QColor(150, 155, 165), {6, 11, 8, 13});
}

// 12: summary report of guides (a bar chart)
void DrawSummary(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(3, 3), QPointF(3, 29));
    p.drawLine(QPointF(3, 29), QPointF(29, 29));
    Bars(p, QRectF(5, 5, 24, 23), kBlue, {9, 16, 12, 21});
}

// The operator's logo: 129 x 41 pixels.
void DrawLogo(QPainter& p) {
    // A horizontal gradient across the logo's full 129 px width.
    QLinearGradient band(0, 0, 129, 0);
    band.setColorAt(0, kBlue);
    band.setColorAt(1, QColor(20, 60, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    // Offset by half a pixel and one pixel smaller than the image, so the rounded band stays
    // inside the 129 x 41 image.
    p.drawRoundedRect(QRectF(0.5, 0.5, 128, 40), 6, 6);
    p.setBrush(kGold);
    p.drawEllipse(QRectF(7, 8, 25, 25));
    p.setBrush(QColor(20, 60, 120));
    p.drawEllipse(QRectF(13, 14, 13, 13));
    // The text box starts at x 36, to the right of the gold ring, which ends at x 32.
    WhiteText(p, QRectF(36, 0, 90, 41), 20, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Orvane"));
}

// The toolbar's images, in the order of their files image01.png .. image12.png.
constexpr void (*kImages[12])(QPainter&) = {DrawLeave, DrawExport, DrawCustomers, DrawGuideList, DrawNewGuide, DrawHelp, DrawPrinter, DrawInternet, DrawSearch, DrawSpecialServices, DrawBasicServices, DrawSummary};

}  // namespace

// The application object is made before the arguments are checked; fonts and text drawing need it.
// A wrong argument count exits with 2, which keeps it apart from a failed write.
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The result of mkpath is not checked. A folder that cannot be made shows as every Save
    // failing.
    QDir().mkpath(folder);
    bool ok = true;
    // `ok` stands to the right of `&&`, so every image is still written after one fails. The
    // number is padded to two digits, giving image01.png to image12.png.
    for (int i = 0; i < 12; ++i)
        ok = Save(folder, QStringLiteral("image%1.png").arg(i + 1, 2, 10, QLatin1Char('0')), QSize(32, 32), kImages[i]) &&
             ok;
    ok = Save(folder, QStringLiteral("logo.png"), QSize(129, 41), DrawLogo) && ok;
    // Exits with 1 when any picture could not be written.
    return ok ? 0 : 1;
}

// quillar-mkpictures OUTDIR: draws the pictures of the printed guide page
// (logo, column strips A to P, stamps and signs) and writes them to OUTDIR
// as PNG files named after their picture boxes, together with
// pictures_data.cpp, the same files as byte arrays for the library.
//
// The pictures are drawn, not copied: plain shapes and text in the
// Liberation fonts, without anti-aliasing except the logo, so the same
// fonts always give the same pixels. Each picture has the pixel size its
// picture box on the page needs: a picture prints at 15 twips (about
// 0.26 mm) per pixel.
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli.h"

namespace {

const QColor kStripGrey(128, 128, 128);
const QColor kFieldGrey(213, 213, 213);  // the grey of the frame's shaded fields
const QColor kLogoRed(150, 20, 30);

struct Picture {
    std::string name;
    QImage image;
};

QImage Blank(int w, int h, const QColor& background) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(background);
    img.setDotsPerMeterX(3780);  // 96 pixels per inch
    img.setDotsPerMeterY(3780);
    return img;
}

QFont Font(const char* family, int pixels, bool bold, bool smooth = false) {
    QFont f(QString::fromUtf8(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
    return f;
}

// The largest pixel size, up to `most`, at which the text is at most
// `width` pixels wide.
int FitPixels(const char* family, bool bold, const QString& text, int width, int most) {
    int px = most;
    while (px > 6 && QFontMetrics(Font(family, px, bold)).horizontalAdvance(text) > width) --px;
    return px;
}

void Text(QPainter& p, const QFont& font, const QColor& color, const QRectF& box, const QString& text,
          int flags = Qt::AlignCenter) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, flags, text);
}

// A column strip: mid grey, the column's letter upright at the top, the
// heading below it turned to read from bottom to top. Strip A carries the
// black column of row numbers 1 to 12 on its left.
QImage Strip(int w, int h, const QString& letter, const QString& heading, bool rowNumbers) {
    QImage img = Blank(w, h, kStripGrey);
    QPainter p(&img);
    int left = 0;
    if (rowNumbers) {
        const int column = 15;
        p.fillRect(0, 0, column, h, Qt::black);
        const QFont numbers = Font("Liberation Sans", 9, true);
        for (int i = 0; i < 12; ++i) {
            const int top = i * h / 12, bottom = (i + 1) * h / 12;
            if (i > 0) p.fillRect(0, top, column, 1, Qt::white);  // the line between two cells
            Text(p, numbers, Qt::white, QRectF(0, top, column, bottom - top), QString::number(i + 1));
        }
        p.fillRect(column, 0, 1, h, Qt::white);
        left = column + 1;
    }
    const int band = w - left;
    const int letterHeight = 16;
    Text(p, Font("Liberation Sans", std::min(band - 4, 13), true), Qt::white, QRectF(left, 1, band, letterHeight),
         letter);
    // The heading, turned a quarter to the left, centred in what is left.
    const int length = h - letterHeight - 4;
    const int px = FitPixels("Liberation Sans", true, heading, length - 6, std::min(band - 6, 11));
    p.save();
    p.translate(left, h - 2);
    p.rotate(-90);
    Text(p, Font("Liberation Sans", px, true), Qt::white, QRectF(0, 0, length, band), heading);
    p.restore();
    return img;
}

QImage Logo(int w, int h) {
    QImage img = Blank(w, h, Qt::white);
    QPainter p(&img);
    const QString mark = QStringLiteral("orvane");
    const int px = FitPixels("Liberation Sans", true, mark, w - 6, 60);
    QFont f = Font("Liberation Sans", px, true, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    Text(p, f, kLogoRed, QRectF(0, 0, w, h), mark);
    return img;
}

QImage DashedCircle(int w, int h) {
    QImage img = Blank(w, h, Qt::white);
    QPainter p(&img);
    QPen pen(Qt::black);
    pen.setWidth(2);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const QRectF ring(4.5, 5.5, 65, 65);  // 65 pixels across, centred
    for (int dash = 0; dash < 24; ++dash) p.drawArc(ring, dash * 15 * 16, 9 * 16);
    return img;
}

QImage Euro(int w, int h) {
    QImage img = Blank(w, h, kFieldGrey);
    QPainter p(&img);
    Text(p, Font("Liberation Sans", 17, false), Qt::black, QRectF(0, 0, w, h), QStringLiteral("€"));
    return img;
}

QImage Cobrado(int w, int h) {
    QImage img = Blank(w, h, kFieldGrey);
    QPainter p(&img);
    const QString word = QStringLiteral("Cobrado");
    Text(p, Font("Liberation Sans", FitPixels("Liberation Sans", true, word, w - 2, 12), true), Qt::black,
         QRectF(0, 0, w, h), word);
    return img;
}

QImage AcceptanceLabels(int w, int h) {
    QImage img = Blank(w, h, kFieldGrey);
    QPainter p(&img);
    struct Label {
        int x, next;
        const char* text;
    } labels[] = {{3, 108, "Loja Aceitante"}, {108, 151, "C. Prod"}, {151, 190, "PT/Nó"}, {190, 257, "Nº de Ordem"}};
    int px = 13;
    for (const Label& l : labels)
        px = std::min(px, FitPixels("Liberation Serif", false, QString::fromUtf8(l.text), l.next - l.x - 2, 13));
    for (const Label& l : labels)
        Text(p, Font("Liberation Serif", px, false), Qt::black, QRectF(l.x, 0, l.next - l.x, h),
             QString::fromUtf8(l.text), Qt::AlignLeft | Qt::AlignVCenter);
    return img;
}

// The decimal point and comma, pixel for pixel.
QImage Point(bool comma) {
    QImage img = Blank(6, 23, kFieldGrey);
    for (int y : {19, 20})
        for (int x : {2, 3}) img.setPixelColor(x, y, Qt::black);
    if (comma) {
        img.setPixelColor(3, 21, Qt::black);
        img.setPixelColor(2, 22, Qt::black);
    }
    return img;
}

QImage ProcessedByComputer(int w, int h) {
    QImage img = Blank(w, h, Qt::white);
    QPainter p(&img);
    const QString text = QStringLiteral("Processado por Computador");
    const int px = FitPixels("Liberation Sans", false, text, h - 8, std::min(w - 3, 11));
    p.translate(0, h);
    p.rotate(-90);
    Text(p, Font("Liberation Sans", px, false), Qt::black, QRectF(0, 0, h, w), text);
    return img;
}

std::vector<Picture> AllPictures() {
    struct StripSpec {
        const char* name;
        int w, h;
        const char* letter;
        const char* heading;
    } strips[] = {
        {"pic_barraM1", 21, 273, "M", "TAXA DE ESPAÇO (Quant. EC)"},
        {"pic_barraP1", 17, 273, "P", "REFERÊNCIA CLIENTE"},
        {"pic_barraO1", 19, 273, "O", "CONTEÚDOS"},
        {"pic_barraN1", 19, 273, "N", "DIVISÃO POR REMETENTE"},
        {"pic_barraD1", 19, 272, "D", "QUANTIDADE"},
    };
    auto strip = [&](const char* name, int w, int h, const char* letter, const char* heading, bool numbers = false) {
        return Picture{name, Strip(w, h, QString::fromUtf8(letter), QString::fromUtf8(heading), numbers)};
    };
    std::vector<Picture> all;
    // In the form's own order.
    for (const StripSpec& s : strips) all.push_back(strip(s.name, s.w, s.h, s.letter, s.heading));
    all.push_back({"PictlogoOrvane_old", Logo(90, 69)});
    all.push_back({"pic_circuloAceiteConferido", DashedCircle(75, 76)});
    all.push_back(strip("Pic_barraB1", 18, 272, "B", "PRODUTO"));
    all.push_back(strip("pic_barraL1", 18, 272, "L", "TAXADE ESPAÇO (Semanas)"));
    all.push_back(strip("pic_barraK1", 17, 272, "K", "CARACTERÍSTICAS DE ENTREGA"));
    all.push_back(strip("pic_barraJ1", 18, 273, "J", "VALOR"));
    all.push_back(strip("pic_barraI1", 18, 272, "I", "SERVIÇOS ESPECIAIS"));
    all.push_back(strip("pic_barraH1", 19, 274, "H", "DESCONTOS"));
    all.push_back(strip("pic_barraG1", 20, 273, "G", "PRÉ - TRATAMENTO"));
    all.push_back(strip("pic_barraF1", 19, 273, "F", "FORMATO"));
    all.push_back(strip("pic_barraC1", 18, 272, "C", "ESCALÃO DE PESO - REAL - TOTAL"));
    all.push_back(strip("Pic_Barra_A1", 38, 272, "A", "ZONA DE TAXAÇÃO (Destinos)", true));
    all.push_back({"PictlogoOrvane", Logo(121, 64)});
    all.push_back(strip("pic_barraE1", 20, 273, "E", "VELOCIDADE"));
    all.push_back({"pic_euro", Euro(14, 19)});
    all.push_back({"pict_cobrado", Cobrado(49, 13)});
    all.push_back({"pict_ec_aceitante", AcceptanceLabels(257, 18)});
    all.push_back({"pict_ponto", Point(false)});
    all.push_back({"pict_virgula", Point(true)});
    all.push_back({"Pic_barra_ProcessadoComp", ProcessedByComputer(15, 177)});
    return all;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const quillar::cli::Command command{
        "quillar-mkpictures",
        "usage: quillar-mkpictures OUTDIR\n"
        "Draws the pictures of the printed guide page into OUTDIR as PNG files, with\n"
        "pictures_data.cpp holding them for the library.\n",
        1, 1};
    std::vector<std::string> operands;
    if (auto status = quillar::cli::Parse(command, argc, argv, operands)) return *status;
    // Drawing text needs a graphical application; nothing is shown.
    static int qargc = 3;
    static char a0[] = "quillar-mkpictures", a1[] = "-platform", a2[] = "offscreen";
    static char* qargv[] = {a0, a1, a2, nullptr};
    QGuiApplication app(qargc, qargv);

    const QString out = QString::fromLocal8Bit(operands[0].c_str());
    QByteArray source =
        "// The pictures of the printed guide page as PNG files, made by\n"
        "// tools/mkpictures (quillar-mkpictures). Do not edit: run the tool again.\n"
        "#include \"printing/pictures/pictures_data.h\"\n\n"
        "namespace oq::printing::pictures {\n\nnamespace {\n";
    QByteArray table = "const Entry kEntries[] = {\n";
    int n = 0;
    const std::vector<Picture> pictures = AllPictures();
    for (const Picture& pic : pictures) {
        const QByteArray png = Png(pic.image);
        if (png.isEmpty() || !WriteFile(out + "/" + QString::fromStdString(pic.name) + ".png", png)) {
            std::fprintf(stderr, "quillar-mkpictures: cannot write %s\n", pic.name.c_str());
            return 1;
        }
        source += "const unsigned char k" + QByteArray::number(n) + "[] = {";
        for (int i = 0; i < png.size(); ++i) {
            if (i % 16 == 0) source += "\n   ";
            source += " " + QByteArray::number(static_cast<unsigned char>(png[i])) + ",";
        }
        source += "\n};\n";
        table += "    {\"" + QByteArray::fromStdString(pic.name) + "\", k" + QByteArray::number(n) + ", sizeof k" +
                 QByteArray::number(n) + "},\n";
        ++n;
    }
    source += "\n}  // namespace\n\n" + table + "};\nconst unsigned long kCount = " + QByteArray::number(n) +
              ";\n\n}  // namespace oq::printing::pictures\n";
    if (!WriteFile(out + "/pictures_data.cpp", source)) {
        std::fprintf(stderr, "quillar-mkpictures: cannot write pictures_data.cpp\n");
        return 1;
    }
    return 0;
}

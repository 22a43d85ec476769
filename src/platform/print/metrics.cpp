#include "print/metrics.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "pdf417/pdf417.h"

namespace print {

namespace {

std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// A paint device of 1440 dots per inch: one dot is one twip, so the
// measures taken on it are twips.
const QImage& TwipDevice() {
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(56693);  // 1440 dots per inch
        i.setDotsPerMeterY(56693);
        return i;
    }();
    return image;
}

using Key = std::tuple<std::string, float, bool, bool>;

struct Measures {
    QFontMetricsF metrics;
};

std::mutex& MetricsMutex() {
    static std::mutex m;
    return m;
}

const QFontMetricsF& MetricsFor(const FontSpec& font) {
    static auto* cache = new std::map<Key, std::unique_ptr<Measures>>();
    Key key{Lower(font.name), font.size, font.bold, font.italic};
    auto it = cache->find(key);
    if (it == cache->end()) {
        EnsureGuiApp();
        // Underline and strikethrough do not change the measures.
        FontSpec plain = font;
        plain.underline = plain.strikethrough = false;
        it = cache->emplace(key, std::make_unique<Measures>(Measures{QFontMetricsF(QtFont(plain), &TwipDevice())}))
                 .first;
    }
    return it->second->metrics;
}

}  // namespace

void EnsureGuiApp() {
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    QCoreApplication* app = QCoreApplication::instance();
    if (qobject_cast<QGuiApplication*>(app)) return;
    if (app) RaisePrinter(kErrPrinter, "a impressão precisa de uma aplicação gráfica (QGuiApplication)");
    // Made once and kept for the life of the process.
    static int argc = 3;
    static char arg0[] = "quillaros";
    static char arg1[] = "-platform";
    static char arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    new QGuiApplication(argc, argv);
}

std::string FamilyFor(std::string_view name) {
    static const std::map<std::string, std::string> families = {
        {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
        {"arial", "Liberation Sans"},           {"helvetica", "Liberation Sans"},
        {"courier new", "Liberation Mono"},     {"courier", "Liberation Mono"},
        {"arial narrow", "Liberation Sans Narrow"},
    };
    auto it = families.find(Lower(name));
    return it == families.end() ? std::string(name) : it->second;
}

QFont QtFont(const FontSpec& font, double sizeFactor) {
    QFont f(QString::fromStdString(FamilyFor(font.name)));
    f.setPointSizeF(font.size * sizeFactor);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethrough);
    // Measures must not depend on the device: no hinting, no kerning, so a
    // text is as wide on the PDF printer as on paper and the page layout,
    // computed from these widths, is the same on every printer.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

double TextWidthTwips(const FontSpec& font, std::string_view line) {
    if (int rows = pdf417::RowModules(font.name)) {
        (void)rows;
        return static_cast<double>(line.size()) * pdf417::kGlyphModules * pdf417::ModuleTwips(font.size);
    }
    if (line.empty()) return 0;
    std::lock_guard<std::mutex> lock(MetricsMutex());
    return MetricsFor(font).horizontalAdvance(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

double LineHeightTwips(const FontSpec& font) {
    if (int rows = pdf417::RowModules(font.name)) return rows * pdf417::ModuleTwips(font.size);
    std::lock_guard<std::mutex> lock(MetricsMutex());
    return MetricsFor(font).lineSpacing();
}

double AscentTwips(const FontSpec& font) {
    if (pdf417::IsBarFont(font.name)) return 0;
    std::lock_guard<std::mutex> lock(MetricsMutex());
    return MetricsFor(font).ascent();
}

}  // namespace print

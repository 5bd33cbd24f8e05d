// Records an SVG picture as a QPicture: the painter calls that drawing it
// makes, which QtGui alone replays at any scale. Runs on the build machine,
// so that the program itself needs no SVG library; text is recorded as the
// outlines of the build machine's faces, so it looks the same everywhere.
// With SIZE IMAGE pairs, also draws the recorded picture into an image of
// each size (WIDTHxHEIGHT in pixels, or "own" for the picture's own), as a
// picture box replays it at a device pixel ratio of 1, in the uncompressed
// form the boxes draw straight from (kit/picture_replay.h).
//   velmorad_record_picture INPUT.svg OUTPUT.picture [SIZE OUTPUT.image]...
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtEndian>
#include <array>
#include <cstdio>
#include <cstring>

#include "kit/picture_replay.h"

namespace {

// The size an argument names for the picture, or an empty one.
QSize SizeOf(const QString& argument, const QPicture& picture) {
    if (argument == QLatin1String("own")) {
        return picture.boundingRect().size();
    }
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^([1-9][0-9]*)x([1-9][0-9]*)$")).match(argument);
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
}

// The image in the form it is stored: one byte a pixel where every pixel is
// opaque grey, which then loses nothing.
QImage StoredForm(const QImage& drawn) {
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            if (qAlpha(pixel) != 255 || qRed(pixel) != qGreen(pixel) ||
                qGreen(pixel) != qBlue(pixel)) {
                return drawn;
            }
        }
    }
    return drawn.convertToFormat(velmorad::screens::kDrawnGreyFormat);
}

bool WriteImage(const QPicture& picture, QSize size, const QString& path) {
    QImage drawn(size, velmorad::screens::kDrawnImageFormat);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    velmorad::screens::ReplayPicture(painter, picture, size);
    painter.end();
    const QImage image = StoredForm(drawn);
    const int rowBytes = image.depth() / 8 * image.width();
    const int paddedBytes = (rowBytes + 3) / 4 * 4;
    std::array<uchar, velmorad::screens::kDrawnImageHeaderBytes> header{};
    const std::array<quint32, 4> fields = {
        static_cast<quint32>(image.width()), static_cast<quint32>(image.height()),
        static_cast<quint32>(image.format()), static_cast<quint32>(paddedBytes)};
    for (std::size_t k = 0; k < fields.size(); ++k) {
        qToLittleEndian<quint32>(fields[k], header.data() + 4 * k);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(header.data()), header.size()) !=
            static_cast<qint64>(header.size())) {
        return false;
    }
    // Each row's pixels as they lie in memory on the little-endian machines
    // the program is built for, then the padding.
    QByteArray row(paddedBytes, '\0');
    for (int y = 0; y < image.height(); ++y) {
        if (image.format() == velmorad::screens::kDrawnGreyFormat) {
            std::memcpy(row.data(), image.constScanLine(y), static_cast<std::size_t>(rowBytes));
        } else {
            const auto* pixels = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                qToLittleEndian<quint32>(pixels[x], row.data() + 4 * x);
            }
        }
        if (file.write(row) != row.size()) {
            return false;
        }
    }
    return file.flush();
}

}  // namespace

int main(int argc, char* argv[]) {
    // Text needs the font database, which needs a GUI application; a build
    // step never uses a display. The offscreen platform has the machine's
    // fonts (the minimal one has none) and wants a private runtime folder.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    const QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3 || arguments.size() % 2 == 0) {
        std::fputs(
            "usage: velmorad_record_picture INPUT.svg OUTPUT.picture [SIZE OUTPUT.image]...\n",
            stderr);
        return 2;
    }
    QSvgRenderer renderer(arguments[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "velmorad_record_picture: %s is no SVG picture\n",
                     qPrintable(arguments[1]));
        return 1;
    }
    // The picture's own size, from the SVG's width and height, is its bounding
    // rectangle, whatever it draws inside.
    const QRect bounds(QPoint(0, 0), renderer.defaultSize());
    QPicture picture;
    picture.setBoundingRect(bounds);  // stored when the painting ends
    QPainter painter(&picture);
    renderer.render(&painter, bounds);
    painter.end();
    if (!picture.save(arguments[2])) {
        std::fprintf(stderr, "velmorad_record_picture: cannot write %s\n",
                     qPrintable(arguments[2]));
        return 1;
    }
    // The images are drawn from the picture as the program loads it.
    QPicture stored;
    if (!stored.load(arguments[2])) {
        std::fprintf(stderr, "velmorad_record_picture: cannot read %s back\n",
                     qPrintable(arguments[2]));
        return 1;
    }
    for (qsizetype k = 3; k + 1 < arguments.size(); k += 2) {
        const QSize size = SizeOf(arguments[k], stored);
        if (size.isEmpty()) {
            std::fprintf(stderr, "velmorad_record_picture: %s is no WIDTHxHEIGHT or own\n",
                         qPrintable(arguments[k]));
            return 2;
        }
        if (!WriteImage(stored, size, arguments[k + 1])) {
            std::fprintf(stderr, "velmorad_record_picture: cannot write %s\n",
                         qPrintable(arguments[k + 1]));
            return 1;
        }
    }
    return 0;
}

// Records an SVG picture as a QPicture: the painter calls that drawing it
// makes, which QtGui alone replays at any scale. Runs on the build machine,
// so that the program itself needs no SVG library; text is recorded as the
// outlines of the build machine's faces, so it looks the same everywhere.
//   velmorad_record_picture INPUT.svg OUTPUT.picture
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cstdio>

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
    if (arguments.size() != 3) {
        std::fputs("usage: velmorad_record_picture INPUT.svg OUTPUT.picture\n", stderr);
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
    return 0;
}

#pragma once

// screens/kit/: the widgets the screens are built of (labels, fields,
// buttons, option pairs and pictures placed in twips, the screen window) and
// their caption font. It knows no screen. It reaches no system service;
// only the window frame and the caption face differ by system, for Windows.

#include <QString>
#include <Qt>
#include <span>

#include "kit/picture_box.h"
#include "kit/twips.h"

class QWidget;

namespace velmorad::screens {

enum class ElementKind { Label, WrappedLabel, Button, TextField, Option, Frame, Picture };

// One row of a screen's layout table: a control, its box in twips and
// its caption. Rows are listed in keyboard order; labels never take focus.
struct Element {
    ElementKind kind;
    const char* name;
    TwipRect box;
    const char* text = "";  // caption, or the resource of a picture
    double points = 0;      // font size; 0 is the program's default font
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    const char* parent = nullptr;  // a frame's name, for controls inside it
    int drawnWidth = 0;            // a picture's drawn size in pixels at 96 dpi; 0: its own size
    int drawnHeight = 0;
};

constexpr Element Label(const char* name, TwipRect box, const char* text, double points = 0,
                        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    return {ElementKind::Label, name, box, text, points, align};
}
constexpr Element RightLabel(const char* name, TwipRect box, const char* text, double points = 0) {
    return Label(name, box, text, points, Qt::AlignRight | Qt::AlignVCenter);
}
constexpr Element CentredLabel(const char* name, TwipRect box, const char* text,
                               double points = 0) {
    return Label(name, box, text, points, Qt::AlignHCenter | Qt::AlignVCenter);
}
constexpr Element WrappedLabel(const char* name, TwipRect box, const char* text,
                               double points = 0) {
    return {ElementKind::WrappedLabel, name, box, text, points, Qt::AlignLeft | Qt::AlignTop};
}
constexpr Element Button(const char* name, TwipRect box, const char* text, double points = 0) {
    return {ElementKind::Button, name, box, text, points};
}
constexpr Element TextField(const char* name, TwipRect box) {
    return {ElementKind::TextField, name, box};
}
constexpr Element Frame(const char* name, TwipRect box) {
    return {ElementKind::Frame, name, box};
}
constexpr Element Option(const char* name, TwipRect box, const char* text, const char* frame) {
    return {ElementKind::Option, name, box, text, 0, Qt::AlignLeft, frame};
}
// A picture drawn at its own pixel size, or at the given one.
constexpr Element Picture(const char* name, TwipRect box, const char* resource, int drawnWidth = 0,
                          int drawnHeight = 0) {
    return {ElementKind::Picture, name,    box,        resource,   0,
            Qt::AlignLeft,        nullptr, drawnWidth, drawnHeight};
}

// Creates the controls of the rows inside client, each named after its row,
// at its box, in its initial state, and chains the focusable ones in the
// order of the rows.
void BuildElements(QWidget* client, std::span<const Element> rows);

}  // namespace velmorad::screens

/*
 * Turns a layout table into live widgets in one pass over its rows. Create picks the widget for a
 * row's kind; BuildElements then names, places and chains it. The order of the rows matters, both
 * for the keyboard and for controls inside frames.
 */
#include "kit/elements.h"

#include <QLabel>
#include <QWidget>

#include "kit/caption_font.h"
#include "kit/command_button.h"
#include "kit/entry_field.h"
#include "kit/option_button.h"

namespace velmorad::screens {
namespace {

QWidget* Create(const Element& row, QWidget* parent) {
    const QString text = QString::fromUtf8(row.text);
    switch (row.kind) {
        case ElementKind::Label:
        case ElementKind::WrappedLabel: {
            auto* label = new QLabel(text, parent);
            // Keeps QLabel from detecting markup, so a caption shows exactly as written.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(row.align);
            label->setWordWrap(row.kind == ElementKind::WrappedLabel);
            return label;
        }
        case ElementKind::Button:
            return new CommandButton(text, parent);
        case ElementKind::TextField:
            return new EntryField(parent);
        case ElementKind::Option:
            return new OptionButton(text, parent);
        case ElementKind::Frame:
            return new OptionFrame(parent);
        case ElementKind::Picture:
            return new PictureBox(text, QSize(row.drawnWidth, row.drawnHeight), parent);
    }
    return nullptr;
}

bool TakesFocus(ElementKind kind) {
    return kind == ElementKind::Button || kind == ElementKind::TextField ||
           kind == ElementKind::Option;
}

}  // namespace

void BuildElements(QWidget* client, std::span<const Element> rows) {
    QWidget* previous = nullptr;
    for (const Element& row : rows) {
        // Finds only widgets already created and named, so a frame's row must precede the rows
        // that name it.
        QWidget* parent =
            row.parent ? client->findChild<QWidget*>(QString::fromLatin1(row.parent)) : client;
        QWidget* widget = Create(row, parent);
        widget->setObjectName(QString::fromLatin1(row.name));
        widget->setGeometry(ToPixels(row.box));
        if (row.points > 0) {
            widget->setFont(CaptionFont(row.points));
        }
        // Skipping here leaves previous alone: for a button, a label and a field, Tab goes from
        // the button straight to the field.
        if (!TakesFocus(row.kind)) {
            widget->setFocusPolicy(Qt::NoFocus);
            continue;
        }
        if (previous) {
            QWidget::setTabOrder(previous, widget);
        } else {
            widget->setFocus();  // the first in the keyboard order holds the focus at first
        }
        previous = widget;
    }
}

}  // namespace velmorad::screens

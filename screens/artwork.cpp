/*
 * Finds the picture boxes at any depth under a widget and labels them by resource path.
 */
#include "artwork.h"

#include <QWidget>

#include "kit/picture_box.h"

namespace velmorad::screens::artwork {

void NamePictures(QWidget& client) {
    for (PictureBox* picture : client.findChildren<PictureBox*>()) {
        // The reference outlives the temporary string, as it points into a constant table.
        const Words& words = WordsFor(picture->resource().toStdString());
        picture->setAccessibleName(QString::fromUtf8(words.name));
        picture->setAccessibleDescription(QString::fromUtf8(words.description));
    }
}

}  // namespace velmorad::screens::artwork

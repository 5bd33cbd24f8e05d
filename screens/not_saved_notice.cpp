/*
 * Shows why a write failed and offers two choices, in a window that is built once and reworded by
 * each call of tell. The constructor lays out three labels without text, so tell has to run before
 * the notice can say anything. An unreadable stored file leads to a question about replacing it;
 * every other outcome gets advice chosen by its trouble value. tell finds the widgets by object
 * name, so its names and those of the layout table have to agree.
 */
#include "not_saved_notice.h"

#include <QAbstractButton>
#include <QLabel>

#include "kit/elements.h"
#include "platform/save_advice.h"
#include "velmorad/values/file_outcome.h"

namespace velmorad::screens {
namespace {

constexpr double kTextPoints = 9.75;

// What the user can do about what stopped the write, after "the entries
// were not saved: ".
const char* Advice(values::SaveTrouble trouble) {
    using values::SaveTrouble;
    // The system's own wording comes first; nullptr from it leads to the general wording below.
    if (const char* own = SystemSaveAdvice(trouble)) {
        return own;
    }
    switch (trouble) {
        case SaveTrouble::FolderGone:
            return "the folder that held the file is no longer there. Put it back, or the "
                   "drive it was on, then try again.";
        case SaveTrouble::NoRoom:
            return "there is no room for the file. Free some space, then try again.";
        case SaveTrouble::NoNewFile:
            return "no file can be made in this folder, although it is there (it belongs to the "
                   "system). Start this program from a folder of your own.";
        case SaveTrouble::InUse:
            return "another program holds the file open. Close it, then try again.";
        case SaveTrouble::AnotherCopySaving:
            return "another copy of this program is saving to the same file. Wait until it "
                   "has ended, then try again.";
        // Shares the default branch, so that a value outside the list still yields a text and
        // never a null pointer.
        case SaveTrouble::Other:
        default:
            return "the file could not be written. Mend what the reason says, then try again.";
    }
}

// In twips within the client area: Label2 ends at 1020 + 855 = 1875 and Label3 starts at 1980, a
// gap of 105, or 7 pixels at 96 dpi.
constexpr Element kLayout[] = {
    WrappedLabel("Label1", {240, 180, 6825, 735}, "", kTextPoints),
    WrappedLabel("Label2", {240, 1020, 6825, 855}, ""),
    WrappedLabel("Label3", {240, 1980, 6825, 495}, ""),
    Button(E2::kSave, {1200, 2640, 2175, 495}, "Try Again", kTextPoints),
    Button(E2::kEndWithoutSaving, {3930, 2640, 2175, 495}, "End Without Saving", kTextPoints),
};

// The path without "./" steps; a long one has no blanks to wrap at, so it
// may break after each separator.
QString Breakable(const std::filesystem::path& file) {
    const QChar separator(static_cast<char16_t>(std::filesystem::path::preferred_separator));
    QString text = QString::fromStdString(values::PathText(file.lexically_normal()));
    // U+200B has no width but allows a line break, so "a/b" looks the same and can wrap after the
    // slash. The result is for display, not for opening the file.
    text.replace(separator, QString(separator) + QChar(0x200B));
    return text;
}

}  // namespace

E2::E2()
    : ScreenWindow({.name = kName,
                    .title = "Brenwick",
                    .client = {1020, 1425, 7305, 3375},
                    .heardAs = HeardAs::Alert}) {
    BuildElements(client(), kLayout);
}

void E2::tell(const values::FileOutcome& outcome) {
    const auto control = [this](const char* name) {
        return client()->findChild<QWidget*>(QString::fromLatin1(name));
    };
    const auto setText = [&control](const char* name, const QString& text) {
        qobject_cast<QLabel*>(control(name))->setText(text);
    };
    const bool unreadable = outcome.state == values::FileOutcome::State::Unreadable;
    QString notSaved = QString::fromLatin1(kNotSaved);
    notSaved[0] = notSaved[0].toUpper();
    setText("Label1", notSaved + QStringLiteral(": ") +
                          (unreadable ? QStringLiteral("the file that holds the stored entries "
                                                       "could not be read. Replace it with this "
                                                       "run's entries?")
                                      : QString::fromLatin1(Advice(outcome.trouble))));
    setText("Label2", QStringLiteral("File: ") + Breakable(outcome.path));
    setText("Label3", QStringLiteral("Reason: ") + QString::fromStdString(outcome.reason));
    // Set in both cases, so that a notice told of an unreadable file earlier does not keep
    // "Replace It".
    qobject_cast<QAbstractButton*>(control(kSave))
        ->setText(unreadable ? QStringLiteral("Replace It") : QStringLiteral("Try Again"));
    // Replacing cannot be undone: the focus rests on the choice that keeps the file.
    control(unreadable ? kEndWithoutSaving : kSave)->setFocus();
}

}  // namespace velmorad::screens

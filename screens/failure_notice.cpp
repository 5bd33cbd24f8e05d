#include "failure_notice.h"

#include <QLabel>

#include "kit/elements.h"

namespace velmorad::screens {
namespace {

constexpr double kTextPoints = 9.75;

// The width, place and heading of e2, the other notice of something that
// failed; it is shorter, having no file to name and one button.
constexpr Element kLayout[] = {
    WrappedLabel("Label1", {240, 180, 6825, 735}, "", kTextPoints),
    WrappedLabel("Label2", {240, 1020, 6825, 735}, ""),
    Button(E3::kOk, {2565, 1920, 2175, 495}, "OK", kTextPoints),
};

}  // namespace

E3::E3()
    : ScreenWindow({.name = kName,
                    .title = "Brenwick",
                    .client = {1020, 1425, 7305, 2595},
                    .dialog = true,
                    .heardAs = HeardAs::Alert}) {
    BuildElements(client(), kLayout);
}

// Both labels are overwritten on each call, so no text of an earlier failure remains.
void E3::tell(const Failure& failure) {
    const auto setText = [this](const char* name, const std::string& text) {
        // findChild gives null for an unknown name, so these names must match label rows of
        // kLayout.
        client()
            ->findChild<QLabel*>(QString::fromLatin1(name))
            ->setText(QString::fromStdString(text));
    };
    setText("Label1", failure.what);
    setText("Label2", failure.remedy);
}

}  // namespace velmorad::screens

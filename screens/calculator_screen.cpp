#include "calculator_screen.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <string>
#include <variant>
#include <vector>

#include "accessibility.h"
#include "artwork.h"
#include "option_button.h"

namespace velmorad::screens {
namespace {

using namespace artwork;

// The entry column: row k has its top at 1800 + 360 (k - 1), its caption
// right-aligned on the edge at 1575 and its unit at 2640.
struct EntryRow {
    const char* field;
    const char* label;
    const char* caption;  // nullptr: the geometry caption of the configuration
    const char* meaning;  // for screen readers; nullptr: the configuration's, or none
    const char* unitLabel = nullptr;
    const char* unit = nullptr;
    int unitWidth = 495;
};

constexpr EntryRow kEntryRows[] = {
    {"Text1", "Label2", nullptr, nullptr, "Label12", "mils"},
    {"Text2", "Label3", nullptr, nullptr, "Label13", "mils"},
    {"Text3", "Label4", nullptr, nullptr, "Label14", "mils"},
    {"Text4", "Label5", nullptr, nullptr, "Label15", "mils"},
    {"Text5", "Label6", "Signal Rise Time", nullptr, "Label10", "ns"},
    {"Text6", "Label7", "Parallel Length", nullptr, "Label11", "inches", 615},
    {"Text7", "Label8", "Er", "relative dielectric constant"},
    {"Text8", "Label9", "D", "horizontal centre-to-centre distance between the traces", "Label16",
     "mils"},
};
constexpr int kFirstRowTop = 1800;
constexpr int kRowPitch = 360;
constexpr int kCaptionLeft = 120;
constexpr int kCaptionRight = 1575;
constexpr int kFieldLeft = 1680;
constexpr int kUnitLeft = 2640;

// Everything below the entry column, in keyboard order: the Yes/No pair, the
// tolerance rows, the two results, then the buttons.
constexpr Element kFixedElements[] = {
    Frame("Picture1", {840, 5280, 2895, 375}),
    Option("Option1", {120, 120, 855, 255}, "Yes", "Picture1"),
    Option("Option2", {1440, 120, 855, 255}, "No", "Picture1"),
    RightLabel("Label18", {600, 5760, 2055, 255}, "Zo Tolerance (%)"),
    TextField("Text9", {2760, 5760, 855, 285}),
    RightLabel("Label19", {120, 6120, 2535, 255}, "R Termination Tolerance (%)"),
    TextField("Text10", {2760, 6120, 855, 285}),
    RightLabel("Label20", {3600, 3960, 3375, 375}, "Cross Talk Coefficient", 13.5),
    TextField("Text11", {7080, 3810, 855, 285}),
    TextField("Text12", {7080, 4200, 855, 285}),
    Label("Label21", {8040, 4200, 615, 375}, "dB", 12),
    WrappedLabel("Label17", {720, 4800, 3015, 495},
                 "Are there terminations at BOTH ends of the traces?", 9.75),
    Button("Command4", {5280, 5280, 1695, 495}, "Calculate", 9.75),
    Button("Command1", {5280, 5880, 1695, 495}, "New Configuration"),
    Button("Command2", {7200, 5880, 1695, 495}, "Quit", 9.75),
    Button("Command3", {7200, 5280, 1695, 495}, "Print Form", 9.75),
    Picture("Picture4", {120, 120, 2775, 1095}, kLogo, kSmallLogoWidth, kSmallLogoHeight),
    Picture("Picture5", {4680, 120, 3975, 1215}, kBanner),
    Label("Label1", {240, 1320, 2775, 495}, "Enter Values For:", 13.5),
};

// The client area of every calculator screen, 600 x 438 pixels.
constexpr int kClientWidth = 9000;
constexpr int kClientHeight = 6570;

std::vector<Element> Layout(const CalculatorLayout& layout) {
    std::vector<Element> rows;
    for (int k = 0; k < static_cast<int>(std::size(kEntryRows)); ++k) {
        const EntryRow& row = kEntryRows[k];
        const int top = kFirstRowTop + kRowPitch * k;
        const char* caption = row.caption ? row.caption : layout.geometryCaptions[k];
        rows.push_back(RightLabel(row.label, {kCaptionLeft, top, kCaptionRight - kCaptionLeft, 255},
                                  caption ? caption : ""));
        rows.push_back(TextField(row.field, {kFieldLeft, top, 855, 285}));
        if (row.unit) {
            rows.push_back(Label(row.unitLabel, {kUnitLeft, top, row.unitWidth, 255}, row.unit));
        }
    }
    rows.insert(rows.end(), std::begin(kFixedElements), std::end(kFixedElements));
    rows.push_back(layout.diagram);
    return rows;
}

template <typename T>
T* Child(const QWidget* client, const char* name) {
    return client->findChild<T*>(QString::fromLatin1(name));
}

// What a screen reader says of an entry field after its caption: the
// caption, what it measures and in which unit ("H: height ..., in mils").
QString Description(const char* caption, const char* meaning, const char* unit) {
    QString words = QString::fromUtf8(caption);
    if (meaning) {
        words += QStringLiteral(": ") + QString::fromUtf8(meaning);
    }
    if (unit) {
        words += QStringLiteral(", in ") + QString::fromUtf8(unit);
    }
    return words;
}

const QString kCoefficientName = QStringLiteral("Cross Talk Coefficient");

}  // namespace

CalculatorScreen::CalculatorScreen(const CalculatorLayout& layout)
    : ScreenWindow({layout.name,
                    "Brenwick",
                    {layout.position.left, layout.position.top, kClientWidth, kClientHeight},
                    "Help"}),
      configuration_(layout.configuration),
      announcement_(new Announcement(this)) {
    buildControls(layout);
    nameForScreenReaders(layout);
    hideUnusedGeometryRows(layout);
    bindOwnControls();
    setInitialState();
}

void CalculatorScreen::buildControls(const CalculatorLayout& layout) {
    BuildElements(client(), Layout(layout));
    for (int number = 1; number <= static_cast<int>(texts_.size()); ++number) {
        texts_[number - 1] = Child<QLineEdit>(client(), ("Text" + std::to_string(number)).c_str());
    }
    yes_ = Child<OptionButton>(client(), "Option1");
    no_ = Child<OptionButton>(client(), "Option2");
}

// Each caption names its field, which its description explains, and the
// question names the option pair. The decibel output has a name of its own:
// its caption "dB" alone would not say what it is.
void CalculatorScreen::nameForScreenReaders(const CalculatorLayout& layout) {
    for (int k = 0; k < static_cast<int>(std::size(kEntryRows)); ++k) {
        const EntryRow& row = kEntryRows[k];
        auto* field = Child<QLineEdit>(client(), row.field);
        Child<QLabel>(client(), row.label)->setBuddy(field);
        const char* caption = row.caption ? row.caption : layout.geometryCaptions[k];
        if (caption) {  // a row never shown is never heard
            field->setAccessibleDescription(Description(
                caption, row.caption ? row.meaning : layout.geometryMeanings[k], row.unit));
        }
    }
    Child<QLabel>(client(), "Label18")->setBuddy(text(calc::kZoToleranceField));
    Child<QLabel>(client(), "Label19")->setBuddy(text(calc::kTerminationToleranceField));
    text(calc::kZoToleranceField)
        ->setAccessibleDescription(
            Description("Zo Tolerance", "tolerance of the characteristic impedance", "percent"));
    text(calc::kTerminationToleranceField)
        ->setAccessibleDescription(Description(
            "R Termination Tolerance", "tolerance of the termination resistors", "percent"));
    Child<QLabel>(client(), "Label20")->setBuddy(text(calc::kCoefficientText));
    text(calc::kDecibelText)->setAccessibleName(kCoefficientName + QStringLiteral(" in dB"));

    // The pair is one group, named and labelled by its question.
    auto* question = Child<QLabel>(client(), "Label17");
    auto* frame = Child<QWidget>(client(), "Picture1");
    frame->setAccessibleName(question->text());
    question->setBuddy(frame);
}

// A hidden geometry row stays hidden for the life of the screen.
void CalculatorScreen::hideUnusedGeometryRows(const CalculatorLayout& layout) {
    for (int k = 0; k < static_cast<int>(layout.geometryCaptions.size()); ++k) {
        if (layout.geometryCaptions[k]) {
            continue;
        }
        const EntryRow& row = kEntryRows[k];
        for (const char* name : {row.label, row.field, row.unitLabel}) {
            if (name) {
                Child<QWidget>(client(), name)->hide();
            }
        }
    }
}

// What the screen does by itself; moving on, printing and help are the flow's.
void CalculatorScreen::bindOwnControls() {
    connect(Child<QAbstractButton>(client(), "Command4"), &QAbstractButton::clicked, this,
            &CalculatorScreen::Command4_Click);
    connect(yes_, &QAbstractButton::clicked, this, &CalculatorScreen::Option1_Click);
    connect(no_, &QAbstractButton::clicked, this, &CalculatorScreen::Option2_Click);
}

void CalculatorScreen::setInitialState() {
    // A field reports its caret's first position once. Reported now, that
    // report cannot reach a screen reader ahead of the field's focus on the
    // first Tab into it, which would silence the field.
    for (QLineEdit* field : texts_) {
        field->setText(QString());
    }
    no_->setChecked(true);
    setToleranceRowsVisible(false);
}

std::string CalculatorScreen::fieldText(int field) const {
    return text(field)->text().toStdString();
}

void CalculatorScreen::setFieldText(int field, std::string_view value) {
    text(field)->setText(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

OptionButton* CalculatorScreen::option(int field) const {
    return field == calc::kYesCell ? yes_ : no_;
}

bool CalculatorScreen::optionSelected(int field) const {
    return option(field)->isChecked();
}

void CalculatorScreen::setOptionTrue(int field) {
    option(field)->setChecked(true);
    if (field == calc::kYesCell) {
        Option1_Click();
    } else {
        Option2_Click();
    }
}

void CalculatorScreen::setOptionFalse(int field) {
    option(field)->clear();
}

// A user who does not see the rows come and go hears it.
void CalculatorScreen::setToleranceRowsVisible(bool visible) {
    const bool told = isVisible() && text(calc::kZoToleranceField)->isVisible() != visible;
    for (const char* name : {"Label18", "Label19", "Text9", "Text10"}) {
        Child<QWidget>(client(), name)->setVisible(visible);
    }
    if (told) {
        announcement_->announce(
            visible ? QStringLiteral("Zo Tolerance and R Termination Tolerance fields added")
                    : QStringLiteral("Zo Tolerance and R Termination Tolerance fields removed"));
    }
}

void CalculatorScreen::Option1_Click() {
    setToleranceRowsVisible(true);
}

void CalculatorScreen::Option2_Click() {
    setToleranceRowsVisible(false);
}

void CalculatorScreen::Command4_Click() {
    calc::EntryTexts entries;
    for (int field = 1; field <= static_cast<int>(entries.size()); ++field) {
        entries[field - 1] = fieldText(field);
    }
    const calc::EstimateOutcome outcome =
        calc::EstimateCrosstalk(configuration_, entries, yes_->isChecked());
    if (const auto* estimate = std::get_if<calc::CrosstalkEstimate>(&outcome)) {
        // A result longer than its field shows its leading digits, never a
        // tail that would read as a plausible wrong number.
        const auto show = [this](int field, const std::string& result) {
            text(field)->setText(QString::fromStdString(result));
            text(field)->setCursorPosition(0);
        };
        show(calc::kCoefficientText, estimate->coefficientText);
        show(calc::kDecibelText, estimate->decibelText);
        // Heard without moving the focus from "Calculate".
        announcement_->announce(
            kCoefficientName + u' ' + QString::fromStdString(estimate->coefficientText) +
            QStringLiteral(", ") + QString::fromStdString(estimate->decibelText) +
            QStringLiteral(" dB"));
    } else {
        Q_EMIT dataMissing();
    }
}

}  // namespace velmorad::screens

#include "calculator_screen.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "artwork.h"
#include "kit/option_button.h"
#include "platform/accessibility.h"
#include "velmorad/values/value_table.h"

namespace velmorad::screens {
namespace {

using namespace artwork;

// The text fields: the entry fields in field order, then the two results.
constexpr const char* kTextNames[] = {"Text1", "Text2", "Text3", "Text4",  "Text5",  "Text6",
                                      "Text7", "Text8", "Text9", "Text10", "Text11", "Text12"};
static_assert(std::size(kTextNames) == kScreenTextCount);

constexpr const char* TextName(calc::Field field) {
    return kTextNames[calc::NumberOf(field) - 1];
}

// The termination question and its option pair, the tolerance rows' captions
// and the coefficient's caption, each named once.
constexpr const char* kQuestion = "Label17";
constexpr const char* kOptionFrame = "Picture1";
constexpr const char* kYes = "Option1";
constexpr const char* kNo = "Option2";
constexpr const char* kZoLabel = "Label18";
constexpr const char* kTerminationLabel = "Label19";
constexpr const char* kCoefficientLabel = "Label20";

// The entry column: row k has its top at 1800 + 360 (k - 1), its caption
// right-aligned on the edge at 1575 and its unit at 2640.
struct EntryRow {
    calc::Field field;
    const char* label;
    const char* caption;  // nullptr: the geometry caption of the configuration
    const char* meaning;  // for screen readers; nullptr: the configuration's, or none
    const char* unitLabel = nullptr;
    const char* unit = nullptr;
    int unitWidth = 495;
};

constexpr EntryRow kEntryRows[] = {
    {calc::Field::H1a, "Label2", nullptr, nullptr, "Label12", "mils"},
    {calc::Field::H1b, "Label3", nullptr, nullptr, "Label13", "mils"},
    {calc::Field::H2a, "Label4", nullptr, nullptr, "Label14", "mils"},
    {calc::Field::H2b, "Label5", nullptr, nullptr, "Label15", "mils"},
    {calc::Field::RiseTime, "Label6", "Signal Rise Time", nullptr, "Label10", "ns"},
    {calc::Field::Length, "Label7", "Parallel Length", nullptr, "Label11", "inches", 615},
    {calc::Field::Er, "Label8", "Er", "relative dielectric constant"},
    {calc::Field::D, "Label9", "D", "horizontal centre-to-centre distance between the traces",
     "Label16", "mils"},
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
    Frame(kOptionFrame, {840, 5280, 2895, 375}),
    Option(kYes, {120, 120, 855, 255}, "Yes", kOptionFrame),
    Option(kNo, {1440, 120, 855, 255}, "No", kOptionFrame),
    RightLabel(kZoLabel, {600, 5760, 2055, 255}, "Zo Tolerance (%)"),
    TextField(TextName(calc::Field::ZoTolerance), {2760, 5760, 855, 285}),
    RightLabel(kTerminationLabel, {120, 6120, 2535, 255}, "R Termination Tolerance (%)"),
    TextField(TextName(calc::Field::TerminationTolerance), {2760, 6120, 855, 285}),
    RightLabel(kCoefficientLabel, {3600, 3960, 3375, 375}, "Cross Talk Coefficient", 13.5),
    TextField(kTextNames[kCoefficientText - 1], {7080, 3810, 855, 285}),
    TextField(kTextNames[kDecibelText - 1], {7080, 4200, 855, 285}),
    Label("Label21", {8040, 4200, 615, 375}, "dB", 12),
    WrappedLabel(kQuestion, {720, 4800, 3015, 495},
                 "Are there terminations at BOTH ends of the traces?", 9.75),
    Button(CalculatorScreen::kCalculate, {5280, 5280, 1695, 495}, "Calculate", 9.75),
    Button(CalculatorScreen::kNewConfiguration, {5280, 5880, 1695, 495}, "New Configuration"),
    Button(CalculatorScreen::kQuit, {7200, 5880, 1695, 495}, "Quit", 9.75),
    Button(CalculatorScreen::kPrintForm, {7200, 5280, 1695, 495}, "Print Form", 9.75),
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
        rows.push_back(TextField(TextName(row.field), {kFieldLeft, top, 855, 285}));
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
    artwork::NamePictures(*client());
    for (std::size_t k = 0; k < texts_.size(); ++k) {
        texts_[k] = Child<QLineEdit>(client(), kTextNames[k]);
    }
    yes_ = Child<OptionButton>(client(), kYes);
    no_ = Child<OptionButton>(client(), kNo);
}

// Each caption names its field, which its description explains, and the
// question names the option pair. The decibel output has a name of its own:
// its caption "dB" alone would not say what it is.
void CalculatorScreen::nameForScreenReaders(const CalculatorLayout& layout) {
    for (int k = 0; k < static_cast<int>(std::size(kEntryRows)); ++k) {
        const EntryRow& row = kEntryRows[k];
        QLineEdit* field = entry(row.field);
        Child<QLabel>(client(), row.label)->setBuddy(field);
        const char* caption = row.caption ? row.caption : layout.geometryCaptions[k];
        if (caption) {  // a row never shown is never heard
            field->setAccessibleDescription(Description(
                caption, row.caption ? row.meaning : layout.geometryMeanings[k], row.unit));
        }
    }
    Child<QLabel>(client(), kZoLabel)->setBuddy(entry(calc::Field::ZoTolerance));
    Child<QLabel>(client(), kTerminationLabel)->setBuddy(entry(calc::Field::TerminationTolerance));
    entry(calc::Field::ZoTolerance)
        ->setAccessibleDescription(
            Description("Zo Tolerance", "tolerance of the characteristic impedance", "percent"));
    entry(calc::Field::TerminationTolerance)
        ->setAccessibleDescription(Description(
            "R Termination Tolerance", "tolerance of the termination resistors", "percent"));
    Child<QLabel>(client(), kCoefficientLabel)->setBuddy(text(kCoefficientText));
    text(kDecibelText)->setAccessibleName(kCoefficientName + QStringLiteral(" in dB"));

    // The pair is one group, named and labelled by its question.
    auto* question = Child<QLabel>(client(), kQuestion);
    auto* frame = Child<QWidget>(client(), kOptionFrame);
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
        for (const char* name : {row.label, TextName(row.field), row.unitLabel}) {
            if (name) {
                Child<QWidget>(client(), name)->hide();
            }
        }
    }
}

// What the screen does by itself; moving on, printing and help are the flow's.
void CalculatorScreen::bindOwnControls() {
    connect(Child<QAbstractButton>(client(), kCalculate), &QAbstractButton::clicked, this,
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

std::string CalculatorScreen::fieldText(calc::Field field) const {
    return entry(field)->text().toStdString();
}

void CalculatorScreen::setFieldText(calc::Field field, std::string_view value) {
    entry(field)->setText(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

OptionButton* CalculatorScreen::optionButton(values::Option option) const {
    return option == values::Option::Yes ? yes_ : no_;
}

bool CalculatorScreen::optionSelected(values::Option option) const {
    return optionButton(option)->isChecked();
}

void CalculatorScreen::setOptionTrue(values::Option option) {
    optionButton(option)->setChecked(true);
    if (option == values::Option::Yes) {
        Option1_Click();
    } else {
        Option2_Click();
    }
}

void CalculatorScreen::setOptionFalse(values::Option option) {
    optionButton(option)->clear();
}

// A user who does not see the rows come and go hears it.
void CalculatorScreen::setToleranceRowsVisible(bool visible) {
    const bool told = isVisible() && entry(calc::Field::ZoTolerance)->isVisible() != visible;
    for (const char* name : {kZoLabel, kTerminationLabel, TextName(calc::Field::ZoTolerance),
                             TextName(calc::Field::TerminationTolerance)}) {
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
    for (const calc::Field field : calc::kEntryFields) {
        entries[field] = fieldText(field);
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
        show(kCoefficientText, estimate->coefficientText);
        show(kDecibelText, estimate->decibelText);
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

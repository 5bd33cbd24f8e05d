// What a desktop does to the screens and asks of them: platform themes that
// change fonts, palette and style after the start, screen readers that walk
// the accessibility tree, and window managers that place, stack and resize.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWindow>

#include "artwork.h"
#include "flow_harness.h"
#include "kit/caption_font.h"
#include "kit/picture_box.h"
#include "platform/accessibility.h"

namespace velmorad::screens::testing {
namespace {

using namespace Qt::StringLiterals;

// ChooserButton() turns a calculator's name into the play() event "config.<button>" that clicks
// its button on the chooser. The name must be that of an entry in kCalculatorScreens, because the
// lookup's result is used without a null test.
const QString kToStrip = ChooserButton(u"strip"_s);
const QString kToEmbed = ChooserButton(u"embed"_s);
const QString kQuestion = u"Are there terminations at BOTH ends of the traces?"_s;

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The names a screen reader hears for the titles of the screen's menu bar.
QStringList MenuTitleNames(const ScreenWindow& screen) {
    // Blank names are kept, so the position in the list is the position in the menu bar. A child
    // of another role ends the walk at once with a one-entry list that holds its name, so the
    // caller's comparison fails and prints the culprit.
    QStringList names;
    QAccessibleInterface* bar = Accessible(screen.menuBar());
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* title = bar->child(i);
        if (title->role() != QAccessible::MenuItem) {
            return {u"not a menu item: "_s + title->text(QAccessible::Name)};
        }
        names << title->text(QAccessible::Name);
    }
    return names;
}

// The words a calculator screen last announced to screen readers, heard
// through its notification.
QString Announced(const FlowHarness& run, const QString& screen) {
    // A screen without an Announcement gives a null object and so a null interface. That case and
    // a wrong role both yield a text that no expected announcement equals, so the test fails with
    // readable words instead of crashing.
    QAccessibleInterface* notification = Accessible(run.window(screen)->findChild<Announcement*>());
    return notification && notification->role() == QAccessible::Notification
               ? notification->text(QAccessible::Name)
               : u"(no notification)"_s;
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QuietenOffscreenNotes(); }
    // QtTest runs init() before every test function and every data row. The failOnWarning()
    // patterns are dropped when a test ends, so they have to be set again each time.
    void init() { FailOnWarnings(); }

    void themeChangesAfterTheStartDoNotReachTheScreens_data();
    void themeChangesAfterTheStartDoNotReachTheScreens();
    void readersHearEachControlByNameAndRole_data();
    void readersHearEachControlByNameAndRole();
    void menuTitlesAreNamedByTheirWords();
    void yesAndNoAreOneRadioGroup();
    void announcementsLeaveTheFocusWhereItIs();
    void noticeIsKeptAboveTheCalculatorThatRaisedIt();
    void windowsAreFixedAndCannotBeMaximised();
    void keysPressTheFocusedButtonOnly_data();
    void keysPressTheFocusedButtonOnly();
    void escapeClosesTheNoticesThatOkCloses_data();
    void escapeClosesTheNoticesThatOkCloses();
    void keyboardSelectsTheMenuBarOnHelp_data();
    void keyboardSelectsTheMenuBarOnHelp();
};

void DesktopTest::themeChangesAfterTheStartDoNotReachTheScreens_data() {
    QTest::addColumn<QString>("change");
    // Each string is both the row's name and the value that the test compares in its if chain. A
    // new kind of change needs a branch there as well, since a string that matches none ends up in
    // the last branch, the one for the style sheet.
    for (const char* change :
         {"application font", "button class font", "label class font", "dark palette",
          "line edit class palette", "another style", "style sheet"}) {
        QTest::newRow(change) << QString::fromLatin1(change);
    }
}

// What a theme does once the program runs (qt6ct applies its font and the
// GTK theme its palette after the start, either on a theme change): the
// screens are drawn as before, pixel for pixel, once the change is handled.
void DesktopTest::themeChangesAfterTheStartDoNotReachTheScreens() {
    QFETCH(QString, change);
    // The first row of the value file holds the example entries and the other two are empty. The
    // harness writes the file before startRun(), so the program finds it at its start.
    FlowHarness run(ValueFile(ExampleRow(), kEmptyRow, kEmptyRow));
    run.startRun();
    const QString played = run.play({kAgree, kToMicro, u"micro.Command4"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    // The diagrams are drawn in a face of their own, which another face
    // loaded meanwhile may change by a few edge pixels; they are left out.
    QWidget* client = run.window(u"micro"_s)->client();
    for (QWidget* picture : client->findChildren<PictureBox*>()) {
        picture->hide();
    }
    // The reference picture is taken after the diagrams are hidden and before anything is changed.
    // Moving it to either side of those steps would compare different contents, or the change with
    // itself.
    const QImage before = client->grab().toImage();

    QFont big(u"DejaVu Serif"_s, 12);
    // This constructor takes the button colour and works the other colours out from it, so one
    // dark grey gives a whole dark palette.
    QPalette dark(QColor(0x30, 0x30, 0x30));
    if (change == u"application font") {
        QApplication::setFont(big);
    } else if (change == u"button class font") {
        // A font set for a class is not reported by QApplication::font() without arguments. For
        // this row and the other class rows, the font and palette checks below can therefore hold
        // at once, and it is the final comparison of pixels that shows whether the change reached
        // the screen.
        QApplication::setFont(big, "QPushButton");
    } else if (change == u"label class font") {
        QApplication::setFont(big, "QLabel");
    } else if (change == u"dark palette") {
        QApplication::setPalette(dark);
    } else if (change == u"line edit class palette") {
        QApplication::setPalette(dark, "QLineEdit");
    } else if (change == u"another style") {
        // QApplication takes ownership of the style it is given, so nothing here deletes it.
        QApplication::setStyle(QStyleFactory::create(u"Windows"_s));
    } else {
        qApp->setStyleSheet(u"QWidget { background: black; color: white; }"_s);
    }
    // The change is put back once it has been handled, as a theme's would be.
    QTRY_COMPARE(QApplication::font(), CaptionFont(0));
    // The QTRY_ macros run the event loop while they wait, which a plain QCOMPARE would not do;
    // the change is handled, and put back, only as events are delivered. The settings are checked
    // before the pixels, so a failure names the setting that stayed changed rather than just
    // reporting two unlike images.
    QTRY_COMPARE(QApplication::palette(), PinnedPalette());
    QTRY_COMPARE(QApplication::style()->name(), u"fusion"_s);
    QTRY_VERIFY(qApp->styleSheet().isEmpty());
    QTRY_COMPARE(client->grab().toImage(), before);
}

void DesktopTest::readersHearEachControlByNameAndRole_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");  // empty: the window itself
    // The role travels as an int, so the rows cast each QAccessible value and the test casts the
    // role it finds before comparing.
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    // The test looks for this text inside the description. An empty string is contained in every
    // text, so rows that give QString() here leave the description unchecked.
    QTest::addColumn<QString>("description");  // what it contains

    // The two columns are held to different standards: the name must equal the whole of
    // kWarningText, while the description need only contain this opening part.
    const QString warning =
        u"WARNING. The results obtained with this program are only approximate"_s;
    QTest::newRow("c_open warning, name and description the text")
        << u"c_open"_s << u"Picture2"_s << int(QAccessible::Graphic)
        << QString::fromLatin1(artwork::kWarningText) << warning;
    // With the control left empty the window itself is examined. The calculator's name is expected
    // as the dialog's name, and the warning has to be in its description, where a reader finds it
    // without visiting the picture.
    QTest::newRow("c_open, a dialog that says its warning")
        << u"c_open"_s << QString() << int(QAccessible::Dialog)
        << u"Brenwick Crosstalk Calculator"_s << QString::fromLatin1(artwork::kWarningText);
    QTest::newRow("c_open logo") << u"c_open"_s << u"Picture1"_s << int(QAccessible::Graphic)
                                 << u"Brenwick Circuit Engineering"_s << u"logo"_s;
    QTest::newRow("c_open Disagree")
        << u"c_open"_s << u"Command2"_s << int(QAccessible::Button) << u"Disagree"_s << QString();
    // The three chooser buttons have further demands in the test, which also requires that they
    // show no caption of their own.
    QTest::newRow("config microstrip button")
        << u"config"_s << u"Command1"_s << int(QAccessible::Button) << u"Microstrip"_s
        << u"same height H above one plane"_s;
    QTest::newRow("config embedded microstrip button")
        << u"config"_s << u"Command2"_s << int(QAccessible::Button) << u"Embedded Microstrip"_s
        << u"at height H2"_s;
    QTest::newRow("config stripline button")
        << u"config"_s << u"Command3"_s << int(QAccessible::Button) << u"Stripline"_s
        << u"between an upper and a lower plane"_s;
    QTest::newRow("config stripline diagram")
        << u"config"_s << u"Picture3"_s << int(QAccessible::Graphic) << u"Stripline"_s
        << u"H1b and H2b"_s;
    // An entry field is named by its caption and described by what it
    // measures, in the unit beside it.
    QTest::newRow("micro H") << u"micro"_s << u"Text1"_s << int(QAccessible::EditableText) << u"H"_s
                             << u"H: height of both traces above the plane, in mils"_s;
    QTest::newRow("embed H2") << u"embed"_s << u"Text2"_s << int(QAccessible::EditableText)
                              << u"H2"_s << u"H2: height of trace 2 above the plane, in mils"_s;
    QTest::newRow("strip H1b") << u"strip"_s << u"Text2"_s << int(QAccessible::EditableText)
                               << u"H1b"_s
                               << u"H1b: distance of trace 1 from the lower plane, in mils"_s;
    QTest::newRow("strip H2a") << u"strip"_s << u"Text3"_s << int(QAccessible::EditableText)
                               << u"H2a"_s
                               << u"H2a: distance of trace 2 from the upper plane, in mils"_s;
    QTest::newRow("strip rise time") << u"strip"_s << u"Text5"_s << int(QAccessible::EditableText)
                                     << u"Signal Rise Time"_s << u"Signal Rise Time, in ns"_s;
    QTest::newRow("micro length") << u"micro"_s << u"Text6"_s << int(QAccessible::EditableText)
                                  << u"Parallel Length"_s << u"Parallel Length, in inches"_s;
    QTest::newRow("micro Er") << u"micro"_s << u"Text7"_s << int(QAccessible::EditableText)
                              << u"Er"_s << u"Er: relative dielectric constant"_s;
    QTest::newRow("embed D")
        << u"embed"_s << u"Text8"_s << int(QAccessible::EditableText) << u"D"_s
        << u"D: horizontal centre-to-centre distance between the traces, in mils"_s;
    // For the tolerance fields the unit is already in the name as "(%)", and the description is
    // only searched for the unit in words.
    QTest::newRow("micro Zo tolerance")
        << u"micro"_s << u"Text9"_s << int(QAccessible::EditableText) << u"Zo Tolerance (%)"_s
        << u"in percent"_s;
    QTest::newRow("micro R tolerance")
        << u"micro"_s << u"Text10"_s << int(QAccessible::EditableText)
        << u"R Termination Tolerance (%)"_s << u"in percent"_s;
    QTest::newRow("micro coefficient")
        << u"micro"_s << u"Text11"_s << int(QAccessible::EditableText)
        << u"Cross Talk Coefficient"_s << QString();
    QTest::newRow("micro decibels, named for what they are")
        << u"micro"_s << u"Text12"_s << int(QAccessible::EditableText)
        << u"Cross Talk Coefficient in dB"_s << QString();
    // The frame around the two options is a picture box by its control name, yet it has to be
    // heard as a grouping with the question as its name.
    QTest::newRow("micro option frame, a group named by the question")
        << u"micro"_s << u"Picture1"_s << int(QAccessible::Grouping) << kQuestion << QString();
    QTest::newRow("micro Yes") << u"micro"_s << u"Option1"_s << int(QAccessible::RadioButton)
                               << u"Yes"_s << QString();
    QTest::newRow("micro No") << u"micro"_s << u"Option2"_s << int(QAccessible::RadioButton)
                              << u"No"_s << QString();
    QTest::newRow("e1, an alert") << u"e1"_s << QString() << int(QAccessible::AlertMessage)
                                  << u"Please Enter All Data"_s << QString();
}

// Each row starts a program of its own and plays the shortest way to its screen, so no row depends
// on what another left behind.
void DesktopTest::readersHearEachControlByNameAndRole() {
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    FlowHarness run;
    run.startRun();
    // The ifs build the path step by step. For "config" it is just kAgree; for "strip" it is
    // kAgree, kToStrip; for "e1" it is kAgree, kToMicro, micro.Command4, where Calculate is
    // pressed with nothing typed and raises the notice.
    QStringList events;
    if (screen != u"c_open"_s) {
        events << kAgree;
    }
    if (screen == u"micro"_s || screen == u"e1"_s) {
        events << kToMicro;
    }
    if (screen == u"embed"_s || screen == u"strip"_s) {
        events << (screen == u"embed"_s ? kToEmbed : kToStrip);
    }
    if (screen == u"e1"_s) {
        events << u"micro.Command4"_s;
    }
    const QString played = run.play(events);
    QVERIFY2(played.isEmpty(), qPrintable(played));

    QObject* target = control.isEmpty() ? static_cast<QObject*>(run.window(screen))
                                        : run.control(screen, control);
    QVERIFY(target);
    // The interface is asked for only once the screen has been reached, since controls are looked
    // up in a window that must exist by then.
    QAccessibleInterface* accessible = Accessible(target);
    QVERIFY(accessible && accessible->isValid());
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QVERIFY2(accessible->text(QAccessible::Description).contains(description),
             qPrintable(accessible->text(QAccessible::Description)));
    // The button's own text is empty, so the name checked above cannot have come from a caption
    // and must be supplied separately.
    if (role == int(QAccessible::Button) && screen == u"config"_s) {
        QCOMPARE(run.control<QAbstractButton>(screen, control)->text(), QString());
    }
    // The notice has to look untitled, though its title may hold blanks. trimmed() strips spaces
    // but not U+200B, the zero-width space, so that one is removed by itself: a title of a space,
    // U+200B and a space is reduced to U+200B and then to nothing.
    if (screen == u"e1"_s) {
        QCOMPARE(run.window(screen)->windowTitle().trimmed().remove(QChar(0x200B)), QString());
    }
}

// Only "Help" has a name; pressing it through the reader starts the viewer.
void DesktopTest::menuTitlesAreNamedByTheirWords() {
    FlowHarness run;
    run.startRun();
    const QString played = run.play({kAgree});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    // The bar has three titles and the first two must be heard as blank. The list keeps blanks, so
    // a missing title fails here as much as a wrongly named one.
    QCOMPARE(MenuTitleNames(*run.window(u"config"_s)),
             (QStringList{QString(), QString(), u"Help"_s}));
    QAccessibleInterface* help = Accessible(run.window(u"config"_s)->helpAction());
    // The title has to lead back to the menu bar as its parent and have a valid rectangle, so that
    // a reader can move up from it and locate it on the display.
    QCOMPARE(help->parent()->object(), run.window(u"config"_s)->menuBar());
    QVERIFY(help->rect().isValid());
    // This presses the title through the accessibility interface, with no mouse event. The harness
    // counts each call for the help viewer, so a count of 1 shows that the press had the effect of
    // a single click.
    help->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(run.helpStarts(), 1);

    QVERIFY(run.play({kToMicro}).isEmpty());
    QCOMPARE(MenuTitleNames(*run.window(u"micro"_s)),
             (QStringList{QString(), QString(), u"Help"_s}));
}

// Arrow keys select within the pair, as the user's click does; the pair can
// still show neither option, and the group holds both.
// The tolerance rows coming and going and the result of Calculate are told
// to screen readers with the focus left where the user put it; a failed
// Calculate tells nothing (its notice is an alert of its own).
void DesktopTest::announcementsLeaveTheFocusWhereItIs() {
    FlowHarness run;
    run.startRun();
    QString played = run.play(QStringList{kAgree, kToMicro} + Typed(u"micro"_s, ExampleTyping()));
    QVERIFY2(played.isEmpty(), qPrintable(played));
    // ExampleTyping() chooses Yes just before the first tolerance, which brings in the two rows.
    // The entries typed after that must not replace the announcement.
    QCOMPARE(Announced(run, u"micro"_s),
             u"Zo Tolerance and R Termination Tolerance fields added"_s);

    const QString result =
        u"Cross Talk Coefficient "_s + kExampleCoefficient + u", "_s + kExampleDecibels + u" dB"_s;
    played = run.play({u"micro.Command4"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QCOMPARE(Announced(run, u"micro"_s), result);
    // The click on Calculate gave the button the focus, and it must still have it after the result
    // was announced.
    QCOMPARE(run.window(u"micro"_s)->focusWidget(), run.control(u"micro"_s, u"Command4"_s));

    // A D of 0 makes Calculate fail. The third event also proves that the notice came up, as
    // play() refuses a click on a window that is not visible. The announcement must still be the
    // earlier result.
    played = run.play({u"micro.Text8=0"_s, u"micro.Command4"_s, u"e1.Command1"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QCOMPARE(Announced(run, u"micro"_s), result);

    played = run.play({u"micro.Option2"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QCOMPARE(Announced(run, u"micro"_s),
             u"Zo Tolerance and R Termination Tolerance fields removed"_s);
}

void DesktopTest::yesAndNoAreOneRadioGroup() {
    FlowHarness run;
    run.startRun();
    QVERIFY(run.play({kAgree, kToMicro}).isEmpty());
    auto* yes = run.control<QRadioButton>(u"micro"_s, u"Option1"_s);
    auto* no = run.control<QRadioButton>(u"micro"_s, u"Option2"_s);
    QWidget* tolerance = run.control(u"micro"_s, u"Text9"_s);
    // Until the user answers, neither option is selected. Auto-exclusive buttons with the same
    // parent form one group, in which selecting one clears the other, but nothing in that selects
    // one to begin with.
    QVERIFY(!yes->isChecked() && !no->isChecked());
    QVERIFY(yes->autoExclusive() && no->autoExclusive());

    QAccessibleInterface* group = Accessible(run.control(u"micro"_s, u"Picture1"_s));
    // The group must hold exactly the two buttons, in the order Yes, No, so that a reader can tell
    // the position and number of the options.
    QCOMPARE(group->childCount(), 2);
    QCOMPARE(group->child(0)->object(), yes);
    QCOMPARE(group->child(1)->object(), no);
    // Each relation is a pair of an interface and the kind of relation, so first.first is the
    // interface of the group's label.
    const auto labels = group->relations(QAccessible::Label);
    QVERIFY(!labels.isEmpty());
    QCOMPARE(labels.first().first->text(QAccessible::Name), kQuestion);

    QVERIFY(run.play({u"micro.Option1"_s}).isEmpty());
    QVERIFY(Accessible(yes)->state().checked && !Accessible(no)->state().checked);
    QVERIFY(tolerance->isVisible());
    yes->setFocus();
    // Focus may arrive only after the window has become active, which takes events, hence the
    // wait. Without it the arrow keys could be sent before the button has the focus that the next
    // checks follow.
    QTRY_VERIFY(yes->hasFocus());
    // Right moves from Yes to No and Left moves back. Each time the selection, the focus and the
    // tolerance field must change together, just as after a click. The keys are sent directly
    // because play() has events only for clicks, typing and closing.
    QTest::keyClick(yes, Qt::Key_Right);
    QVERIFY(no->isChecked() && !yes->isChecked() && no->hasFocus());
    QVERIFY(!tolerance->isVisible());
    QTest::keyClick(no, Qt::Key_Left);
    QVERIFY(yes->isChecked() && !no->isChecked() && yes->hasFocus());
    QVERIFY(tolerance->isVisible());
}

// The notice is tied to the calculator screen that raised it, without
// becoming its child. (That readers announce it is seen on the real
// accessibility bus, in tests/desktop: the offscreen platform has no bridge
// to pass an alert on.)
void DesktopTest::noticeIsKeptAboveTheCalculatorThatRaisedIt() {
    FlowHarness run;
    run.startRun();
    const QString played = run.play({kAgree, kToMicro, u"micro.Command4"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    ScreenWindow* notice = run.window(u"e1"_s);
    // Without a parent widget the notice is a window in its own right; the transient parent set on
    // the QWindow is what asks the window manager to keep it above the calculator.
    QCOMPARE(notice->parentWidget(), nullptr);
    QCOMPARE(notice->windowHandle()->transientParent(), run.window(u"micro"_s)->windowHandle());

    // The notice is left up while the user goes back to the chooser and on to the stripline
    // screen. Calculate there raises the same window again, and its tie must move from micro to
    // strip.
    QVERIFY(run.play({u"micro.Command1"_s, kToStrip, u"strip.Command4"_s}).isEmpty());
    QCOMPARE(notice->windowHandle()->transientParent(), run.window(u"strip"_s)->windowHandle());
    QVERIFY(notice->isVisible());
}

void DesktopTest::windowsAreFixedAndCannotBeMaximised() {
    FlowHarness run;
    run.print = [](QWidget&) { return Failure{"Printing failed.", "Try again."}; };
    run.startRun();
    QVERIFY(run.play({kAgree, kToMicro, u"micro.Command4"_s, u"micro.Command3"_s}).isEmpty());
    for (const QString& name : {u"c_open"_s, u"config"_s, u"micro"_s, u"e1"_s, u"e3"_s}) {
        const ScreenWindow* screen = run.window(name);
        QVERIFY2(!(screen->windowFlags() & Qt::WindowMaximizeButtonHint), qPrintable(name));
        QVERIFY2(screen->windowFlags() & Qt::WindowCloseButtonHint, qPrintable(name));
        // A notice, like a dialog, cannot be minimised; a screen can.
        QCOMPARE(bool(screen->windowFlags() & Qt::WindowMinimizeButtonHint),
                 !name.startsWith(u'e'));
        QCOMPARE(screen->minimumSize(), screen->maximumSize());
    }
}

// Return and the keypad's Enter press the button that has the focus, as
// Space does; in an entry field they press nothing, nor does Escape
// anywhere on a main screen.
void DesktopTest::keysPressTheFocusedButtonOnly_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("control");  // screen.control that gets the key
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("shownAfter");  // the main screen then on display
    QTest::addColumn<bool>("notice");         // e1 on display then

    const QStringList onMicro{kAgree, kToMicro};
    const QString calculate = u"micro.Command4"_s;
    const QString field = u"micro.Text1"_s;
    QTest::newRow("Return on Agree")
        << QStringList{} << kAgree << int(Qt::Key_Return) << false << u"config"_s << false;
    QTest::newRow("keypad Enter on the chooser's microstrip button")
        << QStringList{kAgree} << kToMicro << int(Qt::Key_Enter) << true << u"micro"_s << false;
    QTest::newRow("Return on Calculate with nothing entered")
        << onMicro << calculate << int(Qt::Key_Return) << false << u"micro"_s << true;
    QTest::newRow("keypad Enter on Calculate")
        << onMicro << calculate << int(Qt::Key_Enter) << true << u"micro"_s << true;
    QTest::newRow("Return in an entry field")
        << onMicro << field << int(Qt::Key_Return) << false << u"micro"_s << false;
    QTest::newRow("keypad Enter in an entry field")
        << onMicro << field << int(Qt::Key_Enter) << true << u"micro"_s << false;
    QTest::newRow("Escape in an entry field")
        << onMicro << field << int(Qt::Key_Escape) << false << u"micro"_s << false;
    QTest::newRow("Escape on Quit")
        << onMicro << u"micro.Command2"_s << int(Qt::Key_Escape) << false << u"micro"_s << false;
    QTest::newRow("Return on the notice's OK")
        << (onMicro + QStringList{calculate}) << u"e1.Command1"_s << int(Qt::Key_Return) << false
        << u"micro"_s << false;
}

void DesktopTest::keysPressTheFocusedButtonOnly() {
    QFETCH(QStringList, before);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(QString, shownAfter);
    QFETCH(bool, notice);
    FlowHarness run;
    run.startRun();
    const QString played = run.play(before);
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QWidget* target = run.control(control.section(u'.', 0, 0), control.section(u'.', 1));
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(run.visibleMainScreen(), shownAfter);
    const ScreenWindow* e1 = run.window(u"e1"_s);
    QCOMPARE(e1 && e1->isVisible(), notice);
    QCOMPARE(run.ends(), 0);
}

// Escape puts away the notices that only tell, as their OK does; the notice
// of entries not saved waits for the user's answer.
void DesktopTest::escapeClosesTheNoticesThatOkCloses_data() {
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("raising");
    QTest::addColumn<bool>("closes");
    QTest::newRow("e1, missing data") << u"e1"_s << QStringList{u"micro.Command4"_s} << true;
    QTest::newRow("e3, printing failed") << u"e3"_s << QStringList{u"micro.Command3"_s} << true;
    QTest::newRow("e2, entries not saved") << u"e2"_s << QStringList{u"micro.Command2"_s} << false;
}

void DesktopTest::escapeClosesTheNoticesThatOkCloses() {
    QFETCH(QString, notice);
    QFETCH(QStringList, raising);
    QFETCH(bool, closes);
    // A value file that holds NUL bytes is not replaced at Quit unless the
    // user says so in e2.
    FlowHarness run(notice == u"e2" ? QByteArray("8\r\n\0\r\n", 6) + QByteArray("\r\n").repeated(34)
                                    : kNoFile);
    run.print = [](QWidget&) { return Failure{"Printing failed.", "Try again."}; };
    run.startRun();
    QVERIFY(run.play({kAgree, kToMicro}).isEmpty());
    const QString played = run.play(raising);
    QVERIFY2(played.isEmpty(), qPrintable(played));
    ScreenWindow* shown = run.window(notice);
    QVERIFY(shown && shown->isVisible());
    QTest::keyClick(shown->focusWidget(), Qt::Key_Escape);
    QCOMPARE(shown->isVisible(), !closes);
    QCOMPARE(run.ends(), 0);
    if (closes) {
        QCOMPARE(run.visibleMainScreen(), u"micro"_s);
    }
}

// A lone Alt, or F10, selects the menu bar on its Help title, drawn
// highlighted; Left and Right move along the titles, Return chooses, and
// Escape or the same key again leave with the focus back where it was.
void DesktopTest::keyboardSelectsTheMenuBarOnHelp_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Alt") << int(Qt::Key_Alt);
    QTest::newRow("F10") << int(Qt::Key_F10);
}

void DesktopTest::keyboardSelectsTheMenuBarOnHelp() {
    QFETCH(int, key);
    FlowHarness run;
    run.startRun();
    QVERIFY(run.play({kAgree, kToMicro}).isEmpty());
    ScreenWindow* screen = run.window(u"micro"_s);
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen));
    QWidget* field = run.control(u"micro"_s, u"Text1"_s);
    field->setFocus();
    QMenuBar* bar = screen->menuBar();
    QAction* help = screen->helpAction();
    QAction* second = bar->findChild<QAction*>(u"b"_s);
    const auto press = [&](int pressed) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(pressed));
    };
    // The title drawn in the highlight's colour, or nullptr.
    const auto highlighted = [&]() -> QAction* {
        const QImage drawn = bar->grab().toImage();
        const QColor colour = bar->palette().color(QPalette::Highlight);
        for (QAction* title : bar->actions()) {
            if (drawn.pixelColor(bar->actionGeometry(title).center()) == colour) {
                return title;
            }
        }
        return nullptr;
    };

    press(key);
    QVERIFY(bar->hasFocus());
    QCOMPARE(bar->activeAction(), help);
    QCOMPARE(highlighted(), help);
    press(Qt::Key_Left);
    QCOMPARE(bar->activeAction(), second);
    QCOMPARE(highlighted(), second);
    press(Qt::Key_Right);
    QCOMPARE(highlighted(), help);
    press(Qt::Key_Return);
    QCOMPARE(run.helpStarts(), 1);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(highlighted(), nullptr);

    for (const int leaving : {int(Qt::Key_Escape), key}) {
        press(key);
        QCOMPARE(highlighted(), help);
        press(leaving);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(bar->activeAction(), nullptr);
        QCOMPARE(highlighted(), nullptr);
    }
    QCOMPARE(run.helpStarts(), 1);
}

}  // namespace velmorad::screens::testing

int main(int argc, char* argv[]) {
    return velmorad::screens::testing::RunGuiTest<velmorad::screens::testing::DesktopTest>(argc,
                                                                                           argv);
}

#include "desktop_test.moc"

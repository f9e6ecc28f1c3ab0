/*
 * Checks MainWindow as built, before any wiring: each named control's parent, geometry and
 * caption, the fixed window size, palette and fonts, the tab order, the option group's signals,
 * the pointer shapes and the close action. It also checks CaptionedProgressBar's throttled
 * repainting. Each test builds its own MainWindow. Tests that need focus, mouse clicks or paints
 * first show the widget and wait for it to be exposed, because those events only reach a visible
 * window.
 */
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "ui/list_view.h"
#include "ui/progress_bar.h"

namespace tailsweep {
namespace {

QFont FontOf(const QWidget* w) { return w->font(); }

TEST(MainWindowTest, EveryControlHasItsNameContainerCaptionAndPlace) {
  MainWindow form;
  struct Case {
    const char* name;
    const char* container;
    const char* caption;  // nullptr: not a captioned control
    QRect twips;
  };
  // Each twips rectangle is passed through Px, corner and size, and must equal the widget's
  // geometry exactly. The container is the objectName of the direct parent, so Text3 must sit in
  // Frame4 and not directly in Frame1.
  const Case cases[] = {
      {"ListView1", "Form1", nullptr, {120, 120, 7800, 2535}},
      {"PushButton1", "Form1", "Add Files", {120, 2745, 3840, 405}},
      {"PushButton5", "Form1", "Add All Files In Folder", {4080, 2745, 3840, 405}},
      {"PushButton7", "Form1", "Clear List", {120, 3255, 3840, 405}},
      {"PushButton8", "Form1", "Start Removing", {120, 5790, 7800, 405}},
      {"PushButton3", "Form1", "Load Sample/Example Files", {4080, 3255, 3840, 405}},
      {"Frame1", "Form1", "Where To Save Results", {120, 3720, 7800, 1950}},
      {"Option1", "Frame1", "Overwrite existing files when saving", {240, 1530, 5295, 255}},
      {"Option2", "Frame1", "Save results to this folder", {240, 300, 5295, 255}},
      {"Frame4", "Frame1", "Folder", {480, 600, 6840, 810}},
      {"Text3", "Frame4", nullptr, {240, 300, 5670, 345}},
      {"PushButton4", "Frame4", "...", {6000, 300, 600, 345}},
      {"ProgressBar1", "Form1", nullptr, {120, 6315, 7800, 405}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* w = form.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), c.container);
    QRect px(Px(c.twips.x()), Px(c.twips.y()), Px(c.twips.width()), Px(c.twips.height()));
    EXPECT_EQ(w->geometry(), px);
    // A null caption skips the text check. A captioned control that is neither a button nor a
    // group box fails the test, so an expected caption cannot be silently ignored.
    if (!c.caption) continue;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(b->text(), c.caption);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      EXPECT_EQ(g->title(), c.caption);
    } else {
      ADD_FAILURE() << "no caption";
    }
  }
  EXPECT_EQ(form.Text3()->text(), "") << "empty at design time";
  // The progress bar shows the same caption as its text and as its accessible description, and
  // Text3 and ListView1 carry accessible names of their own.
  EXPECT_EQ(form.ProgressBar1()->text(), "Progress Bar");
  EXPECT_EQ(form.ProgressBar1()->accessibleDescription(), "Progress Bar");
  EXPECT_EQ(form.Text3()->accessibleName(), "Folder");
  EXPECT_EQ(form.ListView1()->accessibleName(), "File(s)");
}

TEST(MainWindowTest, WindowIsFixedWhiteWithArialBoldAndNoMaximiseButton) {
  MainWindow form;
  // Minimum and maximum are both 536 by 456, which is how the test pins the window to one fixed
  // size.
  EXPECT_EQ(form.minimumSize(), QSize(536, 456));
  EXPECT_EQ(form.maximumSize(), QSize(536, 456));
  Qt::WindowFlags flags = form.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
  // The frames and options are checked one by one because a child's own palette could differ from
  // the form's white.
  for (const QWidget* w : std::initializer_list<const QWidget*>{form.Frame1(), form.Frame4(),
                                                                form.Option1(), form.Option2()})
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(Qt::white))
        << qPrintable(w->objectName());

  struct FontCase {
    const QWidget* widget;
    double points;
  };
  // The form, the list and Option2 use 9 points while push buttons use 11.25. pointSizeF is
  // compared as a double because 11.25 is fractional.
  for (const FontCase& c :
       {FontCase{&form, 9}, FontCase{form.ListView1(), 9}, FontCase{form.Option2(), 9},
        FontCase{form.PushButton1(), 11.25}, FontCase{form.PushButton4(), 11.25}}) {
    QFont f = FontOf(c.widget);
    EXPECT_EQ(f.family(), "Arial") << qPrintable(c.widget->objectName());
    EXPECT_TRUE(f.bold()) << qPrintable(c.widget->objectName());
    EXPECT_DOUBLE_EQ(f.pointSizeF(), c.points) << qPrintable(c.widget->objectName());
  }
}

TEST(MainWindowTest, TabOrderFollowsTheTabIndexes) {
  MainWindow form;
  // Focus changes and Tab key events need the window shown and exposed.
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.ListView1()->setFocus();
  QStringList seen{QApplication::focusWidget()->objectName()};
  // Nine Tab presses from ListView1 pass through the eight other stops once each and land back on
  // ListView1, giving ten names. The wrap shows that no other control sits in the focus chain.
  for (int i = 0; i < 9; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen << QApplication::focusWidget()->objectName();
  }
  // The option group takes one stop: the selected option (Option1 at design time).
  EXPECT_EQ(seen,
            (QStringList{"ListView1", "PushButton1", "PushButton5", "PushButton7", "PushButton8",
                         "PushButton3", "Option1", "Text3", "PushButton4", "ListView1"}));
}

TEST(MainWindowTest, OptionsFormOneGroupThatCanShowNeitherSelected) {
  MainWindow form;
  // The spies count the form's option signals. The test expects them only when an option changes
  // to selected, whether through AssignOption or through a user's click.
  QSignalSpy clicked1(&form, &MainWindow::option1Clicked);
  QSignalSpy clicked2(&form, &MainWindow::option2Clicked);
  EXPECT_TRUE(form.Option1()->isChecked()) << "design-time choice";

  // Assigning false to the selected option leaves neither option checked, a state the test
  // requires the form to allow.
  form.AssignOption(form.Option1(), false);
  EXPECT_FALSE(form.Option1()->isChecked());
  EXPECT_FALSE(form.Option2()->isChecked());
  form.AssignOption(form.Option2(), true);
  EXPECT_TRUE(form.Option2()->isChecked());
  form.AssignOption(form.Option2(), true);  // already selected: no second click
  form.AssignOption(form.Option1(), true);
  EXPECT_TRUE(form.Option1()->isChecked());
  EXPECT_FALSE(form.Option2()->isChecked()) << "selecting one clears the other";
  // One emission each: Option2's first true assignment and Option1's true assignment. The false
  // assignment and the repeated true assignment emit nothing.
  EXPECT_EQ(clicked1.count(), 1);
  EXPECT_EQ(clicked2.count(), 1);

  // A user's click on the other option moves the choice too.
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // A real click at (8, 8) inside Option2 moves the choice and emits the same signal, so clicked2
  // rises to two.
  QTest::mouseClick(form.Option2(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
  EXPECT_TRUE(form.Option2()->isChecked());
  EXPECT_FALSE(form.Option1()->isChecked());
  EXPECT_EQ(clicked2.count(), 2);
}

TEST(MainWindowTest, PointerShapes) {
  MainWindow form;
  struct Case {
    int shape;
    Qt::CursorShape cursor;
  };
  // 11 gives WaitCursor, while 99 and 1 both give ArrowCursor when no custom pointer is set.
  // MousePointer still returns the number stored, even when that number maps to the default arrow.
  for (const Case& c :
       {Case{11, Qt::WaitCursor}, Case{99, Qt::ArrowCursor}, Case{1, Qt::ArrowCursor}}) {
    form.SetMousePointer(c.shape);
    EXPECT_EQ(form.MousePointer(), c.shape);
    EXPECT_EQ(form.cursor().shape(), c.cursor) << c.shape;
  }
  form.SetMousePointer(0);
  EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
  // Once a custom pointer is set, 99 shows it. So 99 stands for whatever custom pointer the form
  // holds, and falls back to the arrow when there is none.
  form.SetCustomPointer(QCursor(Qt::PointingHandCursor));
  form.SetMousePointer(99);
  EXPECT_EQ(form.cursor().shape(), Qt::PointingHandCursor);
}

TEST(MainWindowTest, ClosingRunsTheCloseAction) {
  MainWindow form;
  int closes = 0;
  // The action captures closes by reference. Closing a shown window once must run it exactly once.
  form.SetCloseAction([&] { ++closes; });
  form.show();
  form.close();
  EXPECT_EQ(closes, 1);
}

TEST(ProgressBarTest, ShowsTheLastValuesAndRefreshesAtMostEveryFewTensOfMs) {
  CaptionedProgressBar bar;
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  // Waiting a little longer than one repaint interval lets any pending first paint happen before
  // the counter is installed, so only paints caused by the loop are counted.
  QTest::qWait(CaptionedProgressBar::kRepaintIntervalMs + 5);

  struct PaintCounter : QObject {
    int paints = 0;
    // Only Paint events are counted, and returning false lets each paint still reach the bar.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  bar.installEventFilter(&counter);
  // Positions step by 1/30 of a percent, and i = 3000 gives exactly 100. With processEvents after
  // each of the 3000 updates, one repaint per update would far exceed the limit of 300 checked
  // below.
  for (int i = 1; i <= 3000; ++i) {
    bar.SetPosition(i / 3000.0 * 100);
    bar.SetCaption(QStringLiteral("Processing: %p%m-%1.txt").arg(i));
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(bar.Position(), 100);
  // The test expects value() and the shown text to reflect the last update only after this wait,
  // while Position() already reads 100 straight after the loop.
  QTest::qWait(CaptionedProgressBar::kRepaintIntervalMs * 2);
  EXPECT_EQ(bar.value(), 100);
  // %p and %m are QProgressBar format placeholders. The caption must show them as typed rather
  // than expanded.
  EXPECT_EQ(bar.text(), "Processing: %p%m-3000.txt") << "the caption is taken literally";
  EXPECT_EQ(bar.accessibleDescription(), bar.text());
  EXPECT_LT(counter.paints, 300) << "not one paint per value";
  EXPECT_GE(counter.paints, 1);
}

}  // namespace
}  // namespace tailsweep

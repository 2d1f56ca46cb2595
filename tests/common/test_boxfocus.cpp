// The entry behaviour a form's boxes share: Enter moves on, entering
// selects the text, leaving trims it and runs the form's check, and a
// message over the form is no leaving.
#include "common/ui/boxfocus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace korvel;

namespace {

// A shown, active form of two boxes; the first's check notes its text.
struct TwoBoxes {
    QWidget form;
    QLineEdit *first = new QLineEdit(&form);
    QLineEdit *second = new QLineEdit(&form);
    QStringList checked;

    explicit TwoBoxes(EntryBlanks blanks)
    {
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(first);
        layout->addWidget(second);
        watchEntryBox(first, [this] { checked << first->text(); }, blanks);
        watchEntryBox(second);
        form.show();
        QApplication::setActiveWindow(&form);
        first->setFocus();
    }
};

} // namespace

TEST(EntryBoxTest, EnterMovesOnAndLeavingTrimsAndRunsTheCheckOnce)
{
    TwoBoxes f(EntryBlanks::Trim);
    QLineEdit *first = f.first;
    QLineEdit *second = f.second;
    QStringList &checked = f.checked;

    first->setText(QStringLiteral("  国庆 "));
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(first->text(), QStringLiteral("国庆"));
    EXPECT_EQ(checked, QStringList{QStringLiteral("国庆")});

    // A message box over the form takes the focus: no leaving, no check.
    second->setText(QStringLiteral("2003-10-01"));
    first->setFocus();
    checked.clear();
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(first, &away);
    EXPECT_TRUE(checked.isEmpty());

    // Entering a box selects its whole text; the focus coming back from a
    // message leaves the text as the user had it.
    second->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(second->selectedText(), QStringLiteral("2003-10-01"));
    second->setCursorPosition(4);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(second, &back);
    QCoreApplication::processEvents();
    EXPECT_FALSE(second->hasSelectedText());
    EXPECT_EQ(second->cursorPosition(), 4);
}

TEST(EntryBoxTest, KeepLeavesTheBlanksForTheFormsCheck)
{
    TwoBoxes f(EntryBlanks::Keep);
    f.first->setText(QStringLiteral(" 备注 "));
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_TRUE(f.second->hasFocus());
    EXPECT_EQ(f.checked, QStringList{QStringLiteral(" 备注 ")});
}

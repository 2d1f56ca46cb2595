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

TEST(EntryBoxTest, EnterMovesOnAndLeavingTrimsAndRunsTheCheckOnce)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *first = new QLineEdit(&form);
    auto *second = new QLineEdit(&form);
    layout->addWidget(first);
    layout->addWidget(second);
    QStringList checked;
    watchEntryBox(first, [&] { checked << first->text(); });
    watchEntryBox(second);
    form.show();
    QApplication::setActiveWindow(&form);
    first->setFocus();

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

    // Entering a box selects its whole text.
    second->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(second->selectedText(), QStringLiteral("2003-10-01"));
}

// Text boxes refuse control characters and typing past their limit from
// the user, and keep whatever the program puts into them.
#include "common/textcheck.h"
#include "common/ui/textguard.h"
#include "support/fakeui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace korvel;
using korvel::test::fakeUi;

namespace {

void paste(QLineEdit *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(box, QKeySequence::Paste);
    QCoreApplication::processEvents(); // the refusal is told after the key
}

} // namespace

TEST(TextCheckTest, ControlCharactersOtherThanTabCrLfAreRefused)
{
    for (char16_t c : {u'\0', u'\x1d', u'\x1e', u'\x1f', u'\x07', u'\x7f', u'\x85'})
        EXPECT_TRUE(hasControlCharacters(QStringLiteral("红楼") + QChar(c) + QStringLiteral("梦"))) << int(c);
    EXPECT_FALSE(hasControlCharacters(QStringLiteral("第一行\r\n第二行\t完 　")));
}

TEST(TextGuardTest, TypingStopsAtTheLimitButTheProgramsTextStaysWhole)
{
    QLineEdit box;
    setTypingLimit(&box, 5);
    EXPECT_EQ(typingLimit(&box), 5);
    box.show();
    QTest::keyClicks(&box, QStringLiteral("abcdefg"));
    EXPECT_EQ(box.text(), QStringLiteral("abcde"));
    paste(&box, QStringLiteral("xyz"));
    EXPECT_EQ(box.text(), QStringLiteral("abcde"));
    box.selectAll();
    paste(&box, QStringLiteral("1234567"));
    EXPECT_EQ(box.text(), QStringLiteral("12345"));

    // A hyphenated ISBN-13 handed over by another form.
    box.setText(QStringLiteral("978-7-302-02368-5"));
    EXPECT_EQ(box.text(), QStringLiteral("978-7-302-02368-5"));
    box.end(false);
    QTest::keyClick(&box, Qt::Key_0);
    EXPECT_EQ(box.text(), QStringLiteral("978-7-302-02368-5"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_9);
    EXPECT_EQ(box.text(), QStringLiteral("978-7-302-02368-"));
    // Such a box is still left and confirmed as usual.
    QSignalSpy returned(&box, &QLineEdit::returnPressed);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(returned.count(), 1);
    EXPECT_TRUE(fakeUi().messages.empty());
}

TEST(TextGuardTest, PastedControlCharactersAreRefusedWithAMessage)
{
    installTextGuard(*qApp);
    QWidget form;
    auto *box = new QLineEdit(&form);
    auto *combo = new QComboBox(&form);
    combo->setEditable(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (QLineEdit *b : {box, combo->lineEdit()}) {
        fakeUi().reset();
        b->setText(QStringLiteral("红楼梦"));
        b->end(false);
        for (const QString &bad : {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("\x1e"),
                                   QStringLiteral("x\x1fy")}) {
            paste(b, bad);
            EXPECT_EQ(b->text(), QStringLiteral("红楼梦"));
        }
        EXPECT_EQ(fakeUi().texts(), QStringList(3, refusedInputMessage()));
        paste(b, QStringLiteral("\t新证"));
        EXPECT_EQ(b->text(), QStringLiteral("红楼梦\t新证"));
        // What the program puts in is left to the save's check.
        b->setText(QStringLiteral("红") + QChar(0x1e));
        EXPECT_EQ(b->text().size(), 2);
    }

    // 粘贴 of the box's own menu (asked through the seam) is the user's too.
    fakeUi().reset();
    box->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("a\x1d"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(box, &menuEvent);
    ASSERT_EQ(fakeUi().menus.size(), 1u);
    const QStringList items = fakeUi().menus.front();
    int pasteItem = 0;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).contains(QStringLiteral("粘贴")) || items.at(i).contains(QStringLiteral("Paste")))
            pasteItem = i + 1;
    ASSERT_GT(pasteItem, 0) << items.join(QLatin1Char('|')).toStdString();
    fakeUi().menuAnswers = {pasteItem};
    QApplication::sendEvent(box, &menuEvent);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(fakeUi().lastText(), refusedInputMessage());
}

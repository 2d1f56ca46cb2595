// The real message box of the seam (not the fake): questions that name their
// keys answer to them.
#include "common/ui/widgetsui.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvel;

namespace {

// Asks through WidgetsUi and, once the box is up, presses key in it.
// Records the box's button texts in *texts.
MsgResult askAndPress(const QString &text, MsgDefault defaultButton, int key, QStringList *texts)
{
    QTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (++ticks > 300) // never up: give up rather than hang
                timer.stop();
            return;
        }
        timer.stop();
        for (QAbstractButton *b : box->buttons())
            *texts << b->text();
        QTest::keyClick(box, Qt::Key(key));
        // A key the box does not take leaves it open; close it as Esc would.
        QTimer::singleShot(200, box, [box] {
            if (box->isVisible())
                box->done(-1);
        });
    });
    timer.start(10);
    WidgetsUi real;
    return real.message(nullptr, text, QStringLiteral("退出"), MsgButtons::YesNo, MsgIcon::Question, defaultButton);
}

} // namespace

TEST(WidgetsUiMessage, YesNoQuestionsAnswerToTheKeysTheyNameAndEscGivesTheDefault)
{
    const QString quit = QStringLiteral("确定要退出编目子系统吗？（Y/N）");
    const QString isbn = QStringLiteral("ISBN校验位错误\r\n是否使用该错误的ISBN号？(y/n)");
    const QString plain = QStringLiteral("是否添加新藏址'书库'？");
    struct Case {
        QString text;
        MsgDefault defaultButton;
        int key;
        MsgResult expected;
    };
    const Case cases[] = {
        {quit, MsgDefault::Second, Qt::Key_Y, MsgResult::Yes},
        {quit, MsgDefault::Second, Qt::Key_N, MsgResult::No},
        {quit, MsgDefault::Second, Qt::Key_Escape, MsgResult::No},
        {quit, MsgDefault::Second, Qt::Key_Return, MsgResult::No},
        {isbn, MsgDefault::First, Qt::Key_N, MsgResult::No},
        {isbn, MsgDefault::First, Qt::Key_Y, MsgResult::Yes},
        {isbn, MsgDefault::First, Qt::Key_Escape, MsgResult::Yes},
        {QStringLiteral("你确定要删除用户:'张三'吗？(Y/N)"), MsgDefault::Second, Qt::Key_Y, MsgResult::Yes},
        // A question that names no keys: Esc still cancels, whatever the default.
        {plain, MsgDefault::First, Qt::Key_Escape, MsgResult::No},
        {plain, MsgDefault::First, Qt::Key_Return, MsgResult::Yes},
    };
    for (const Case &c : cases) {
        QStringList texts;
        EXPECT_EQ(askAndPress(c.text, c.defaultButton, c.key, &texts), c.expected)
            << c.text.toStdString() << " key " << c.key;
        texts.sort();
        EXPECT_EQ(texts, (QStringList{QStringLiteral("否"), QStringLiteral("是")})) << c.text.toStdString();
    }
}

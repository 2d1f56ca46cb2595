// What every program's windows share, shown on the real forms: Enter on a
// focused button, child windows at their designed size, windows that stay
// above the main window, one password mask and the program's icon.
#include "admin/ui/frmuserlogin.h"
#include "admin/ui/systemzlfrm.h"
#include "admin/ui/xtszmainfrm.h"
#include "cataloguing/copycat/ui/bmccfrm.h"
#include "cataloguing/workstation/ui/bmloginfrm.h"
#include "cataloguing/workstation/ui/bmmainfrm.h"
#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "common/globals.h"
#include "common/settings.h"
#include "common/ui/aboutfrm.h"
#include "common/ui/editpassfrm.h"
#include "common/ui/fenleihelp.h"
#include "common/ui/frmodbc.h"
#include "common/ui/loginfrm.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <memory>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

int px(int twips) { return qRound(twips / 15.0); }

// Enter on whatever has the focus in w's window.
void enterOnFocus(QWidget *w)
{
    QWidget *focus = w->window()->focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, Qt::Key_Return);
}

} // namespace

class SharedBehaviourTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gOperatorName = QStringLiteral("李四");
        catforms::clear();
    }
    void TearDown() override
    {
        BMmangerfrm::setHooks({});
        catforms::clear();
        DbTest::TearDown();
    }
};

TEST_P(SharedBehaviourTest, EnterPressesTheFocusedButtonOnTheTitleAndSearchForms)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, classcode, zch, catatime) VALUES (1, '甲', 'A1', 1, '2003-05-07')"));
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, classcode, zch) VALUES (2, '乙', 'A1', 2), (4, '丙', 'A1', 4)"));
    exec(QStringLiteral("INSERT INTO sck (zskid, barcode, rollcode, price, bookplace, borrowstatus, bookstatus)"
                        " VALUES (4, 'A1', '', 12.5, '书库', 1, '库本'), (4, 'A2', '', 12.5, '书库', 1, '库本')"));
    int saves = 0;
    BMmangerfrm::setHooks({[&](BMmangerfrm &) { ++saves; }, {}, {}, {}});
    std::unique_ptr<BMmangerfrm> f(new BMmangerfrm);
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));

    // Enter on the last copy row goes on to 保存; Enter there saves.
    f->editTitle();
    QTableWidget *grid = f->Grid1();
    grid->setFocus();
    grid->setCurrentCell(grid->rowCount() - 1, 1);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(f->focusWidget()->objectName(), QStringLiteral("Command2_3"));
    enterOnFocus(f.get());
    EXPECT_EQ(saves, 1);

    // The Enter walk passes the book number on to 查缺; Enter there finds the gap.
    f->txtZSK(3)->setText(QStringLiteral("A1"));
    f->txtZSK(4)->setFocus();
    QTest::keyClick(f->txtZSK(4), Qt::Key_Return);
    ASSERT_EQ(f->focusWidget()->objectName(), QStringLiteral("cmdChaQue"));
    enterOnFocus(f.get());
    EXPECT_EQ(f->txtZSK(4)->text(), QStringLiteral("3"));

    // Nothing found in the search: 新书 has the focus, and Enter takes it.
    f->cancelEdit();
    for (const char *option : {"KorvelBmTaolu", "KorvelBmYuanCheng"})
        saveSetting(QStringLiteral("vuzoravo"), QStringLiteral("Setting"), QString::fromLatin1(option),
                    QStringLiteral("no"));
    QPointer<BmccFrm> search = new BmccFrm(f.get());
    search->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(search.data()));
    search->Option1(1)->setChecked(true);
    search->Text1()->setText(QStringLiteral("无此书"));
    search->Command1(0)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("没有查到符合条件的数据！"));
    ASSERT_EQ(search->focusWidget(), search->Command1(1));
    enterOnFocus(search.data());
    EXPECT_EQ(f->doStatus, QStringLiteral("N"));
    EXPECT_EQ(f->txtZSK(2)->text(), QStringLiteral("无此书"));
    delete search;

    // A disabled button takes no Enter; nor does a button Qt presses itself twice.
    int clicks = 0;
    QDialog dlg;
    auto *plain = new QPushButton(QStringLiteral("甲"), &dlg);
    auto *own = new QPushButton(QStringLiteral("乙"), &dlg);
    QObject::connect(plain, &QPushButton::clicked, [&] { clicks += 1; });
    QObject::connect(own, &QPushButton::clicked, [&] { clicks += 10; });
    plain->setAutoDefault(false);
    dlg.show();
    QTest::keyClick(own, Qt::Key_Return);     // an auto-default button: Qt's own press, once
    EXPECT_EQ(clicks, 10);
    QTest::keyClick(plain, Qt::Key_Enter);
    EXPECT_EQ(clicks, 11);
    plain->setEnabled(false);
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_EQ(clicks, 11);
}

TEST_P(SharedBehaviourTest, ChildWindowsKeepTheirSizeAndWindowsStayAboveTheMainWindow)
{
    XtszMainFrm admin;
    admin.setAttribute(Qt::WA_DeleteOnClose, false);
    admin.resize(1100, 760);
    admin.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&admin));
    SystemZLfrm *list = admin.showBasicData(QStringLiteral("馆藏地址"));
    ASSERT_TRUE(list);
    QCoreApplication::processEvents();
    auto *sub = qobject_cast<QMdiSubWindow *>(list->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_EQ(list->size(), QSize(px(11530), px(6570)));
    // The start-up picture stays maximised behind it.
    int maximised = 0;
    for (QMdiSubWindow *w : admin.mdiArea()->subWindowList())
        maximised += w->isMaximized() ? 1 : 0;
    EXPECT_EQ(maximised, 1);
    // A form designed maximised comes back to its designed size when restored.
    auto *browser = new QWidget;
    browser->resize(px(10530), px(6360));
    QMdiSubWindow *big = admin.mdiArea()->addSubWindow(browser);
    big->showMaximized();
    EXPECT_EQ(browser->size(), admin.mdiArea()->viewport()->size());
    big->showNormal();
    EXPECT_EQ(browser->size(), QSize(px(10530), px(6360)));
    delete big;

    // A form and a dialog opened without owner stay above the main window;
    // while the main window is hidden, nothing is given an owner.
    fenleihelp viewer;
    viewer.show();
    QDialog dialog;
    dialog.show();
    for (QWidget *w : {static_cast<QWidget *>(&viewer), static_cast<QWidget *>(&dialog)}) {
        ASSERT_TRUE(w->windowHandle());
        EXPECT_EQ(w->windowHandle()->transientParent(), admin.windowHandle()) << w->metaObject()->className();
    }
    admin.hide();
    QWidget alone;
    alone.show();
    EXPECT_EQ(alone.windowHandle()->transientParent(), nullptr);
}

TEST_P(SharedBehaviourTest, TheTitleFormOfAnOrderStaysAboveTheCataloguingWindow)
{
    registerTitleAndCopiesForm();
    BmMainFrm main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QPointer<QWidget> title = catforms::titleForm().openForOrder(0);
    ASSERT_TRUE(title);
    ASSERT_TRUE(title->windowHandle());
    EXPECT_EQ(title->windowHandle()->transientParent(), main.windowHandle());
    delete title;
}

TEST_P(SharedBehaviourTest, PasswordBoxesMaskAsDesignedAndEveryWindowHasTheProgramIcon)
{
    std::vector<std::unique_ptr<QWidget>> forms;
    forms.emplace_back(new LoginFrm(catDeskLoginProfile()));
    forms.emplace_back(new EditPassFrm);
    forms.emplace_back(new FrmODBC);
    forms.emplace_back(new FrmUserLogin);
    int boxes = 0;
    for (const auto &form : forms) {
        form->show();
        for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
            if (box->echoMode() != QLineEdit::Password)
                continue;
            ++boxes;
            box->setText(QStringLiteral("密码ab"));
            // The connection dialog's database password masks with "#", the rest with "*".
            const bool connection = box->objectName() == QLatin1String("txtPWD");
            EXPECT_EQ(box->displayText(), connection ? QStringLiteral("####") : QStringLiteral("****"))
                << form->objectName().toStdString() << "/" << box->objectName().toStdString();
        }
        form->hide();
    }
    EXPECT_GE(boxes, 7); // login 1, change password 3, connection 1, user list 2

    ASSERT_FALSE(QApplication::windowIcon().isNull());
    AboutFrm about;
    fenleihelp viewer;
    for (QWidget *w : {static_cast<QWidget *>(&about), static_cast<QWidget *>(&viewer), forms[0].get()})
        EXPECT_EQ(w->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey()) << w->objectName().toStdString();
}

KORVEL_DB_TESTS(SharedBehaviourTest);

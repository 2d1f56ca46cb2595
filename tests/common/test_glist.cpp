#include "common/database.h"
#include "common/ui/glistfrm.h"
#include "support/dbtest.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace korvel;
using korvel::test::DbTest;

class GListTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE loans (barcode VARCHAR(20), bookname VARCHAR(60), readercode VARCHAR(20))"));
        for (int i = 1; i <= 5; ++i)
            exec(QStringLiteral("INSERT INTO loans VALUES (?, ?, ?)"),
                 {QStringLiteral("B%1").arg(i), QStringLiteral("书%1").arg(i),
                  i <= 2 ? QStringLiteral("R'1") : QStringLiteral("R2")});
        form.resize(300, 200);
        box = new QLineEdit(&form);
        box->setText(QStringLiteral("typed"));
        auto *l = new QVBoxLayout(&form);
        l->addWidget(box);
        l->addStretch();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // A pick list over the statement, shown as its caller shows it.
    QPointer<gListfrm> open(const QString &sql, const QVariantList &values = {})
    {
        QPointer<gListfrm> list = new gListfrm;
        list->pTxt = box;
        list->tForm = &form;
        if (!list->loadData(sql, values)) {
            delete list;
            return nullptr;
        }
        list->show();
        return list;
    }

    static void hover(gListfrm *list, int y)
    {
        QWidget *vp = list->grid()->viewport();
        QMouseEvent move(QEvent::MouseMove, QPointF(5, y), vp->mapToGlobal(QPointF(5, y)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }

    static int rowHeight(gListfrm *list) { return list->grid()->verticalHeader()->defaultSectionSize(); }

    QWidget form;
    QLineEdit *box = nullptr;
};

TEST_P(GListTest, FiveRowsShowThreeWithScrollBarAndEnterWritesRowZero)
{
    QPointer<gListfrm> list = open(QStringLiteral("SELECT barcode, bookname FROM loans ORDER BY barcode"));
    ASSERT_TRUE(list);
    QTableView *grid = list->grid();
    EXPECT_EQ(grid->objectName(), QStringLiteral("Grid1"));
    EXPECT_EQ(list->height(), 3 * rowHeight(list) + 2 * grid->frameWidth());
    EXPECT_EQ(list->width(), box->width());
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(list->geometry().topLeft(), box->mapToGlobal(QPoint(0, box->height())));
    EXPECT_EQ(grid->currentIndex().row(), 0);

    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(box->text(), QStringLiteral("B1"));
    EXPECT_FALSE(list && list->isVisible());
}

TEST_P(GListTest, HoverFollowsTheScrolledRowsAndClampsToTheLast)
{
    QPointer<gListfrm> list = open(QStringLiteral("SELECT barcode, bookname FROM loans ORDER BY barcode"));
    ASSERT_TRUE(list);
    list->grid()->scrollToBottom();
    hover(list, 1);   // the first visible row is now the third
    EXPECT_EQ(list->grid()->currentIndex().row(), 2);
    hover(list, 10 * rowHeight(list));
    EXPECT_EQ(list->grid()->currentIndex().row(), 4);
    QTest::keyClick(list->grid(), Qt::Key_Space);
    EXPECT_EQ(box->text(), QStringLiteral("B5"));
}

TEST_P(GListTest, FewRowsBoundValuesEscAndFailures)
{
    // Two rows of a reader chosen by a bound value: two rows high, no scroll bar.
    QPointer<gListfrm> list = open(QStringLiteral("SELECT barcode, bookname FROM loans WHERE readercode = ? ORDER BY barcode"),
                                   {QStringLiteral("R'1")});
    ASSERT_TRUE(list);
    EXPECT_EQ(list->grid()->model()->rowCount(), 2);
    EXPECT_EQ(list->height(), 2 * rowHeight(list) + 2 * list->grid()->frameWidth());
    EXPECT_FALSE(list->grid()->verticalScrollBar()->isVisible());
    EXPECT_EQ(list->grid()->model()->index(1, 1).data().toString(), QStringLiteral("书2"));
    hover(list, 10 * rowHeight(list));
    EXPECT_EQ(list->grid()->currentIndex().row(), 1);
    QTest::keyClick(list->grid(), Qt::Key_Escape);
    EXPECT_EQ(box->text(), QStringLiteral("typed"));
    EXPECT_FALSE(list && list->isVisible());

    // No row: one empty row, whose choice empties the box.
    list = open(QStringLiteral("SELECT barcode, bookname FROM loans WHERE readercode = 'none'"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->grid()->model()->rowCount(), 1);
    EXPECT_EQ(list->height(), rowHeight(list) + 2 * list->grid()->frameWidth());
    QTest::keyClick(list->grid(), Qt::Key_Enter);
    EXPECT_EQ(box->text(), QString());

    // A failing statement shows no list and leaves the box alone.
    box->setText(QStringLiteral("kept"));
    gListfrm bad;
    bad.pTxt = box;
    EXPECT_FALSE(bad.loadData(QStringLiteral("SELECT nothing FROM nowhere")));
    EXPECT_FALSE(bad.errorText().isEmpty());
    EXPECT_EQ(box->text(), QStringLiteral("kept"));
}

TEST_P(GListTest, ClickChoosesAndTabClosesWithoutChoice)
{
    QPointer<gListfrm> list = open(QStringLiteral("SELECT barcode, bookname FROM loans ORDER BY barcode"));
    ASSERT_TRUE(list);
    QTest::keyClick(list->grid(), Qt::Key_Tab);
    EXPECT_FALSE(list && list->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("typed"));

    list = open(QStringLiteral("SELECT barcode, bookname FROM loans ORDER BY barcode"));
    ASSERT_TRUE(list);
    const QRect second = list->grid()->visualRect(list->grid()->model()->index(1, 1));
    QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(box->text(), QStringLiteral("B2"));
    EXPECT_FALSE(list && list->isVisible());
}

TEST_P(GListTest, OneAndTwoColumnStatementsShowTextAndHandBackTheValue)
{
    // What the list shows and what a choice of the second row writes back.
    struct Case {
        const char *sql;
        QString shown;
        QString written;
    };
    const Case cases[] = {
        {"SELECT bookname FROM loans ORDER BY barcode", QStringLiteral("书2"), QStringLiteral("书2")},
        {"SELECT barcode, bookname FROM loans ORDER BY barcode", QStringLiteral("书2"), QStringLiteral("B2")},
        {"SELECT barcode, bookname, readercode FROM loans ORDER BY barcode", QStringLiteral("书2"), QStringLiteral("B2")},
    };
    for (const Case &c : cases) {
        box->setText(QStringLiteral("typed"));
        QPointer<gListfrm> list = open(QString::fromUtf8(c.sql));
        ASSERT_TRUE(list) << c.sql;
        QTableView *grid = list->grid();
        const QModelIndex second = grid->model()->index(1, 1);
        // The shown text stands in the one visible column, across the list's width.
        EXPECT_FALSE(grid->isColumnHidden(1)) << c.sql;
        EXPECT_GT(grid->columnWidth(1), list->width() / 2) << c.sql;
        EXPECT_EQ(second.data().toString(), c.shown) << c.sql;
        EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(second).center())) << c.sql;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(second).center());
        EXPECT_EQ(box->text(), c.written) << c.sql;
    }
}

KORVEL_DB_TESTS(GListTest);

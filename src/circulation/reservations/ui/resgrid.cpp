#include "circulation/reservations/ui/resgrid.h"

#include "circulation/reservations/reservations.h"
#include "common/database.h"
#include "common/report/reportdata.h"
#include "common/globals.h"
#include "circulation/reservations/titlelookup.h"
#include "common/ui/gridformat.h"
#include "common/ui/listtools.h"
#include "common/ui/queryfrm.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace korvel::resgrid {

using gridformat::px;

GridLayout fullTitles(int titleWidth, int authorWidth)
{
    const QString tail = QStringLiteral("|^索书号|<正题名|ISBN|作者|版本|出版地|出版社|页数|丛书名|文献类型|语种");
    return {QStringLiteral("控制ID") + tail, QStringLiteral("^控制ID") + tail,
            {0, gridformat::kCallNumberTwips, titleWidth, gridformat::kIsbnTwips, authorWidth, 1000, 2000, 2000, 800, 2000,
             800, 800}};
}

GridLayout shortTitles()
{
    return {QStringLiteral("控制ID|^索书号|<正题名|ISBN"), QStringLiteral("^控制ID|^索书号|<正题名|ISBN"),
            {0, gridformat::kCallNumberTwips, 2250, gridformat::kIsbnTwips}};
}

GridLayout copies()
{
    const QString f = QStringLiteral("控制ID|<条形码|^藏址|^图书状态");
    return {f, f, {0, gridformat::kBarcodeTwips, 1400, 1000}};
}

QTableWidget *makeGrid(QWidget *parent, const QString &objectName)
{
    QTableWidget *g = makeListGrid(parent, 0, 0, false);
    g->setObjectName(objectName);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

namespace {

void shape(QTableWidget *grid, const QString &format, const QList<int> &widths, int rows)
{
    grid->clear();
    grid->setColumnCount(int(widths.size()));
    grid->setRowCount(rows);
    gridformat::applyFormat(grid, format);
    for (int c = 0; c < widths.size(); ++c) {
        grid->setColumnHidden(c, widths.at(c) == 0);
        if (widths.at(c) > 0)
            grid->setColumnWidth(c, px(widths.at(c)));
    }
}

} // namespace

void clearGrid(QTableWidget *grid, const GridLayout &layout)
{
    const QSignalBlocker block(grid);
    shape(grid, layout.emptyFormat, layout.widths, 1);
    selectRow(grid, 0);
}

void fillGrid(QTableWidget *grid, const GridLayout &layout, const QList<QStringList> &rows)
{
    const QSignalBlocker block(grid);
    shape(grid, layout.loadedFormat, layout.widths, 1);
    putRows(grid, rows, 1);
    selectRow(grid, 0);
}

void selectRow(QTableWidget *grid, int row)
{
    if (row < 0 || row >= grid->rowCount())
        return;
    const QSignalBlocker block(grid);
    selectWholeRow(grid, row);
}

qint64 idOf(const QTableWidget *grid, int row, int column)
{
    bool ok = false;
    const qint64 id = cellText(grid, row, column).trimmed().toLongLong(&ok);
    return ok && id > 0 ? id : 0;
}

void showError(const QString &text, QWidget *parent)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, QStringLiteral("操作提示"), parent);
}

QFont songti(double points)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    return f;
}

namespace {

class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

void selectOnFocus(QLineEdit *box)
{
    box->installEventFilter(new SelectAllOnFocus(box));
}

TitleSearch makeTitleSearch(QWidget *form, QueryTarget *host, const std::function<void(const QString &)> &search)
{
    TitleSearch t;
    t.label = new QLabel(QStringLiteral("输入正题名或索书号："), form);
    t.label->setObjectName(QStringLiteral("Label1_0"));
    t.label->setFont(songti(10.5));
    t.text = new QLineEdit(form);
    t.text->setObjectName(QStringLiteral("Text1"));
    t.text->setFont(songti(14.25));
    selectOnFocus(t.text);
    t.query = new QPushButton(QStringLiteral("查询( &F )"), form);
    t.query->setObjectName(QStringLiteral("cmdQuery"));
    QLineEdit *box = t.text;
    const auto run = [form, box, search] {
        if (box->text().isEmpty()) {
            msgBox(QStringLiteral("请输入检索条件！"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("操作提示"),
                   form);
            box->setFocus();
            return;
        }
        search(trimBlanks(box->text()));
    };
    onEnter(box, run);
    QObject::connect(t.query, &QPushButton::clicked, form, run);
    if (!host)
        return t;
    t.advanced = new QPushButton(QStringLiteral("综合查询( &A )"), form);
    t.advanced->setObjectName(QStringLiteral("cmdQueryAdvance"));
    QObject::connect(t.advanced, &QPushButton::clicked, form, [form, host] {
        QueryFrm query(form);
        query.passForm = host;
        query.LoadCombo(circulation::TitleLookup::queryFields(), circulation::TitleLookup::queryCaptions(),
                        circulation::TitleLookup::queryTypes());
        query.setWindowTitle(QStringLiteral("图书资料查询"));
        ui().execDialog(&query);
    });
    return t;
}

bool lookUpReaderName(QLineEdit *card, QLineEdit *name, QWidget *parent)
{
    if (card->text().isEmpty()) {
        card->setFocus();
        name->clear();
        return false;
    }
    QString found;
    bool exists = false;
    const QString error = readWith<circulation::Reservations>(
        [&](circulation::Reservations &r) { return r.readerName(trimBlanks(card->text()), &found, &exists); });
    if (error.isEmpty() && exists)
        name->setText(found);
    if (!error.isEmpty()) {
        showError(error, parent);
        return false;
    }
    return true;
}

bool readLandscapeReport(QWidget *parent,
                         const std::function<bool(circulation::Reservations &, ReportData *)> &fill,
                         ReportData *data)
{
    showError(QStringLiteral("请将打印机设置为【A4--横向(宽行)打印】\r\n设置正确后点击确定按钮！"), parent);
    WaitCursor busy;
    const QString error =
        readWith<circulation::Reservations>([&](circulation::Reservations &r) { return fill(r, data); });
    busy.release();
    if (!error.isEmpty()) {
        showError(QStringLiteral("出现异常错误！错误原因如下：\r\n") + error, parent);
        return false;
    }
    if (data->rowCount() == 0) {
        showError(QStringLiteral("没有符合条件的图书！"), parent);
        return false;
    }
    return true;
}

} // namespace korvel::resgrid

#include "recordfiles/ui/scklistfrm.h"
#include "common/titledetails.h"
#include "recordfiles/catalogueviews.h"
#include "recordfiles/ui/listgrid.h"
#include "recordfiles/ui/recsublib.h"
#include "common/database.h"
#include "common/ui/gridformat.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace korvel::recordfiles {

namespace {

using gridformat::px;

const QString kCaption = QStringLiteral("书目详细资料-书册信息");

} // namespace

SCKListFrm::SCKListFrm(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("SCKListFrm"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    setFont(font);
    resize(px(7695), px(4950));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(0, 0, px(7680), px(1800));
    const QStringList captions = {QStringLiteral("分类号  ："), QStringLiteral("ISBN  ："),   QStringLiteral("书名    ："),
                                  QStringLiteral("著者    ："),  QStringLiteral("出版者  ："), QStringLiteral("出版地："),
                                  QStringLiteral("出版日期："),  QStringLiteral("文献类型："), QStringLiteral("语种  ："),
                                  QStringLiteral("版本    ："),  QStringLiteral("开本    ："), QStringLiteral("页数  ："),
                                  QStringLiteral("册数    ：")};
    // Row, column and width of each value; 1 (ISBN) and 2 (书名) are wide.
    const int place[13][3] = {{0, 0, 1740}, {0, 1, 3660}, {1, 0, 3900}, {1, 2, 1260}, {2, 0, 1740},
                              {2, 1, 1260}, {2, 2, 1260}, {3, 0, 1740}, {3, 1, 1260}, {3, 2, 1260},
                              {4, 0, 1740}, {4, 1, 1260}, {4, 2, 1260}};
    const int captionLeft[] = {240, 3120, 5280};
    const int valueLeft[] = {1320, 3960, 6360};
    const int rowTop[] = {240, 540, 840, 1140, 1440};
    for (int i = 0; i < 13; ++i) {
        const int row = place[i][0], col = place[i][1];
        auto *caption = new QLabel(captions[i], frame);
        caption->setObjectName(QStringLiteral("Label1_%1").arg(i));
        caption->setGeometry(px(captionLeft[col]), px(rowTop[row]), px(1080), px(270));
        auto *value = new QLabel(frame);
        value->setObjectName(QStringLiteral("LabelZSK_%1").arg(i));
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        value->setGeometry(px(valueLeft[col]), px(rowTop[row]), px(place[i][2]), px(270));
        m_values << value;
    }

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setFixedHeight(px(gridformat::kHeaderTwips));

    auto *exit = new QPushButton(QStringLiteral("&X 退 出"), this);
    exit->setObjectName(QStringLiteral("CmdExit"));
    exit->setGeometry(px(6000), px(5040), px(1095), px(375)); // below the visible area
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    gridInit();
}

void SCKListFrm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SCKListFrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_grid->setGeometry(0, px(1800), width(), qMax(0, height() - px(1800)));
    gridFix();
}

void SCKListFrm::InfoLoad(qint64 zskid)
{
    if (zskid < 1)
        return;
    Connection conn;
    titledetails::Title info;
    bool found = false;
    QString error;
    const bool read = ConnectDatabase(conn) == 0 && titledetails::readTitle(conn, zskid, titledetails::CallNumber::ClassAndBookNumber, &info,
                                                                              &found, &error);
    conn.close();
    for (QLabel *l : std::as_const(m_values))
        l->clear();
    if (!read || !found) {
        setWindowTitle(kCaption + QStringLiteral("-->(空)"));
        gridInit();
        m_values[12]->clear();
        return;
    }
    setWindowTitle(kCaption + QStringLiteral("-->") + info.bookname);
    for (int i = 0; i < 12; ++i)
        m_values[i]->setText(info.labels.value(i));
    m_values[12]->setText(info.bookcount);
    CopyLoad(zskid);
}

void SCKListFrm::CopyLoad(qint64 zskid)
{
    Connection conn;
    QList<titledetails::Copy> copies;
    QString error;
    if (ConnectDatabase(conn) != 0 || !titledetails::readCopies(conn, zskid, titledetails::DueDates::AnyCopy, &copies, &error))
        return; // the title's data stays shown
    conn.close();
    if (copies.isEmpty()) {
        gridInit();
        return;
    }
    m_grid->clearContents();
    m_grid->setRowCount(int(copies.size()));
    for (int r = 0; r < copies.size(); ++r) {
        const titledetails::Copy &c = copies[r];
        const QString cells[] = {c.barcode, c.rollcode, c.bookplace, c.price, c.bookstatus, c.borrowable, c.dueDate};
        for (int col = 0; col < 7; ++col)
            m_grid->setItem(r, col, new QTableWidgetItem(cells[col]));
    }
    centreCells(m_grid);
    m_values[12]->setText(QString::number(copies.size()));
    gridFix();
    m_grid->setCurrentCell(0, 0);
    m_grid->selectRow(0);
}

void SCKListFrm::gridInit()
{
    m_grid->clear();
    m_grid->setColumnCount(7);
    m_grid->setHorizontalHeaderLabels(QStringLiteral("条形码|卷 次|藏 地|价 格|状 态|可借否|应还日期").split(u'|'));
    m_grid->setRowCount(1);
    centreCells(m_grid);
    m_values[12]->setText(QStringLiteral("0"));
    gridFix();
    m_grid->setCurrentCell(0, 0);
    m_grid->selectRow(0);
}

void SCKListFrm::gridFix()
{
    const int tw = gridformat::kTwipsPerPixel;
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize() * tw;
    const int fits = rowHeight > 0 ? (m_grid->height() * tw - 350) / rowHeight : 0;
    const int free = fits > m_grid->rowCount() ? m_grid->width() * tw - 3640 - 80 : m_grid->width() * tw - 3640 - 360;
    const int third = qMax(0, free / 3);
    const int widths[] = {third, 910, third, 910, 910, 910, third};
    for (int c = 0; c < 7; ++c)
        m_grid->setColumnWidth(c, px(widths[c]));
}

} // namespace korvel::recordfiles

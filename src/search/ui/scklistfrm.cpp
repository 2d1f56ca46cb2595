#include "search/ui/scklistfrm.h"
#include "common/database.h"
#include "common/ui/gridformat.h"
#include "common/ui/sublib.h"
#include "common/titledetails.h"

#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace korvel::search {

namespace {

using gridformat::px;

const QString kCaption = QStringLiteral("书目详细资料-书册信息");

} // namespace

SCKListFrm::SCKListFrm(QWidget *owner) : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("SCKListFrm"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    setFont(font);
    resize(px(9200), px(6400));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(px(120), px(60), px(8880), px(1860));
    const QStringList captions = {QStringLiteral("索书号  ："), QStringLiteral("ISBN  ："),   QStringLiteral("正题名    ："),
                                  QStringLiteral("著者    ："),  QStringLiteral("出版者  ："), QStringLiteral("出版地："),
                                  QStringLiteral("出版日期："),  QStringLiteral("文献类型："), QStringLiteral("语种  ："),
                                  QStringLiteral("版本    ："),  QStringLiteral("开本    ："), QStringLiteral("页数  ："),
                                  QStringLiteral("册数    ：")};
    // Row and column of each label; 1 (ISBN) and 2 (正题名) run across two columns.
    const int place[13][3] = {{0, 0, 1}, {0, 1, 2}, {1, 0, 2}, {1, 2, 1}, {2, 0, 1}, {2, 1, 1}, {2, 2, 1},
                              {3, 0, 1}, {3, 1, 1}, {3, 2, 1}, {4, 0, 1}, {4, 1, 1}, {4, 2, 1}};
    const int captionLeft[] = {240, 3120, 5280};
    const int valueLeft[] = {1320, 3960, 6360};
    const int rowTop[] = {240, 540, 840, 1140, 1440};
    for (int i = 0; i < 13; ++i) {
        const int row = place[i][0], col = place[i][1], span = place[i][2];
        auto *caption = new QLabel(captions[i], frame);
        caption->setObjectName(QStringLiteral("Label1_%1").arg(i));
        caption->setGeometry(px(captionLeft[col] - 120), px(rowTop[row] - 60), px(1080), px(270));
        auto *value = new QLabel(frame);
        value->setObjectName(QStringLiteral("LabelZSK_%1").arg(i));
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const int right = col + span >= 3 ? 8760 : captionLeft[col + span] - 60;
        value->setGeometry(px(valueLeft[col] - 120), px(rowTop[row] - 60), px(right - valueLeft[col]), px(270));
        m_values << value;
    }

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->horizontalHeader()->setFixedHeight(px(gridformat::kHeaderTwips));

    auto *exit = new QPushButton(QStringLiteral("&X 退 出"), this);
    exit->setObjectName(QStringLiteral("CmdExit"));
    exit->setDefault(true);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    ClearCopies();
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
    auto *exit = findChild<QPushButton *>(QStringLiteral("CmdExit"));
    const int h = exit->sizeHint().height();
    exit->setGeometry(width() - px(1500), height() - h - px(80), px(1300), h);
    m_grid->setGeometry(px(120), px(2000), width() - px(240), qMax(0, height() - h - px(2200)));
    gridFix();
}

void SCKListFrm::InfoLoad(qint64 zskid)
{
    if (zskid < 1)
        return;
    Connection conn;
    titledetails::Title details;
    bool found = false;
    QString error;
    const bool read = SubLib::OpenConnection(conn) == SubLib::kOpen
                      && titledetails::readTitle(conn, zskid, titledetails::CallNumber::WithMark, &details, &found,
                                                 &error);
    SubLib::CloseConnection(conn);
    for (QLabel *l : std::as_const(m_values))
        l->clear();
    if (!read || !found) {
        setWindowTitle(kCaption + QStringLiteral("-->(空)"));
        ClearCopies();
        return;
    }
    setWindowTitle(kCaption + QStringLiteral("-->") + details.bookname);
    for (int i = 0; i < 12; ++i)
        m_values[i]->setText(details.labels.value(i));
    m_values[12]->setText(details.bookcount);
    LoadCopies(zskid);
}

void SCKListFrm::LoadCopies(qint64 zskid)
{
    Connection conn;
    QList<titledetails::Copy> copies;
    QString error;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen
        || !titledetails::readCopies(conn, zskid, titledetails::DueDates::LiveCopies, &copies, &error)) {
        SubLib::CloseConnection(conn);
        ClearCopies();
        return;
    }
    SubLib::CloseConnection(conn);
    if (copies.isEmpty()) {
        ClearCopies();
        return;
    }
    m_grid->clearContents();
    m_grid->setRowCount(int(copies.size()));
    for (int r = 0; r < copies.size(); ++r) {
        const titledetails::Copy &c = copies[r];
        const QString cells[] = {c.barcode, c.rollcode, c.bookplace, c.price, c.bookstatus, c.borrowable, c.dueDate};
        for (int col = 0; col < 7; ++col) {
            auto *item = new QTableWidgetItem(cells[col]);
            item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, col, item);
        }
    }
    m_values[12]->setText(QString::number(copies.size()));
    gridFix();
    m_grid->setCurrentCell(0, 0);
    m_grid->selectRow(0);
}

void SCKListFrm::ClearCopies()
{
    m_grid->clear();
    m_grid->setColumnCount(7);
    m_grid->setHorizontalHeaderLabels(
        QStringLiteral("条形码|卷 次|藏 地|价 格|状 态|可借否|应还日期").split(QLatin1Char('|')));
    m_grid->setRowCount(1);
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
    const int free = fits > m_grid->rowCount() - 1 ? m_grid->width() * tw - 3640 - 80
                                                   : m_grid->width() * tw - 3640 - 360;
    const int third = qMax(0, free / 3);
    const int widths[] = {third, 910, third, 910, 910, 910, third};
    for (int c = 0; c < 7; ++c)
        m_grid->setColumnWidth(c, px(widths[c]));
}

} // namespace korvel::search

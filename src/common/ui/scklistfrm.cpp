#include "common/ui/scklistfrm.h"
#include "common/database.h"
#include "common/ui/gridformat.h"
#include "common/ui/listtools.h"

#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace korvel {

namespace {

using gridformat::px;

const QString kCaption = QStringLiteral("书目详细资料-书册信息");

// Where the fields stand, in twips from the window's corner.
const int kCaptionLeft[] = {240, 3120, 5280};
const int kValueLeft[] = {1320, 3960, 6360};
const int kRowTop[] = {240, 540, 840, 1140, 1440};

} // namespace

SCKListFrm::SCKListFrm(const TitleDetailsLook &look, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      m_look(look)
{
    setObjectName(QStringLiteral("SCKListFrm"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    setFont(font);
    resize(px(look.sizeTwips.width()), px(look.sizeTwips.height()));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    // The fields keep their places in the window whether or not the frame
    // is drawn with a margin.
    const QPoint origin = look.boxed ? QPoint(120, 60) : QPoint(0, 0);
    if (look.boxed) {
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        frame->setGeometry(px(origin.x()), px(origin.y()), px(look.valuesRight + 120), px(1860));
    } else {
        frame->setGeometry(0, 0, px(look.valuesRight + 60), px(1800));
    }
    const QStringList captions = {look.callNumberCaption,   QStringLiteral("ISBN  ："),   look.titleCaption,
                                  QStringLiteral("著者    ："),  QStringLiteral("出版者  ："), QStringLiteral("出版地："),
                                  QStringLiteral("出版日期："),  QStringLiteral("文献类型："), QStringLiteral("语种  ："),
                                  QStringLiteral("版本    ："),  QStringLiteral("开本    ："), QStringLiteral("页数  ："),
                                  QStringLiteral("册数    ：")};
    // Row, column and the columns spanned of each field; 1 (ISBN) and 2
    // (the title) run across two. A value reaches to 60 twips before the
    // next caption, the right-hand ones to valuesRight.
    const int place[13][3] = {{0, 0, 1}, {0, 1, 2}, {1, 0, 2}, {1, 2, 1}, {2, 0, 1}, {2, 1, 1}, {2, 2, 1},
                              {3, 0, 1}, {3, 1, 1}, {3, 2, 1}, {4, 0, 1}, {4, 1, 1}, {4, 2, 1}};
    for (int i = 0; i < 13; ++i) {
        const int row = place[i][0], col = place[i][1], span = place[i][2];
        auto *caption = new QLabel(captions[i], frame);
        caption->setObjectName(QStringLiteral("Label1_%1").arg(i));
        caption->setGeometry(px(kCaptionLeft[col] - origin.x()), px(kRowTop[row] - origin.y()), px(1080), px(270));
        auto *value = new QLabel(frame);
        value->setObjectName(QStringLiteral("LabelZSK_%1").arg(i));
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const int right = col + span >= 3 ? look.valuesRight : kCaptionLeft[col + span] - 60;
        value->setGeometry(px(kValueLeft[col] - origin.x()), px(kRowTop[row] - origin.y()),
                           px(right - kValueLeft[col]), px(270));
        m_values << value;
    }

    m_grid = makeListGrid(this, 1, 7, true);
    m_grid->verticalHeader()->setDefaultSectionSize(18);

    auto *exit = new QPushButton(QStringLiteral("&X 退 出"), this);
    exit->setObjectName(QStringLiteral("CmdExit"));
    exit->setDefault(true);
    if (!look.boxed)
        exit->setGeometry(px(6000), px(5040), px(1095), px(375)); // below the visible area
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    ClearCopies();
}

void SCKListFrm::showTitle(QPointer<SCKListFrm> *kept, const TitleDetailsLook &look, QWidget *owner, qint64 zskid)
{
    if (!*kept)
        *kept = new SCKListFrm(look, owner);
    SCKListFrm *w = *kept;
    w->InfoLoad(zskid);
    w->showNormal();
    w->raise();
    w->activateWindow();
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
    if (m_look.boxed) {
        auto *exit = findChild<QPushButton *>(QStringLiteral("CmdExit"));
        const int h = exit->sizeHint().height();
        exit->setGeometry(width() - px(1500), height() - h - px(80), px(1300), h);
        m_grid->setGeometry(px(120), px(2000), width() - px(240), qMax(0, height() - h - px(2200)));
    } else {
        m_grid->setGeometry(0, px(1800), width(), qMax(0, height() - px(1800)));
    }
    gridFix();
}

void SCKListFrm::InfoLoad(qint64 zskid)
{
    if (zskid < 1)
        return;
    Connection conn;
    titledetails::Title title;
    bool found = false;
    QString error;
    const bool read = m_look.open && m_look.open(conn)
                      && titledetails::readTitle(conn, zskid, m_look.callNumber, &title, &found, &error);
    for (QLabel *l : std::as_const(m_values))
        l->clear();
    if (!read || !found) {
        setWindowTitle(kCaption + QStringLiteral("-->(空)"));
        ClearCopies();
        return;
    }
    setWindowTitle(kCaption + QStringLiteral("-->") + title.bookname);
    for (int i = 0; i < 12; ++i)
        m_values[i]->setText(title.labels.value(i));
    m_values[12]->setText(title.bookcount);
    fillCopies(conn, zskid);
}

void SCKListFrm::LoadCopies(qint64 zskid)
{
    Connection conn;
    if (m_look.open && m_look.open(conn))
        fillCopies(conn, zskid);
    else
        ClearCopies();
}

void SCKListFrm::fillCopies(Connection &conn, qint64 zskid)
{
    QList<titledetails::Copy> copies;
    QString error;
    if (!titledetails::readCopies(conn, zskid, m_look.dueDates, &copies, &error)) {
        ClearCopies();
        return;
    }
    m_values[12]->setText(QString::number(copies.size()));
    if (copies.isEmpty()) {
        ClearCopies();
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
    gridFix();
    selectWholeRow(m_grid, 0);
}

void SCKListFrm::ClearCopies()
{
    m_grid->clearContents();
    m_grid->setRowCount(1);
    gridformat::applyFormat(m_grid, QStringLiteral("^条形码|^卷 次|^藏 地|^价 格|^状 态|^可借否|^应还日期"));
    gridFix();
    selectWholeRow(m_grid, 0);
}

void SCKListFrm::gridFix()
{
    const int tw = gridformat::kTwipsPerPixel;
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize() * tw;
    const int fits = rowHeight > 0 ? (m_grid->height() * tw - gridformat::kHeaderTwips) / rowHeight : 0;
    const int free = m_grid->width() * tw - 3640 - (fits > m_grid->rowCount() ? 80 : 360);
    const int third = qMax(0, free / 3);
    const int widths[] = {third, 910, third, 910, 910, 910, third};
    for (int c = 0; c < 7; ++c)
        m_grid->setColumnWidth(c, px(widths[c]));
}

} // namespace korvel

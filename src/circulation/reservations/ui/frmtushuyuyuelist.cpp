#include "circulation/reservations/ui/frmtushuyuyuelist.h"

#include "circulation/reservations/reservations.h"
#include "circulation/reservations/ui/readerpickfrm.h"
#include "circulation/reservations/ui/resgrid.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel {

using circulation::Reservations;
using gridformat::px;

namespace {

const QString kFormat = QStringLiteral("^控制ID|^索书号|<正题名|ISBN|条形码|预约时间|到期时间|是否到书");
const resgrid::GridLayout kLayout{kFormat, kFormat,
                                  {0, gridformat::kCallNumberTwips, 2250, gridformat::kIsbnTwips,
                                   gridformat::kBarcodeTwips, 1200, 1200, 800}};

} // namespace

FrmTuShuYuyueList::FrmTuShuYuyueList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTuShuYuyueList"));
    setWindowTitle(QStringLiteral("图书预约信息查看"));
    auto *cardLabel = new QLabel(QStringLiteral("输入读者证号："), this);
    cardLabel->setObjectName(QStringLiteral("Label1_2"));
    cardLabel->setFont(resgrid::songti(10.5));
    m_card = new QLineEdit(this);
    m_card->setObjectName(QStringLiteral("Text2_0"));
    m_card->setFont(resgrid::songti(10.5));
    m_card->setStyleSheet(QStringLiteral("color: blue;"));
    auto *nameLabel = new QLabel(QStringLiteral("读者姓名："), this);
    nameLabel->setObjectName(QStringLiteral("Label1_3"));
    nameLabel->setFont(resgrid::songti(10.5));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Text2_1"));
    m_name->setFont(resgrid::songti(10.5));
    m_name->setReadOnly(true);
    m_name->setStyleSheet(QStringLiteral("background: rgb(192, 192, 192); color: black;"));
    for (QLineEdit *box : {m_card, m_name}) {
        resgrid::selectOnFocus(box);
        box->installEventFilter(this);
    }
    auto *pick = new QPushButton(QStringLiteral("选读者(&S)"), this);
    pick->setObjectName(QStringLiteral("cmdDuZhe"));
    auto *view = new QPushButton(QStringLiteral("查看(&Y)"), this);
    view->setObjectName(QStringLiteral("cmdYuYue_0"));
    auto *quit = new QPushButton(QStringLiteral("退出(&Q)"), this);
    quit->setObjectName(QStringLiteral("cmdYuYue_1"));
    auto *frame = new QGroupBox(QStringLiteral("读者预约信息"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_grid = resgrid::makeGrid(frame, QStringLiteral("Grid1"));
    m_grid->setFixedSize(px(7455), px(3375));
    (new QVBoxLayout(frame))->addWidget(m_grid);

    auto *top = new QGridLayout;
    top->addWidget(cardLabel, 0, 0);
    top->addWidget(m_card, 0, 1);
    top->addWidget(nameLabel, 0, 2);
    top->addWidget(m_name, 0, 3);
    top->addWidget(pick, 0, 4);
    top->addWidget(view, 1, 1);
    top->addWidget(quit, 1, 2);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(frame);
    setFixedSize(px(7935), px(4785));

    connect(pick, &QPushButton::clicked, this, &FrmTuShuYuyueList::cmdDuZhe_Click);
    connect(view, &QPushButton::clicked, this, [this] { cmdYuYue_Click(0); });
    connect(quit, &QPushButton::clicked, this, [this] { cmdYuYue_Click(1); });
    clearReservationGrid();
}

void FrmTuShuYuyueList::clearReservationGrid()
{
    resgrid::clearGrid(m_grid, kLayout);
}

void FrmTuShuYuyueList::loadReservations(const QString &readerCode)
{
    WaitCursor busy;
    QList<QStringList> rows;
    const QString error =
        resgrid::readWith<Reservations>([&](Reservations &r) { return r.listReservations(readerCode, &rows); });
    busy.release();
    if (!error.isEmpty()) {
        resgrid::showError(error, this);
        return;
    }
    if (rows.isEmpty()) {
        clearReservationGrid();
        msgBox(QStringLiteral("该读者没有预约信息！"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("操作提示"),
               this);
        return;
    }
    resgrid::fillGrid(m_grid, kLayout, rows);
}

void FrmTuShuYuyueList::cmdYuYue_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    if (m_card->text().isEmpty()) {
        m_card->setFocus();
        return;
    }
    loadReservations(trimBlanks(m_card->text()));
}

void FrmTuShuYuyueList::cmdDuZhe_Click()
{
    m_card->clear();
    m_name->clear();
    QString code;
    QString name;
    {
        ReaderPickFrm picker(circulation::PickerMode::General, this);
        ui().execDialog(&picker);
        QCoreApplication::processEvents();
        code = picker.publicReaderCode();
        name = picker.publicReaderName();
    }
    clearReservationGrid();
    if (!code.isEmpty()) {
        m_card->setText(code);
        m_name->setText(name);
    }
}

void FrmTuShuYuyueList::Text2_Enter()
{
    if (resgrid::lookUpReaderName(m_card, m_name, this))
        cmdYuYue_Click(0);
}

bool FrmTuShuYuyueList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Text2_Enter();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && m_card->text().isEmpty())
        m_name->clear();
    return QWidget::eventFilter(watched, event);
}

} // namespace korvel

#include "circulation/reservations/ui/frmtushuyuyue.h"

#include "circulation/reservations/reservations.h"
#include "circulation/reservations/titlelookup.h"
#include "circulation/reservations/ui/readerpickfrm.h"
#include "circulation/reservations/ui/resgrid.h"
#include "common/ui/listtools.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/ctooltip.h"
#include "common/ui/gridformat.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel {

using circulation::PlaceOutcome;
using circulation::Reservations;
using circulation::TitleLayout;
using circulation::TitleLookup;
using gridformat::px;

namespace {

const QString kPrompt = QStringLiteral("操作提示");
QPointer<FrmTushuYuYue> s_instance;

QLabel *valueLabel(QWidget *parent, const char *name, double points)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(resgrid::songti(points));
    l->setStyleSheet(QStringLiteral("color: rgb(0, 128, 128);"));
    return l;
}

QLabel *caption(QWidget *parent, const QString &text, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(resgrid::songti(10.5));
    return l;
}

} // namespace

FrmTushuYuYue::FrmTushuYuYue(QWidget *parent)
    : QDialog(parent), m_tips(new cTooltip(this))
{
    s_instance = this;
    setObjectName(QStringLiteral("frmTushuYuYue"));
    setWindowTitle(QStringLiteral("读者预约图书管理"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *titles = new QGroupBox(QStringLiteral("总书库"), this);
    titles->setObjectName(QStringLiteral("Frame2"));
    m_titles = resgrid::makeGrid(titles, QStringLiteral("Grid1"));
    m_titles->setFixedSize(px(4815), px(4455));
    (new QVBoxLayout(titles))->addWidget(m_titles);
    auto *copies = new QGroupBox(QStringLiteral("书册库"), this);
    copies->setObjectName(QStringLiteral("Frame3"));
    m_copies = resgrid::makeGrid(copies, QStringLiteral("Grid2"));
    m_copies->setFixedSize(px(3735), px(2055));
    (new QVBoxLayout(copies))->addWidget(m_copies);
    auto *chosen = new QGroupBox(QStringLiteral("当前选择的图书信息"), this);
    chosen->setObjectName(QStringLiteral("Frame1"));
    m_bookName = valueLabel(chosen, "labBookName", 10.5);
    m_barCode = valueLabel(chosen, "labBarCode", 12);
    m_isbn = valueLabel(chosen, "labBookISBN", 12);
    auto *chosenGrid = new QGridLayout(chosen);
    chosenGrid->addWidget(caption(chosen, QStringLiteral("正题名："), "Label1_4"), 0, 0);
    chosenGrid->addWidget(m_bookName, 0, 1);
    chosenGrid->addWidget(caption(chosen, QStringLiteral("条形码："), "Label1_1"), 1, 0);
    chosenGrid->addWidget(m_barCode, 1, 1);
    chosenGrid->addWidget(caption(chosen, QStringLiteral("ISBN："), "Label1_5"), 2, 0);
    chosenGrid->addWidget(m_isbn, 2, 1);
    chosenGrid->setColumnStretch(1, 1);

    m_card = new QLineEdit(this);
    m_card->setObjectName(QStringLiteral("Text2_0"));
    m_card->setFont(resgrid::songti(10.5));
    m_card->setStyleSheet(QStringLiteral("color: blue;"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Text2_1"));
    m_name->setFont(resgrid::songti(10.5));
    m_name->setReadOnly(true);
    m_name->setStyleSheet(QStringLiteral("background: rgb(192, 192, 192); color: black;"));
    auto *pick = new QPushButton(QStringLiteral("选读者(&S)"), this);
    pick->setObjectName(QStringLiteral("cmdDuZhe"));
    const resgrid::TitleSearch search =
        resgrid::makeTitleSearch(this, nullptr, [this](const QString &text) { searchTitles(text); });
    m_text1 = search.text;
    m_reserve = new QPushButton(QStringLiteral("预约(&Y)"), this);
    m_reserve->setObjectName(QStringLiteral("cmdYuYue_0"));
    m_reserve->setEnabled(false);
    auto *quitButton = new QPushButton(QStringLiteral("退出(&Q)"), this);
    quitButton->setObjectName(QStringLiteral("cmdYuYue_1"));
    for (QPushButton *b : {pick, search.query, m_reserve, quitButton})
        b->setAutoDefault(false);
    for (QLineEdit *box : {m_card, m_name}) {
        resgrid::selectOnFocus(box);
        box->installEventFilter(this);
    }

    auto *reader = new QGridLayout;
    reader->addWidget(caption(this, QStringLiteral("输入读者证号："), "Label1_2"), 0, 0);
    reader->addWidget(m_card, 0, 1);
    reader->addWidget(pick, 0, 2);
    reader->addWidget(caption(this, QStringLiteral("读者姓名："), "Label1_3"), 1, 0);
    reader->addWidget(m_name, 1, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(copies);
    right->addWidget(chosen);
    right->addLayout(reader);
    auto *body = new QHBoxLayout;
    body->addWidget(titles);
    body->addLayout(right);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(search.label);
    bottom->addWidget(m_text1, 1);
    bottom->addWidget(search.query);
    bottom->addWidget(m_reserve);
    bottom->addWidget(quitButton);
    auto *all = new QVBoxLayout(this);
    all->addLayout(body);
    all->addLayout(bottom);
    setFixedSize(px(9345), px(5430));

    connect(pick, &QPushButton::clicked, this, &FrmTushuYuYue::cmdDuZhe_Click);
    connect(m_reserve, &QPushButton::clicked, this, &FrmTushuYuYue::placeReservation);
    connect(quitButton, &QPushButton::clicked, this, &FrmTushuYuYue::quit);
    connect(m_titles, &QTableWidget::cellClicked, this, &FrmTushuYuYue::Grid1_Click);
    connect(m_copies, &QTableWidget::cellClicked, this, &FrmTushuYuYue::Grid2_Click);
    m_titles->viewport()->installEventFilter(this);
    m_titles->installEventFilter(this);

    clearTitleGrid();
    clearCopyGrid();
    if (m_tips->Create(this)) {
        m_tips->setMaxTipWidth(480);
        m_tips->setDelayTime(2, 20000);
        m_tips->AddTool(m_titles);
        m_tips->setToolText(m_titles, QString());
    }
}

FrmTushuYuYue::~FrmTushuYuYue() = default;

FrmTushuYuYue *FrmTushuYuYue::instance()
{
    return s_instance;
}

QWidget *FrmTushuYuYue::open(QWidget *parent)
{
    if (s_instance) {
        if (s_instance->isVisible()) {
            s_instance->raise();
            s_instance->activateWindow();
            return nullptr;
        }
        delete s_instance.data();
    }
    return new FrmTushuYuYue(parent);
}

void FrmTushuYuYue::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_text1->setFocus();
}

void FrmTushuYuYue::clearTitleGrid()
{
    resgrid::clearGrid(m_titles, resgrid::shortTitles());
}

void FrmTushuYuYue::clearCopyGrid()
{
    resgrid::clearGrid(m_copies, resgrid::copies());
}

void FrmTushuYuYue::searchTitles(const QString &text)
{
    WaitCursor busy;
    QList<QStringList> rows;
    const QString error = resgrid::readWith<TitleLookup>(
        [&](TitleLookup &lookup) { return lookup.searchTitles(text, TitleLayout::Short, &rows); });
    if (!error.isEmpty()) {
        busy.release();
        m_reserve->setEnabled(false);
        resgrid::showError(error, this);
        return;
    }
    if (rows.isEmpty()) {
        clearTitleGrid();
        clearCopyGrid();
        m_isbn->clear();
        m_bookName->clear();
        m_barCode->clear();
        m_reserve->setEnabled(false);
        return;
    }
    resgrid::fillGrid(m_titles, resgrid::shortTitles(), rows);
    busy.release();
    Grid1_Click();
}

void FrmTushuYuYue::Grid1_Click()
{
    const int row = m_titles->currentRow();
    resgrid::selectRow(m_titles, row);
    if (cellText(m_titles, row, 0).isEmpty()) {
        clearCopyGrid();
        return;
    }
    if (const qint64 id = resgrid::idOf(m_titles, row)) {
        m_isbn->setText(cellText(m_titles, row, 3));
        m_bookName->setText(cellText(m_titles, row, 2));
        loadCopies(id);
    }
}

void FrmTushuYuYue::loadCopies(qint64 titleId)
{
    QList<QStringList> rows;
    const QString error =
        resgrid::readWith<TitleLookup>([&](TitleLookup &lookup) { return lookup.loadCopies(titleId, &rows); });
    if (!error.isEmpty()) {
        m_reserve->setEnabled(false);
        resgrid::showError(error, this);
        return;
    }
    if (rows.isEmpty()) {
        clearCopyGrid();
        m_barCode->clear();
        m_reserve->setEnabled(false);
        return;
    }
    resgrid::fillGrid(m_copies, resgrid::copies(), rows);
    Grid2_Click();
}

void FrmTushuYuYue::Grid2_Click()
{
    const int row = m_copies->currentRow();
    resgrid::selectRow(m_copies, row);
    if (!resgrid::idOf(m_copies, row))
        return;
    m_barCode->setText(cellText(m_copies, row, 1));
    m_reserve->setEnabled(true);
    m_card->setFocus();
}

QString FrmTushuYuYue::buildTitleTip(qint64 titleId, bool *ok)
{
    QString tip;
    const QString error = resgrid::readWith<Reservations>([&](Reservations &r) { return r.titleTip(titleId, &tip); });
    if (ok)
        *ok = error.isEmpty();
    if (!error.isEmpty())
        resgrid::showError(error, this);
    return tip;
}

void FrmTushuYuYue::cmdDuZhe_Click()
{
    m_card->clear();
    m_name->clear();
    ReaderPickFrm picker(circulation::PickerMode::General, this);
    ui().execDialog(&picker);
    QCoreApplication::processEvents();
    const QString code = picker.publicReaderCode();
    const QString name = picker.publicReaderName();
    if (!code.isEmpty()) {
        m_card->setText(code);
        m_name->setText(name);
    }
}

void FrmTushuYuYue::Text2_Enter()
{
    // A failed look-up keeps the name box and tells why; nothing is placed.
    if (resgrid::lookUpReaderName(m_card, m_name, this))
        placeReservation();
}

void FrmTushuYuYue::selectCard()
{
    m_card->setFocus();
    m_card->selectAll();
}

void FrmTushuYuYue::refuse(const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
    selectCard();
}

void FrmTushuYuYue::placeReservation()
{
    if (m_card->text().isEmpty()) {
        m_card->setFocus();
        return;
    }
    if (m_barCode->text().isEmpty())
        return;
    const QString card = trimBlanks(m_card->text());
    if (cellText(m_copies, m_copies->currentRow(), 1) != m_barCode->text()
        || cellText(m_titles, m_titles->currentRow(), 2) != m_bookName->text()) {
        msgBox(QStringLiteral("图书选择可能有问题，请检查后重新预约！"), MsgButtons::Ok, MsgIcon::Information, kPrompt,
               this);
        return;
    }
    if (msgBox(QStringLiteral("确实要预约【%1】吗？(y/n)").arg(m_bookName->text()), MsgButtons::YesNo,
               MsgIcon::Question, kPrompt, this)
        != MsgResult::Yes)
        return;
    const qint64 titleId = resgrid::idOf(m_titles, m_titles->currentRow());
    QStringList states;
    for (int row = 0; row < m_copies->rowCount(); ++row)
        states << cellText(m_copies, row, 3);
    QString error;
    PlaceOutcome outcome = PlaceOutcome::Failed;
    {
        Connection conn;
        if (!conn.open(gConnectionString)) {
            error = conn.errorText();
        } else {
            Reservations r(conn);
            outcome = r.checkReservation(card, titleId, states);
            if (outcome == PlaceOutcome::Placed) {
                outcome = r.placeReservation(card, titleId, SubLib::GetServerDate().date());
                // Refused by what another desk changed meanwhile: the checks
                // say why, as they would a moment later.
                if (outcome != PlaceOutcome::Placed && outcome != PlaceOutcome::Failed) {
                    const PlaceOutcome now = r.checkReservation(card, titleId, states);
                    if (now != PlaceOutcome::Placed)
                        outcome = now;
                }
            }
            if (outcome == PlaceOutcome::Failed)
                error = r.errorText();
        }
    }
    switch (outcome) {
    case PlaceOutcome::Placed:
        msgBox(QStringLiteral("图书预约成功！"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        m_card->clear();
        m_name->clear();
        m_card->setFocus();
        break;
    case PlaceOutcome::Failed:
        msgBox(QStringLiteral("图书预约失败！错误原因如下：\r\n") + error, MsgButtons::Ok, MsgIcon::Information,
               kPrompt, this);
        break;
    default:
        refuse(Reservations::refusalText(outcome));
        break;
    }
}

void FrmTushuYuYue::quit()
{
    clearTitleGrid();
    clearCopyGrid();
    m_text1->clear();
    m_card->clear();
    m_name->clear();
    m_isbn->clear();
    m_bookName->clear();
    m_barCode->clear();
    m_reserve->setEnabled(false);
    done(QDialog::Rejected);
}

void FrmTushuYuYue::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FrmTushuYuYue::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && (watched == m_card || watched == m_name)) {
            Text2_Enter();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && (watched == m_card || watched == m_name) && m_card->text().isEmpty())
        m_name->clear();
    if (watched == m_titles->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        if (const qint64 id = resgrid::idOf(m_titles, m_titles->currentRow())) {
            bool ok = false;
            const QString tip = buildTitleTip(id, &ok);
            // A failed look-up keeps the former tip.
            if (ok)
                m_tips->setToolText(m_titles, tip);
        }
    }
    if (watched == m_titles && event->type() == QEvent::FocusOut)
        m_tips->setToolText(m_titles, QString());
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel

#include "circulation/reservations/ui/readerpickfrm.h"

#include "circulation/reservations/ui/resgrid.h"
#include "common/ui/listtools.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QCloseEvent>
#include <optional>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel {

using circulation::PickerMode;
using circulation::ReaderPicker;
using gridformat::px;

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const resgrid::GridLayout kReaders{QStringLiteral("^读者姓名|^借书证号"), QStringLiteral("^读者姓名|^借书证号"),
                                   {1500, 2100}};

struct Box {
    const char *label;
    bool red;
};
// The details boxes Text2(0..16) with their labels.
const Box kBoxes[17] = {{"姓名：", true},     {"性别：", false},     {"出生年月：", false}, {"借书证号：", true},
                        {"读者类型：", false}, {"有效状态：", true},  {"办证日期：", false}, {"有效期限：", false},
                        {"可借册数：", false}, {"已借册数：", false}, {"预借册数：", false}, {"证件类型：", false},
                        {"证件号码：", true},  {"读者单位：", false}, {"家庭住址：", false}, {"Email：", true},
                        {"备注：", false}};
// The boxes line by line in the frame.
const QList<QList<int>> kLines = {{0, 1}, {2}, {3}, {4, 5}, {6, 7}, {8, 9, 10}, {11, 12}, {13}, {14}, {15}, {16}};

void setBoxText(QWidget *w, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        plain->setPlainText(text);
}

} // namespace

ReaderPickFrm::ReaderPickFrm(PickerMode mode, QWidget *parent)
    : QDialog(parent), m_mode(mode)
{
    const bool noCard = mode == PickerMode::NoCard;
    setObjectName(noCard ? QStringLiteral("frmWuZhengJieShu") : QStringLiteral("frmReaderSelect"));
    setWindowTitle(noCard ? QStringLiteral("借还图书-->无证借书") : QStringLiteral("选择读者"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *nameLabel = new QLabel(QStringLiteral("输入姓名："), this);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFont(resgrid::songti(14.25));
    resgrid::selectOnFocus(m_text1);
    m_text1->installEventFilter(this);
    m_find = new QPushButton(QStringLiteral("查询( &F )"), this);
    m_find->setObjectName(QStringLiteral("Command1"));
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("labNotExists"));
    m_notice->setStyleSheet(QStringLiteral("color: red; background: #c0c0c0;"));
    m_notice->hide();
    m_take = new QPushButton(QStringLiteral("选定此读者( &D )"), this);
    m_take->setObjectName(QStringLiteral("Command2_0"));
    m_take->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("取消退出( &Q )"), this);
    m_cancel->setObjectName(QStringLiteral("Command2_1"));
    for (QPushButton *b : {m_find, m_take, m_cancel})
        b->setAutoDefault(false);

    m_grid = resgrid::makeGrid(this, QStringLiteral("Grid1"));
    m_grid->setFixedSize(px(3975), px(5655));

    auto *frame = new QGroupBox(QStringLiteral("读者详细资料"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *picture = new QFrame(frame);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setFrameShape(QFrame::Box);
    picture->setFixedSize(px(1560), px(2070));
    m_image = new QLabel(picture);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setScaledContents(true);
    m_image->setGeometry(picture->contentsRect());
    auto *details = new QGridLayout;
    for (int line = 0; line < kLines.size(); ++line) {
        auto *row = new QHBoxLayout;
        for (int i : kLines.at(line)) {
            auto *label = new QLabel(QString::fromUtf8(kBoxes[i].label), frame);
            label->setFont(resgrid::songti(10.5));
            QWidget *box;
            if (i == 16) {
                auto *memo = new QPlainTextEdit(frame);
                memo->setReadOnly(true);
                memo->setMaximumHeight(px(900));
                box = memo;
            } else {
                auto *edit = new QLineEdit(frame);
                edit->setReadOnly(true);
                box = edit;
            }
            box->setObjectName(QStringLiteral("Text2_%1").arg(i));
            box->setFont(resgrid::songti(12));
            if (kBoxes[i].red)
                box->setStyleSheet(QStringLiteral("color: red;"));
            m_boxes[i] = box;
            row->addWidget(label);
            row->addWidget(box, 1);
        }
        details->addLayout(row, line, 0);
    }
    details->addWidget(picture, 0, 1, 5, 1, Qt::AlignTop | Qt::AlignRight);
    frame->setLayout(details);
    frame->setFixedWidth(px(6615));

    auto *top = new QHBoxLayout;
    top->addWidget(nameLabel);
    top->addWidget(m_text1, 1);
    top->addWidget(m_find);
    top->addWidget(m_notice);
    top->addWidget(m_take);
    top->addWidget(m_cancel);
    auto *body = new QHBoxLayout;
    body->addWidget(m_grid);
    body->addWidget(frame);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(body);
    setFixedSize(px(10845), px(6705));
    setTabOrder(m_text1, m_find);
    setTabOrder(m_find, m_grid);
    setTabOrder(m_grid, m_take);
    setTabOrder(m_take, m_cancel);

    connect(m_find, &QPushButton::clicked, this, &ReaderPickFrm::Command1_Click);
    connect(m_take, &QPushButton::clicked, this, &ReaderPickFrm::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &ReaderPickFrm::cancel);
    // A click on another row has entered it already: it is shown once.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row) {
        if (row != m_enteredRow)
            showCurrentRow();
        m_enteredRow = -1;
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this, &ReaderPickFrm::enterCell);

    loadReaderList(QString());
    m_text1->setFocus();
}

QString ReaderPickFrm::gridCell(int row, int column) const
{
    const QString text = cellText(m_grid, row, column);
    return m_mode == PickerMode::General ? trimBlanks(text) : text;
}

void ReaderPickFrm::clearReaderGrid()
{
    resgrid::clearGrid(m_grid, kReaders);
}

void ReaderPickFrm::loadReaderList(const QString &name)
{
    const bool noCard = m_mode == PickerMode::NoCard;
    std::optional<WaitCursor> busy;
    if (noCard) {
        busy.emplace();
        m_notice->hide();
    }
    QList<QStringList> rows;
    const QString error = resgrid::readWith<ReaderPicker>(
        [&](ReaderPicker &picker) { return picker.loadReaderList(name, &rows); }, m_mode);
    if (!error.isEmpty()) {
        busy.reset();
        m_take->setEnabled(false);
        resgrid::showError(error, this);
        return;
    }
    if (!rows.isEmpty()) {
        resgrid::fillGrid(m_grid, kReaders, rows);
        m_notice->hide();
        m_take->setEnabled(true);
        showCurrentRow();
    } else {
        clearReaderGrid();
        m_notice->setText(ReaderPicker::emptyNotice(m_mode, m_text1->text()));
        m_notice->adjustSize();
        m_notice->show();
        m_take->setEnabled(false);
        emptyDetails();
    }
}

void ReaderPickFrm::emptyDetails()
{
    for (QWidget *box : m_boxes)
        setBoxText(box, QString());
    setPhoto(QImage());
}

void ReaderPickFrm::setPhoto(const QImage &image)
{
    m_image->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void ReaderPickFrm::showReaderDetails(const QString &readerCode)
{
    Connection conn;
    if (!conn.open(gConnectionString)) {
        emptyDetails();
        resgrid::showError(conn.errorText(), this);
        return;
    }
    ReaderPicker picker(conn, m_mode);
    circulation::PickerDetails d;
    const ReaderPicker::Lookup found = picker.readerDetails(readerCode, &d);
    conn.close();
    if (found == ReaderPicker::Lookup::Failed) {
        emptyDetails();
        resgrid::showError(picker.errorText(), this);
        return;
    }
    if (found == ReaderPicker::Lookup::NotFound) {
        emptyDetails();
        m_take->setEnabled(false);
        msgBox(QStringLiteral("该读者不存在！(可能已经被删除)"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        return;
    }
    for (int i = 0; i < 17; ++i)
        setBoxText(m_boxes[i], d.boxes.at(i));
    QImage photo;
    if (!d.photo.isEmpty() && QFile::exists(d.photo)) {
        QImageReader reader(d.photo);
        photo = reader.read();
        if (photo.isNull()) {
            emptyDetails();
            resgrid::showError(reader.errorString(), this);
            return;
        }
    }
    setPhoto(photo);
    m_take->setEnabled(true);
}

void ReaderPickFrm::showCurrentRow()
{
    const int row = m_grid->currentRow();
    resgrid::selectRow(m_grid, row);
    const QString code = gridCell(row, 1);
    if (code.isEmpty())
        return;
    m_text1->setText(gridCell(row, 0));
    m_take->setEnabled(true);
    showReaderDetails(code);
    m_notice->hide();
}

void ReaderPickFrm::enterCell(int row, int column, int previousRow, int previousColumn)
{
    if (QTableWidgetItem *left = m_grid->item(previousRow, previousColumn))
        left->setData(Qt::BackgroundRole, QVariant());
    if (QTableWidgetItem *entered = m_grid->item(row, column))
        entered->setBackground(QColor(255, 0, 0));
    if (row < 0)
        return;
    m_text1->setText(gridCell(row, 0));
    if (!gridCell(row, 1).isEmpty())
        showCurrentRow();
    m_enteredRow = row;
}

void ReaderPickFrm::Command1_Click()
{
    loadReaderList(m_text1->text());
    m_grid->setFocus();
}

void ReaderPickFrm::confirm()
{
    const QString typed = trimBlanks(m_text1->text());
    const QString shown = qobject_cast<QLineEdit *>(m_boxes[3])->text();
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        if (gridCell(row, 0) == typed && gridCell(row, 1) == shown && !shown.isEmpty()) {
            m_code = gridCell(row, 1);
            m_name = m_mode == PickerMode::General ? gridCell(row, 0) : QString();
            done(QDialog::Accepted);
            return;
        }
    }
    m_code.clear();
    m_name.clear();
    m_take->setEnabled(false);
}

void ReaderPickFrm::cancel()
{
    m_code.clear();
    m_name.clear();
    done(QDialog::Rejected);
}

void ReaderPickFrm::closeEvent(QCloseEvent *event)
{
    m_code.clear();
    m_name.clear();
    QDialog::closeEvent(event);
}

void ReaderPickFrm::keyPressEvent(QKeyEvent *event)
{
    // No default and no cancel button: Enter and Esc mean nothing here.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ReaderPickFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_find->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel

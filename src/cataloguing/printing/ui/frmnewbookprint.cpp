#include "cataloguing/printing/ui/frmnewbookprint.h"
#include "cataloguing/printing/newbooks.h"
#include "cataloguing/workstation/catglobals.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ownername.h"
#include "common/ui/gridformat.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {

using gridformat::px;
const QString kPrompt = QStringLiteral("操作提示");

void tell(const QString &text, QWidget *parent)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, kPrompt, parent);
}

// An enabled barcode box has the window's background, a disabled one the
// button face.
void setBoxColour(QLineEdit *box, bool on)
{
    QPalette pal = QApplication::palette(box);
    if (!on)
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    box->setPalette(pal);
}

} // namespace

FrmNewBookPrint::FrmNewBookPrint(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewBookPrint"));
    setWindowTitle(QStringLiteral("新书通报"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(px(7485), px(3105));

    auto *dates = new QGroupBox(QStringLiteral("请指定时间段"), this);
    dates->setObjectName(QStringLiteral("Frame1"));
    auto *dl = new QHBoxLayout(dates);
    const QString today = SubLib::GetServerDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int i = 0; i < 2; ++i) {
        dl->addWidget(new QLabel(i == 0 ? QStringLiteral("从") : QStringLiteral("到"), dates));
        m_dates[i] = new QLineEdit(dates);
        m_dates[i]->setObjectName(QStringLiteral("textDate_%1").arg(i));
        m_dates[i]->setInputMask(QStringLiteral("9999-99-99; "));
        m_dates[i]->setText(i == 0 ? today : SubLib::GetServerDate().toString(QStringLiteral("yyyy-MM-dd")));
        m_dates[i]->installEventFilter(this);
        dl->addWidget(m_dates[i]);
    }

    auto *codes = new QGroupBox(QStringLiteral("同时指定条形码区间"), this);
    codes->setObjectName(QStringLiteral("Frame2"));
    auto *cl = new QHBoxLayout(codes);
    m_check = new QCheckBox(QStringLiteral("指定条码"), codes);
    m_check->setObjectName(QStringLiteral("Check1"));
    cl->addWidget(m_check);
    for (int i = 0; i < 2; ++i) {
        if (i == 1)
            cl->addWidget(new QLabel(QStringLiteral("到"), codes));
        m_barcodes[i] = new QLineEdit(codes);
        m_barcodes[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        m_barcodes[i]->setEnabled(false);
        setBoxColour(m_barcodes[i], false);
        m_barcodes[i]->installEventFilter(this);
        cl->addWidget(m_barcodes[i]);
    }
    connect(m_check, &QCheckBox::clicked, this, &FrmNewBookPrint::check1Clicked);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const QString captions[] = {QStringLiteral("打印( &P )"), QStringLiteral("退出( &Q )")};
    for (int i = 0; i < 2; ++i) {
        m_buttons[i] = new QPushButton(captions[i], this);
        m_buttons[i]->setObjectName(QStringLiteral("cmdClick_%1").arg(i));
        m_buttons[i]->setAutoDefault(false);
        buttons->addWidget(m_buttons[i]);
    }
    connect(m_buttons[0], &QPushButton::clicked, this, &FrmNewBookPrint::print);
    connect(m_buttons[1], &QPushButton::clicked, this, &QDialog::close);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(dates);
    lay->addWidget(codes);
    lay->addLayout(buttons);
}

bool FrmNewBookPrint::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmNewBookPrint::check1Clicked()
{
    const bool on = m_check->isChecked();
    for (QLineEdit *box : m_barcodes) {
        box->clear();
        box->setEnabled(on);
        setBoxColour(box, on);
    }
    if (on)
        m_barcodes[0]->setFocus();
}

QDate FrmNewBookPrint::takeDate(int index)
{
    QLineEdit *box = m_dates[index];
    const QStringList parts = box->text().split(QLatin1Char('-'));
    QDate date;
    bool numbers = parts.size() == 3;
    int values[3] = {};
    for (int i = 0; numbers && i < 3; ++i)
        values[i] = parts[i].trimmed().toInt(&numbers);
    if (numbers)
        date = QDate(values[0], values[1], values[2]);
    if (!date.isValid() || values[0] < 1) {
        tell(QStringLiteral("请输入正确的日期格式(例如:2003-01-01)"), this);
        box->setFocus();
        return {};
    }
    if (parts[0].trimmed().size() != 4) {
        tell(QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)"), this);
        box->setFocus();
        return {};
    }
    box->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
    return date;
}

void FrmNewBookPrint::print()
{
    NewBookBulletin::Criteria k;
    k.from = takeDate(0);
    if (!k.from.isValid())
        return;
    k.to = takeDate(1);
    if (!k.to.isValid())
        return;
    if (m_check->isChecked()) {
        const QString problem = NewBookBulletin::checkBarcodes(m_barcodes[0]->text(), m_barcodes[1]->text());
        if (!problem.isEmpty()) {
            tell(problem, this);
            m_barcodes[0]->setFocus();
            return;
        }
        k.byBarcode = true;
        k.firstBarcode = m_barcodes[0]->text().trimmed();
        k.lastBarcode = m_barcodes[1]->text().trimmed();
    }
    k.callNoByAuthor = gCallNoByAuthor == QLatin1String("yes");
    tell(QStringLiteral("请将打印机设置为【A4--纵向打印】\r\n设置正确后点击确定按钮！"), this);

    Connection conn;
    QString error;
    std::optional<QList<NewBookBulletin::Group>> groups;
    if (conn.open(gConnectionString))
        groups = NewBookBulletin::query(conn, k, &error);
    else
        error = conn.errorText();
    conn.close();
    if (!groups) {
        unexpectedError(error, this);
        return;
    }
    if (groups->isEmpty()) {
        tell(QStringLiteral("没有符合条件的图书！"), this);
        return;
    }
    m_report = showReportPreview(parentWidget(), NewBookBulletin::printNewBook(gOwnerName),
                                 NewBookBulletin::reportData(*groups));
    close();
}

} // namespace korvel

#include "cataloguing/holdings/ui/bmtj1frm.h"
#include "cataloguing/holdings/ui/listgrid.h"
#include "cataloguing/holdings/workload.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/sublib.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

BmTj1Frm::BmTj1Frm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BmTj1Frm"));
    setWindowTitle(QStringLiteral("编目统计"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *heading = new QLabel(QStringLiteral("编目工作量统计"), this);
    QFont headingFont(QStringLiteral("宋体"));
    headingFont.setPointSizeF(15.75);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);

    auto *dates = new QGroupBox(QStringLiteral("编目日期(统计区间)"), this);
    auto *datesLayout = new QHBoxLayout(dates);
    for (int i = 0; i < 2; ++i) {
        auto *box = new QLineEdit(dates);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        setTypingLimit(box, 10);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] {
            m_count->setEnabled(!m_dates[0]->text().isEmpty() && !m_dates[1]->text().isEmpty());
        });
        m_dates << box;
    }
    datesLayout->addWidget(m_dates[0]);
    datesLayout->addWidget(new QLabel(QStringLiteral("至"), dates));
    datesLayout->addWidget(m_dates[1]);

    auto *range = new QGroupBox(QStringLiteral("统计范围"), this);
    auto *rangeLayout = new QGridLayout(range);
    const QStringList optionTexts{QStringLiteral("按操作员统计"), QStringLiteral("全部操作员统计")};
    for (int i = 0; i < 2; ++i) {
        auto *o = new QRadioButton(optionTexts.at(i), range);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        connect(o, &QRadioButton::clicked, this, &BmTj1Frm::optionChanged);
        m_options << o;
    }
    m_options[0]->setChecked(true);
    m_operator = new QLineEdit(range);
    m_operator->setObjectName(QStringLiteral("Text2"));
    m_operator->setToolTip(QStringLiteral("编目人"));
    setTypingLimit(m_operator, 20);
    m_operator->installEventFilter(this);
    rangeLayout->addWidget(m_options[0], 0, 0);
    rangeLayout->addWidget(m_operator, 0, 1);
    rangeLayout->addWidget(m_options[1], 1, 0);

    auto *figures = new QGridLayout;
    const QStringList captions{QStringLiteral("编目图书种数："), QStringLiteral("编目图书册数："),
                               QStringLiteral("编目资金总额：")};
    const QString highlight = QStringLiteral("color: palette(highlight);");
    for (int i = 0; i < 3; ++i) {
        auto *caption = new QLabel(captions.at(i), this);
        caption->setStyleSheet(highlight);
        auto *value = new QLabel(QStringLiteral("0"), this);
        value->setObjectName(QStringLiteral("Count%1").arg(i + 1));
        value->setStyleSheet(QStringLiteral("color: red;"));
        figures->addWidget(caption, i, 0);
        figures->addWidget(value, i, 1);
        m_counts << value;
    }
    m_status = new QLabel(QStringLiteral("编目工作量统计"), this);
    m_status->setObjectName(QStringLiteral("SString"));
    m_status->setStyleSheet(highlight);

    m_count = new QPushButton(QStringLiteral("统 计(&T)"), this);
    m_count->setObjectName(QStringLiteral("CmdBmTj"));
    m_count->setEnabled(false);
    m_quit = new QPushButton(QStringLiteral("关 闭(&X)"), this);
    m_quit->setObjectName(QStringLiteral("CmdQuit"));
    connect(m_count, &QPushButton::clicked, this, &BmTj1Frm::startCount);
    connect(m_quit, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_count);
    buttons->addWidget(m_quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(dates);
    layout->addWidget(range);
    layout->addLayout(figures);
    layout->addLayout(buttons);

    const QString today = serverToday();
    m_dates[0]->setText(today);
    m_dates[1]->setText(today);
    m_operator->setText(gOperatorName);
    setFixedSize(sizeHint());
}

QString BmTj1Frm::serverToday() const
{
    return SubLib::GetServerDate().date().toString(kDateFormat);
}

void BmTj1Frm::optionChanged()
{
    const bool all = m_options[1]->isChecked();
    m_operator->setEnabled(!all);
    if (!all)
        m_operator->setFocus();
}

void BmTj1Frm::startCount()
{
    m_status->clear();
    if (CheckInput() != 0)
        return;
    CountWorkload();
    focusNextChild();
}

int BmTj1Frm::CheckInput()
{
    const QString title = QStringLiteral("操作提示");
    for (QLineEdit *box : std::as_const(m_dates)) {
        const QString text = box->text().trimmed();
        if (!Workload::parseDate(text)) {
            msgBox(QStringLiteral("请输入正确的日期格式(例如:2003-01-01)"), MsgButtons::Ok, MsgIcon::Information, title,
                   this);
            box->setFocus();
            return 1;
        }
        if (!Workload::hasFullYear(text)) {
            msgBox(QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)"), MsgButtons::Ok, MsgIcon::Information,
                   title, this);
            box->setFocus();
            return 1;
        }
    }
    for (QLineEdit *box : std::as_const(m_dates))
        box->setText(Workload::parseDate(box->text().trimmed())->toString(kDateFormat));
    if (m_options[0]->isChecked() && m_operator->text().isEmpty()) {
        msgBox(QStringLiteral("请输入操作员姓名"), MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("统计提示"), this);
        m_operator->setFocus();
        return 1;
    }
    return 0;
}

void BmTj1Frm::CountWorkload()
{
    const QDate from = *Workload::parseDate(m_dates[0]->text());
    const QDate to = *Workload::parseDate(m_dates[1]->text());
    std::optional<QString> who;
    if (m_options[0]->isChecked())
        who = m_operator->text();
    WaitCursor wait;
    for (QLabel *l : std::as_const(m_counts))
        l->setText(QStringLiteral("0"));
    m_status->setText(QStringLiteral("正在统计。。。"));
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    QString error;
    const std::optional<Workload::Figures> f = Workload::count(conn, from, to, who, &error);
    SubLib::CloseConnection(conn);
    if (!f) {
        // No figures rather than zeros that would pass for a result.
        for (QLabel *l : std::as_const(m_counts))
            l->clear();
        m_status->clear();
        unexpectedError(error, this);
        return;
    }
    m_counts[0]->setText(QStringLiteral("%1种").arg(f->titles));
    m_counts[1]->setText(QStringLiteral("%1册").arg(f->copies));
    m_counts[2]->setText(QStringLiteral("%1元").arg(f->money.toString()));
    m_status->setText(QStringLiteral("统计完毕"));
}

bool BmTj1Frm::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Down && m_dates.contains(box)) {
            if (box->text().isEmpty())
                box->setText(serverToday());
            box->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel

#include "recordfiles/ui/frmdaorujindu.h"
#include "recordfiles/recglobals.h"
#include "recordfiles/recordlist.h"
#include "cataloguing/editor/ui/frmmessage.h"
#include "common/database.h"
#include "common/ui/uiseam.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace korvel::recordfiles {

namespace {
constexpr int twips(int t) { return t / 15; }
const QString kTitle = QStringLiteral("操作提示");
const QString kTotal = QStringLiteral("要导入的机读记录总计：");
} // namespace

frmDaoRuJindu::frmDaoRuJindu(const RecordList &list, QWidget *parent) : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("frmDaoRuJindu"));
    setWindowTitle(QStringLiteral("进度提示"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twips(7980), twips(1905));
    labEndShu = new QLabel(kTotal, this);
    labEndShu->setObjectName(QStringLiteral("labEndShu"));
    labEndShu->setGeometry(twips(120), twips(120), twips(7000), twips(300));
    labTishi = new QLabel(this);
    labTishi->setObjectName(QStringLiteral("labTishi"));
    labTishi->setGeometry(0, twips(480), twips(7935), twips(855));
    QFont big(QStringLiteral("宋体"), 24);
    big.setBold(true);
    labTishi->setFont(big);
    labTishi->setStyleSheet(QStringLiteral("color: red;"));
    barJinduTishi = new QProgressBar(this);
    barJinduTishi->setObjectName(QStringLiteral("barJinduTishi"));
    barJinduTishi->setGeometry(0, twips(480), twips(7935), twips(855));
    barJinduTishi->setTextVisible(false);
    LabBi = new QLabel(this);
    LabBi->setObjectName(QStringLiteral("LabBi"));
    LabBi->setGeometry(twips(3720), twips(1320), twips(1400), twips(300));
    LabBi->setFont(QFont(QStringLiteral("宋体"), 12));
    LabBi->setStyleSheet(QStringLiteral("color: red;"));
    labJinDuShu = new QLabel(QStringLiteral("已经成功导入的机读记录："), this);
    labJinDuShu->setObjectName(QStringLiteral("labJinDuShu"));
    labJinDuShu->setGeometry(twips(120), twips(1560), twips(5000), twips(300));
    cmdStop = new QPushButton(QStringLiteral("&S 停止"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setGeometry(twips(5280), twips(1440), twips(975), twips(375));
    cmdQuit = new QPushButton(QStringLiteral("&Q 退出"), this);
    cmdQuit->setObjectName(QStringLiteral("cmdQuit"));
    cmdQuit->setGeometry(twips(6360), twips(1440), twips(975), twips(375));
    for (QPushButton *b : {cmdStop, cmdQuit})
        b->setAutoDefault(false);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->hide();
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop->setEnabled(false); });
    connect(cmdQuit, &QPushButton::clicked, this, &frmDaoRuJindu::quit);
}

void frmDaoRuJindu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &frmDaoRuJindu::RunImport);
    }
}

void frmDaoRuJindu::RunImport()
{
    if (m_running)
        return;
    m_running = true;
    bool ok = false;
    const int n = Text2->text().trimmed().toInt(&ok);
    labEndShu->setText(kTotal + Text2->text());
    setWindowTitle(QStringLiteral("套录库数据导入进度"));
    labJinDuShu->setText(QStringLiteral("正在准备导入................."));
    if (!ok || n < 1) {
        finish(0);
        return;
    }
    barJinduTishi->setRange(0, n);
    barJinduTishi->setValue(0);
    Connection conn;
    if (!conn.open(connectionText())) {
        msgBox(QStringLiteral("【") + conn.errorText() + QStringLiteral("】"), MsgButtons::Ok,
               MsgIcon::Information, QStringLiteral("系统操作提示"), this);
        finish(0);
        return;
    }
    ImportRun run(m_list, n, conn);
    while (!run.finished()) {
        if (!run.step())
            msgBox(QStringLiteral("当前marc数据地址目次区数据出现错误！"), MsgButtons::Ok, MsgIcon::Information,
                   kTitle, this);
        labJinDuShu->setText(QStringLiteral("已经成功处理的记录数：%1").arg(run.stored()));
        labJinDuShu->repaint();
        barJinduTishi->setValue(run.done());
        LabBi->setText(run.percent());
        LabBi->repaint();
        QCoreApplication::processEvents();
        if (!cmdStop->isEnabled() || m_closing)
            break;
    }
    run.finish();
    conn.close();
    finish(run.stored());
    if (!run.failures().isEmpty()) {
        FrmMessage report(this, FrmMessage::Variant::RecDesk);
        report.setReport(run.failureReport());
        ui().execDialog(&report);
    }
}

void frmDaoRuJindu::finish(int stored)
{
    barJinduTishi->hide();
    LabBi->hide();
    labJinDuShu->setText(QStringLiteral("处理完毕！"));
    labTishi->setText(QStringLiteral("本次成功处理的记录数：%1").arg(stored));
    m_running = false;
}

void frmDaoRuJindu::quit()
{
    if (m_running) {
        msgBox(QStringLiteral("请先停止导入！"), MsgButtons::Ok, MsgIcon::Information, kTitle, this);
        return;
    }
    m_closing = true;
    accept();
}

void frmDaoRuJindu::reject()
{
    quit();
}

void frmDaoRuJindu::closeEvent(QCloseEvent *event)
{
    if (m_running && !m_closing) {
        event->ignore();
        quit();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace korvel::recordfiles

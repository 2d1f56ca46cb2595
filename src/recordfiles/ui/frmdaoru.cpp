#include "recordfiles/ui/frmdaoru.h"
#include "recordfiles/recglobals.h"
#include "recordfiles/ui/frmdaorujindu.h"
#include "cataloguing/editor/recordchecks.h"
#include "cataloguing/editor/ui/frmmessage.h"
#include "cataloguing/editor/ui/marceditor.h"
#include "common/marc/iso2709.h"
#include "common/marc/marcfilereader.h"
#include "common/marc/marctext.h"
#include "common/ui/uiseam.h"
#include "marcview/ui/frmmarckapian.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace korvel::recordfiles {

namespace {
constexpr int twips(int t) { return t / 15; }
const QString kTitle = QStringLiteral("操作提示");
const QString kDone = QStringLiteral("预读结束");
const QColor kCurrent(255, 0, 0);
const QColor kListBack(0xFF, 0xFF, 0xC0); // &H00C0FFFF
const QString kNote = QStringLiteral("\r\n(注:你可以修改预读出的记录,然后可以点击保存按扭,保存到新文件中)");

QLineEdit *counter(QWidget *parent, const QString &name, int top)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setStyleSheet(QStringLiteral("color: red; background-color: #C0C0FF;"));
    box->setGeometry(twips(1080), twips(top), twips(1000), twips(300));
    return box;
}
} // namespace

frmDaoru::frmDaoru(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDaoru"));
    setWindowTitle(QStringLiteral("套录库数据导入"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips(11910), twips(8010));

    auto *picTiMing = new QFrame(this);
    picTiMing->setObjectName(QStringLiteral("picTiMing"));
    picTiMing->setGeometry(twips(120), twips(120), twips(2295), twips(5295));
    Grid2 = new QTableWidget(0, 3, picTiMing);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Grid2->setGeometry(picTiMing->contentsRect());
    Grid2->horizontalHeader()->hide();
    Grid2->verticalHeader()->hide();
    Grid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid2->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid2->setStyleSheet(QStringLiteral("QTableWidget { background-color: #FFFFC0; }"));

    labJinDu = new QLabel(kDone, this);
    labJinDu->setObjectName(QStringLiteral("labJinDu"));
    labJinDu->setStyleSheet(QStringLiteral("color: red;"));
    labJinDu->setGeometry(twips(120), twips(5640), twips(1200), twips(250));
    cmdJieShu = new QPushButton(QStringLiteral("结束预读"), this);
    cmdJieShu->setObjectName(QStringLiteral("cmdJieShu"));
    cmdJieShu->setGeometry(twips(1320), twips(5520), twips(975), twips(375));
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twips(120), twips(5880), twips(2295), twips(1215));
    const QString names[3] = {QStringLiteral("当前记录"), QStringLiteral("已经读出"), QStringLiteral("估计记录")};
    QLineEdit **boxes[3] = {&Text2, &Text3, &Text4};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(names[i], frame);
        label->setGeometry(twips(60), twips(120 + 360 * i), twips(1000), twips(300));
        *boxes[i] = counter(frame, QStringLiteral("Text%1").arg(i + 2), 120 + 360 * i);
    }
    const QString nav[2] = {QStringLiteral("&P 上一条"), QStringLiteral("&N 下一条")};
    for (int i = 0; i < 2; ++i) {
        cmdTiMing[i] = new QPushButton(nav[i], this);
        cmdTiMing[i]->setObjectName(QStringLiteral("cmdTiMing_%1").arg(i));
        cmdTiMing[i]->setGeometry(twips(120 + 1080 * i), twips(7320), twips(975), twips(615));
        cmdTiMing[i]->setAutoDefault(false);
        connect(cmdTiMing[i], &QPushButton::clicked, this, [this, i] { cmdTiMingClicked(i); });
    }

    auto *picture = new QFrame(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(twips(2400), twips(120), twips(9495), twips(6975));
    MarcEditorHost host;
    host.Picture1 = picture;
    host.Grid1 = new QTableWidget(picture);
    host.Grid1->setObjectName(QStringLiteral("Grid1"));
    host.richText = new MarcCellEdit(picture);
    host.Text1 = new QLineEdit(picture);
    host.zdList = new QListWidget(picture);
    host.Zzdlist = new QListWidget(picture);
    host.contentWidthTwips = 4600;
    host.limits.field105a = 0; // subfield a of 105 and 106: any length
    host.limits.field106a = 0;
    host.isbnTest = [](const QString &isbn) { return checkIsbnAsTyped(isbn); };
    useEntryAids(host, *this, this);

    struct Command {
        int index;
        const char16_t *caption;
        const char16_t *tip;
        int left;
        int width;
    };
    static const Command commands[] = {
        {3, u"&A 全部", u"读取机读目录全部数据", 2400, 1335},
        {0, u"&B 标准式", u"按标准式查看marc数据", 3740, 1335},
        {1, u"&K 卡片式", u"按卡片式查看marc数据", 5080, 1335},
        {2, u"&J 校对", u"校对marc数据", 6420, 1335},
        {4, u"&M 生成拼音", u"生成拼音", 7760, 1455},
        {5, u"&S 导入", u"将预读出的机读数据保存为新文件", 9220, 1335},
        {6, u"&Q 退出", u"退出", 10560, 1335},
    };
    for (const Command &c : commands) {
        auto *b = new QPushButton(QString::fromUtf16(c.caption), this);
        b->setObjectName(QStringLiteral("cmdclick_%1").arg(c.index));
        b->setToolTip(QString::fromUtf16(c.tip));
        b->setGeometry(twips(c.left), twips(7320), twips(c.width), twips(615));
        b->setFont(QFont(QStringLiteral("宋体"), 12));
        b->setStyleSheet(QStringLiteral("background-color: #C0C0C0;"));
        b->setAutoDefault(false);
        const int index = c.index;
        connect(b, &QPushButton::clicked, this, [this, index] { cmdclickClicked(index); });
        cmdclick[index] = b;
    }
    for (QPushButton *b : cmdclick)
        host.cmdClick << b;
    host.cmdClick << Grid2 << cmdTiMing[0] << cmdTiMing[1];
    m_editor = new MarcEditor(host, this);

    connect(cmdJieShu, &QPushButton::clicked, this, &frmDaoru::stopPreRead);
    connect(Grid2, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (m_moving || row < 0 || row == previous)
            return;
        m_moving = true;
        if (previous >= 0)
            leaveRow(previous);
        enterRow(row);
        m_moving = false;
    });
    connect(Grid2, &QTableWidget::cellClicked, this, [this](int row, int) {
        Text2->setText(m_list.row(row).number);
        markCurrent(row, true);
    });
}

frmDaoru::~frmDaoru() = default;

void frmDaoru::setPublicTouBiao(const QString &leader)
{
    m_editor->publicTouBiao = leader;
}

void frmDaoru::setPublic100ZD(const QString &field100a)
{
    m_editor->public100ZD = field100a;
}

void frmDaoru::formLoad()
{
    cmdJieShu->setEnabled(false);
    stopFlag.clear();
    m_editor->resetMembers();
    ResetEditor();
    loadData();
}

void frmDaoru::loadData()
{
    PreReadMarcFile(publicMarcFile, 200);
}

void frmDaoru::ResetEditor()
{
    m_editor->ResetGrid();
}

void frmDaoru::ResetRecordList()
{
    m_list.reset();
    m_moving = true;
    Grid2->clearContents();
    Grid2->setRowCount(RecordList::kMinimumRows);
    Grid2->setColumnWidth(0, 0);
    Grid2->setColumnWidth(1, twips(2190));
    Grid2->setColumnWidth(2, 0);
    Grid2->setCurrentCell(0, 1);
    m_row = 0;
    m_moving = false;
}

void frmDaoru::showRow(int r)
{
    if (Grid2->rowCount() <= r)
        Grid2->setRowCount(r + 1);
    const RecordRow &row = m_list.row(r);
    Grid2->setItem(r, 0, new QTableWidgetItem(row.number));
    Grid2->setItem(r, 1, new QTableWidgetItem(row.title));
}

void frmDaoru::tellBadDirectory(int i)
{
    if (msgBox(QStringLiteral("地址目次区数据存在错误，本条数据无法处理！\r\n是否查看该条机读数据？（不查看选择‘否’继续）"),
               MsgButtons::YesNo, MsgIcon::Information, kTitle, this)
        == MsgResult::Yes) {
        FrmMessage report(this, FrmMessage::Variant::RecDesk);
        report.setReport(marc::recordText(m_list.row(i - 1).record));
        ui().execDialog(&report);
    }
}

void frmDaoru::PreReadMarcFile(const QString &path, int limit)
{
    if (m_reading)
        return;
    ResetRecordList();
    const qint64 lines = CountFileLines(path);
    if (lines < 0) {
        msgBox(QStringLiteral("打开文件失败，无法导入，请重新选择"), MsgButtons::Ok, MsgIcon::Information, kTitle, this);
        return;
    }
    m_reading = true;
    labJinDu->setText(QStringLiteral("正在预读......."));
    labJinDu->repaint();
    Text4->setText(QString::number(lines));
    const ReadOutcome out = readRecordFile(
        path, m_list, 0, limit,
        [this](int i, bool bad) {
            showRow(i - 1);
            Text3->setText(QString::number(i));
            if (bad)
                tellBadDirectory(i);
            if (i == 1 && !m_list.row(0).record.isEmpty())
                m_editor->ParseRecordToGrid(m_list.row(0).record);
        },
        [this] {
            QCoreApplication::processEvents();
            return stopFlag != QStringLiteral("yes");
        });
    if (out.wholeFile)
        Text4->setText(QString::number(out.counted));
    m_moving = true;
    Grid2->setCurrentCell(0, 1);
    m_moving = false;
    m_row = 0;
    markCurrent(0, true);
    Text2->setText(m_list.row(0).number);
    labJinDu->setText(kDone);
    labJinDu->repaint();
    cmdJieShu->setEnabled(false);
    stopFlag.clear();
    m_reading = false;
}

void frmDaoru::ContinuePreRead(const QString &path, int skip)
{
    if (skip < 1 || m_reading)
        return;
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        msgBox(QStringLiteral("打开文件失败，无法导入，请重新选择"), MsgButtons::Ok, MsgIcon::Information, kTitle, this);
        return;
    }
    probe.close();
    m_reading = true;
    labJinDu->setText(QStringLiteral("正在继续预读......."));
    const ReadOutcome out = readRecordFile(
        path, m_list, skip, 0,
        [this](int i, bool bad) {
            showRow(i - 1);
            Text3->setText(QString::number(i));
            if (bad)
                tellBadDirectory(i);
        },
        [this] {
            QCoreApplication::processEvents();
            return stopFlag != QStringLiteral("yes");
        });
    if (out.wholeFile)
        Text4->setText(QString::number(out.counted));
    labJinDu->setText(kDone);
    cmdJieShu->setEnabled(false);
    stopFlag.clear();
    m_reading = false;
}

void frmDaoru::stopPreRead()
{
    cmdJieShu->setEnabled(false);
    stopFlag = QStringLiteral("yes");
    labJinDu->setText(kDone);
    labJinDu->repaint();
    cmdclick[3]->setEnabled(true);
}

void frmDaoru::markCurrent(int r, bool current)
{
    if (r < 0 || r >= Grid2->rowCount())
        return;
    QTableWidgetItem *item = Grid2->item(r, 1);
    if (!item) {
        item = new QTableWidgetItem;
        Grid2->setItem(r, 1, item);
    }
    item->setBackground(current ? kCurrent : kListBack);
}

void frmDaoru::enterRow(int r)
{
    m_row = r;
    Text2->setText(m_list.row(r).number);
    markCurrent(r, true);
    const QByteArray &record = m_list.row(r).record;
    // An empty row empties the editor, so that no edit can land in a row
    // that holds no record.
    if (record.isEmpty())
        ResetEditor();
    else
        m_editor->ParseRecordToGrid(record);
}

void frmDaoru::leaveRow(int r)
{
    markCurrent(r, false);
    if (m_editor->changeFlag != QStringLiteral("yes"))
        return;
    const bool yes = msgBox(QStringLiteral("本条记录已经改变,是否确定暂时改变该记录?") + kNote, MsgButtons::YesNo,
                            MsgIcon::Information, QString(), this)
                     == MsgResult::Yes;
    if (yes && !m_list.row(r).record.isEmpty()) {
        const QByteArray record = m_editor->madeMyMarc();
        if (record.isEmpty()) {
            msgBox(QStringLiteral("修改失败!"), MsgButtons::Ok, MsgIcon::Information, kTitle, this);
        } else {
            RecordRow &row = m_list.row(r);
            row.record = record;
            const QString title = recordTitle(record);
            if (!title.isEmpty())
                row.title = title;
            showRow(r);
        }
    }
    m_editor->changeFlag.clear();
}

void frmDaoru::moveToRow(int row)
{
    if (row < 0 || row >= Grid2->rowCount() || row == m_row)
        return;
    m_moving = true;
    leaveRow(m_row);
    Grid2->setCurrentCell(row, 1);
    enterRow(row);
    m_moving = false;
}

void frmDaoru::cmdTiMingClicked(int index)
{
    const int current = m_row;
    if (index == 0 && current > 0)
        moveToRow(current - 1);
    else if (index == 1 && current < Grid2->rowCount() - 1)
        moveToRow(current + 1);
}

bool frmDaoru::readingDone() const
{
    return labJinDu->text() == kDone;
}

void frmDaoru::showCard(const QString &view)
{
    const QByteArray record = m_editor->madeMyMarc();
    FrmMarcKaPian card(CardProgram::RecDesk, this);
    card.varSelect = view;
    card.MarcShuju = record;
    ui().execDialog(&card);
}

void frmDaoru::cmdclickClicked(int index)
{
    switch (index) {
    case 0:
        showCard(QStringLiteral("标准"));
        break;
    case 1:
        showCard(QStringLiteral("卡片"));
        break;
    case 2: {
        const QString report =
            marced::RecordChecks(m_editor->host().files, m_editor->host().isbnTest).report(m_editor->grid());
        if (report.isEmpty()) {
            msgBox(QStringLiteral("校对通过"), MsgButtons::Ok, MsgIcon::Information, kTitle, this);
        } else {
            FrmMessage list(this, FrmMessage::Variant::RecDesk);
            list.setReport(report);
            ui().execDialog(&list);
        }
        break;
    }
    case 3:
        cmdclick[3]->setEnabled(false);
        stopFlag.clear();
        cmdJieShu->setEnabled(true);
        labJinDu->setText(QStringLiteral("正在预读......"));
        ContinuePreRead(publicMarcFile, m_list.rowCount());
        break;
    case 4:
        msgBox(QStringLiteral("暂无此功能"), MsgButtons::Ok, MsgIcon::Information, kTitle, this);
        break;
    case 5:
        importRecords();
        break;
    case 6:
        close();
        break;
    default:
        break;
    }
}

void frmDaoru::importRecords()
{
    if (!readingDone()) {
        msgBox(QStringLiteral("正在预读或者正在导入！请先结束预读或者结束导入！"), MsgButtons::Ok,
               MsgIcon::Information, kTitle, this);
        return;
    }
    if (m_editor->changeFlag == QStringLiteral("yes")
        && msgBox(QStringLiteral("本条记录已经改变,是否确定改变该记录?") + kNote, MsgButtons::YesNo,
                  MsgIcon::Information, QString(), this)
               == MsgResult::Yes
        && !m_list.row(m_row).record.isEmpty()) {
        const QByteArray record = m_editor->madeMyMarc();
        if (!record.isEmpty())
            m_list.row(m_row).record = record;
    }
    frmDaoRuJindu run(m_list, this);
    run.Text2->setText(Text3->text());
    ui().execDialog(&run);
}

bool frmDaoru::confirmClose()
{
    if (!readingDone()) {
        msgBox(QStringLiteral("预读还没有结束，请先结束预读！"), MsgButtons::Ok, MsgIcon::Information, kTitle, this);
        return false;
    }
    return msgBox(QStringLiteral("确实要退出吗？"), MsgButtons::YesNo, MsgIcon::Information, kTitle, this,
                  MsgDefault::Second)
           == MsgResult::Yes;
}

void frmDaoru::reject()
{
    close();
}

void frmDaoru::closeEvent(QCloseEvent *event)
{
    if (!m_closing && !confirmClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    QDialog::closeEvent(event);
    done(QDialog::Rejected);
}

} // namespace korvel::recordfiles

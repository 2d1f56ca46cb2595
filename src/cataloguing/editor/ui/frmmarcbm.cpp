#include "cataloguing/editor/ui/frmmarcbm.h"
#include "common/isbn.h"
#include "common/ui/uiseam.h"
#include "marcview/ui/frmmarckapian.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace korvel {

namespace {
constexpr int twips(int t) { return t / 15; }
const QString kTitle = QStringLiteral("操作提示");
} // namespace

FrmMarcBm::FrmMarcBm(QWidget *parent, const marced::EditorFiles &files) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMarcBm"));
    setWindowTitle(QStringLiteral("编辑marc数据"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips(9855), twips(7560));

    auto *picture = new QFrame(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(twips(120), twips(120), twips(9615), twips(6615));

    MarcEditorHost host;
    host.Picture1 = picture;
    host.Grid1 = new QTableWidget(picture);
    host.Grid1->setObjectName(QStringLiteral("Grid1"));
    host.richText = new MarcCellEdit(picture);
    host.Text1 = new QLineEdit(picture);
    host.zdList = new QListWidget(picture);
    host.Zzdlist = new QListWidget(picture);

    const QStringList captions = {QStringLiteral("&B 标准式"), QStringLiteral("&K 卡片式"), QStringLiteral("&J 校对"),
                                  QStringLiteral("&S 保存"), QStringLiteral("&Q 退出")};
    const QStringList tips = {QStringLiteral("按标准式查看marc数据"), QStringLiteral("按卡片式查看marc数据"),
                              QStringLiteral("校对marc数据"), QStringLiteral("将预读出的机读数据保存为新文件"),
                              QStringLiteral("退出")};
    const int lefts[] = {1335, 2805, 4275, 5730, 7200};
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("cmdClick_%1").arg(i));
        b->setToolTip(tips[i]);
        b->setGeometry(twips(lefts[i]), twips(6840), twips(1335), twips(615));
        b->setFont(QFont(QStringLiteral("宋体"), 12));
        b->setStyleSheet(QStringLiteral("background-color: #C0C0C0;"));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdClickClicked(i); });
        m_buttons << b;
        host.cmdClick << b;
    }
    host.isbnTest = [](const QString &isbn) { return checkISBN(isbn); };
    useEntryAids(host, *this, this);
    host.files = files;
    m_editor = new MarcEditor(host, this);
    m_editor->ResetGrid();
}

void FrmMarcBm::setPublicTouBiao(const QString &leader)
{
    m_editor->publicTouBiao = leader;
}

void FrmMarcBm::setPublic100ZD(const QString &field100a)
{
    m_editor->public100ZD = field100a;
}

void FrmMarcBm::formLoad()
{
    m_loaded = true;
    m_editor->resetMembers();
    m_editor->ParseRecordToGrid(nowMarc);
}

void FrmMarcBm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded)
        formLoad();
}

void FrmMarcBm::cmdClickClicked(int index)
{
    switch (index) {
    case 0:
        showCard(QStringLiteral("标准"));
        break;
    case 1:
        showCard(QStringLiteral("卡片"));
        break;
    case 2:
        m_editor->checkRecord();
        break;
    case 3:
        save();
        break;
    case 4:
        close();
        break;
    default:
        break;
    }
}

void FrmMarcBm::showCard(const QString &view)
{
    const QByteArray record = m_editor->madeMyMarc();
    FrmMarcKaPian card(CardProgram::CatDesk, this);
    card.varSelect = view;
    card.MarcShuju = record;
    ui().execDialog(&card);
}

void FrmMarcBm::save()
{
    if (m_editor->changeFlag != QStringLiteral("yes"))
        return;
    if (msgBox(QStringLiteral("本条记录已经改变,是否确定改变该记录?\r\n"
                              "(注:你可以修改预读出的记录,然后可以点击保存按扭,保存到新文件中)"),
               MsgButtons::YesNo, MsgIcon::Information, QString(), this)
        != MsgResult::Yes)
        return;
    const QByteArray record = m_editor->madeMyMarc();
    if (!record.isEmpty())
        nowMarc = record;
}

bool FrmMarcBm::confirmQuit()
{
    return msgBox(QStringLiteral("确实要退出吗？"), MsgButtons::YesNo, MsgIcon::Information, kTitle, this,
                  MsgDefault::Second)
           == MsgResult::Yes;
}

void FrmMarcBm::closeEvent(QCloseEvent *event)
{
    if (!m_closing && !confirmQuit()) {
        event->ignore();
        return;
    }
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}

void FrmMarcBm::reject()
{
    if (m_closing || confirmQuit()) {
        m_closing = true;
        QDialog::reject();
        m_closing = false;
    }
}

} // namespace korvel

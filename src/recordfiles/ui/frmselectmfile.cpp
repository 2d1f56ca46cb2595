#include "recordfiles/ui/frmselectmfile.h"
#include "recordfiles/recglobals.h"
#include "recordfiles/ui/frmdaoru.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace korvel::recordfiles {

namespace {
constexpr int twips(int t) { return t / 15; }
const QString kTitle = QStringLiteral("操作提示");
} // namespace

frmSelectMFile::frmSelectMFile(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectMFile"));
    setWindowTitle(QStringLiteral("请选择机读目录文件"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips(6600), twips(2400));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFont(QFont(QStringLiteral("宋体"), 10));
    Text1->setGeometry(twips(120), twips(240), twips(5000), twips(360));
    cmdLL = new QPushButton(QStringLiteral("&O 浏览"), this);
    cmdLL->setObjectName(QStringLiteral("cmdLL"));
    cmdLL->setGeometry(twips(5240), twips(200), twips(1215), twips(435));
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(120), twips(840), twips(6335), twips(1335));
    const QString captions[2] = {QStringLiteral("&S 查看机读目录"), QStringLiteral("&Q 退出")};
    for (int i = 0; i < 2; ++i) {
        cmdClick[i] = new QPushButton(captions[i], Frame1);
        cmdClick[i]->setObjectName(QStringLiteral("cmdClick_%1").arg(i));
        cmdClick[i]->setGeometry(twips(1200 + 2400 * i), twips(480), twips(1815), twips(555));
        cmdClick[i]->setAutoDefault(false);
    }
    connect(cmdLL, &QPushButton::clicked, this, &frmSelectMFile::browse);
    connect(cmdClick[0], &QPushButton::clicked, this, &frmSelectMFile::view);
    connect(cmdClick[1], &QPushButton::clicked, this, &QDialog::reject);
}

void frmSelectMFile::browse()
{
    Text1->setText(ui().openFileName(this, QStringLiteral("打开marc文件对话框"), QString(),
                                     QStringLiteral("cnmarc_file(*.iso);;text_file(*.txt);;all_files(*.*)")));
}

void frmSelectMFile::view()
{
    const QString path = Text1->text().trimmed();
    if (Text1->text().isEmpty()) {
        msgBox(QStringLiteral("没有选择机读目录数据文件！"), MsgButtons::Ok, MsgIcon::Information, kTitle, this);
        Text1->setFocus();
        return;
    }
    if (!fileExists(path)) {
        msgBox(QStringLiteral("该机读目录数据文件不存在！"), MsgButtons::Ok, MsgIcon::Information, kTitle, this);
        return;
    }
    cmdClick[0]->setEnabled(false);
    Frame1->setTitle(QStringLiteral("正在预读,请稍候........."));
    Frame1->repaint();
    {
        WaitCursor busy;
        frmDaoru form(this);
        form.publicMarcFile = path;
        busy.release();
        form.formLoad();
        ui().execDialog(&form);
    }
    Frame1->setTitle(QString());
    cmdClick[0]->setEnabled(true);
}

} // namespace korvel::recordfiles

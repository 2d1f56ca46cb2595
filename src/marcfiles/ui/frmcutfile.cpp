#include "marcfiles/ui/frmcutfile.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::marcfiles {

frmCutFile::frmCutFile(const MarcFileWindowSetup &setup, QWidget *parent)
    : MarcFileWindow(QStringLiteral("frmCutFile"), QStringLiteral("拆分机读目录文件"), setup, parent)
{
    auto *frame = new QGroupBox(QStringLiteral("拆分机读文件（选择或输入机读目录文件；要带扩展名）"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame);
    const QString labels[2] = {QStringLiteral("选择需要处理的机读目录文件:"),
                               QStringLiteral("拆分后的机读数据保存到文件:（程序将自动添加文件序号）")};
    const QString browse[2] = {QStringLiteral("&O 浏览"), QStringLiteral("&L 浏览")};
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(new QLabel(labels[i], frame), i * 2, 0, 1, 2);
        Text1[i] = nameBox(QStringLiteral("Text1_%1").arg(i));
        Text1[i]->setMinimumWidth(420);
        cmdSelect[i] = new QPushButton(browse[i], frame);
        cmdSelect[i]->setObjectName(QStringLiteral("cmdSelect_%1").arg(i));
        grid->addWidget(Text1[i], i * 2 + 1, 0);
        grid->addWidget(cmdSelect[i], i * 2 + 1, 1);
        connect(cmdSelect[i], &QPushButton::clicked, this, [this, i] { Text1[i]->setText(chooseFile()); });
    }
    auto *limitRow = new QHBoxLayout;
    limitRow->addWidget(new QLabel(QStringLiteral("每个拆分文件机读数据条数:"), frame));
    Text2 = new QLineEdit(QStringLiteral("1000"), frame);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setAlignment(Qt::AlignRight);
    Text2->setStyleSheet(QStringLiteral("color: red;"));
    Text2->setFixedWidth(90);
    setTypingLimit(Text2, 5);
    Text2->installEventFilter(this);
    limitRow->addWidget(Text2);
    limitRow->addStretch();
    grid->addLayout(limitRow, 4, 0, 1, 2);

    const QString clicks[2] = {QStringLiteral("&D 拆分"), QStringLiteral("&Q 取消")};
    auto *buttons = new QHBoxLayout;
    addProgressLabels();
    auto *labels2 = new QVBoxLayout;
    labels2->addWidget(labJinDu);
    labels2->addWidget(labShuDo);
    buttons->addLayout(labels2, 1);
    for (int i = 0; i < 2; ++i) {
        cmdClick[i] = new QPushButton(clicks[i], this);
        cmdClick[i]->setObjectName(QStringLiteral("cmdClick_%1").arg(i));
        cmdClick[i]->setFont(QFont(QStringLiteral("宋体"), 12));
        cmdClick[i]->setAutoDefault(false);
        buttons->addWidget(cmdClick[i]);
    }
    for (QPushButton *b : cmdSelect)
        b->setAutoDefault(false);
    connect(cmdClick[0], &QPushButton::clicked, this, &frmCutFile::split);
    connect(cmdClick[1], &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    applyLook();
}

void frmCutFile::split()
{
    if (running())
        return;
    const QString source = Text1[0]->text().trimmed();
    const QString target = Text1[1]->text().trimmed();
    if (source.isEmpty() || target.isEmpty()) {
        Text1[0]->setFocus();
        return;
    }
    if (!QFileInfo(source).isFile()) {
        tell(QStringLiteral("文件[") + source + QStringLiteral("不存在！"));
        return;
    }
    const SplitLimit limit = SplitLimit::of(Text2->text());
    if (limit.check != SplitLimit::Check::Ok) {
        tell(limit.check == SplitLimit::Check::NotANumber ? QStringLiteral("请输入每个拆分文件的最大记录数！")
                                                          : QStringLiteral("每个拆分文件的最大记录数太小！最好不要小于10！"));
        Text2->setFocus();
        return;
    }
    const std::optional<SplitTarget> out = SplitTarget::of(target);
    if (!out)
        return;
    for (const QString &name : out->existing()) {
        // The split never writes over nor deletes its own source.
        if (sameFile(name, source)) {
            tell(QStringLiteral("源文件不能是拆分后的文件！请选择其他的目标文件名。"));
            return;
        }
    }
    const QStringList existing = out->existing();
    if (!existing.isEmpty()) {
        if (msgBox(QStringLiteral("选择的路径下存在形如\r\n【") + out->pattern()
                       + QStringLiteral("】的文件；继续则可能被覆盖。是否继续？"),
                   MsgButtons::YesNo, MsgIcon::Information, QStringLiteral("操作提示"), this, MsgDefault::Second)
            != MsgResult::Yes)
            return;
        for (const QString &name : existing) {
            QFile f(name);
            if (!f.remove()) {
                tell(QStringLiteral("【cmdClick】") + name + QStringLiteral(": ") + f.errorString());
                return;
            }
        }
    }
    beginJob({cmdClick[0], cmdSelect[0], cmdSelect[1], Text2});
    SplitJob job(source, *out, limit.value);
    if (!job.run(this)) {
        jobFailed(job.errorString());
        return;
    }
    endJob();
    finishWithReport(job.report(), out->folder);
}

} // namespace korvel::marcfiles

#include "marcfiles/ui/frmunionfile.h"
#include "common/ui/uiseam.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::marcfiles {

frmUnionFile::frmUnionFile(const MarcFileWindowSetup &setup, QWidget *parent)
    : MarcFileWindow(QStringLiteral("frmUnionFile"), QStringLiteral("合并机读目录文件"), setup, parent)
{
    auto *sources = new QGroupBox(QStringLiteral("源文件列表（选择机读目录文件；可以重复选择）"), this);
    sources->setObjectName(QStringLiteral("Frame1"));
    auto *srcLayout = new QHBoxLayout(sources);
    List1 = new QListWidget(sources);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(QFont(QStringLiteral("宋体"), 12));
    List1->setMinimumWidth(420);
    srcLayout->addWidget(List1, 1);
    auto *srcButtons = new QVBoxLayout;
    const QString selects[2] = {QStringLiteral("&A 添加文件"), QStringLiteral("&D 取消文件")};
    for (int i = 0; i < 2; ++i) {
        cmdSelect[i] = new QPushButton(selects[i], sources);
        cmdSelect[i]->setObjectName(QStringLiteral("cmdSelect_%1").arg(i));
        cmdSelect[i]->setAutoDefault(false);
        srcButtons->addWidget(cmdSelect[i]);
    }
    srcButtons->addStretch();
    srcLayout->addLayout(srcButtons);
    connect(cmdSelect[0], &QPushButton::clicked, this, [this] {
        const QString name = chooseFile();
        if (!name.isEmpty())
            List1->addItem(name);
    });
    connect(cmdSelect[1], &QPushButton::clicked, this, [this] {
        const int row = List1->currentRow();
        if (row >= 0 && List1->currentItem() && List1->currentItem()->isSelected())
            delete List1->takeItem(row);
    });

    auto *targetFrame =
        new QGroupBox(QStringLiteral("合并后的目标文件（选择或输入机读目录文件；要带扩展名。不能合并到源文件）"), this);
    targetFrame->setObjectName(QStringLiteral("Frame2"));
    auto *targetLayout = new QHBoxLayout(targetFrame);
    Text1 = nameBox(QStringLiteral("Text1"));
    cmdSave = new QPushButton(QStringLiteral("&O 浏览"), targetFrame);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setAutoDefault(false);
    targetLayout->addWidget(Text1, 1);
    targetLayout->addWidget(cmdSave);
    connect(cmdSave, &QPushButton::clicked, this, [this] { Text1->setText(chooseFile()); });

    addProgressLabels();
    auto *bottom = new QHBoxLayout;
    auto *labels = new QVBoxLayout;
    labels->addWidget(labJinDu);
    labels->addWidget(labShuDo);
    bottom->addLayout(labels, 1);
    const QString clicks[2] = {QStringLiteral("&D 合并"), QStringLiteral("&Q 退出")};
    for (int i = 0; i < 2; ++i) {
        cmdClick[i] = new QPushButton(clicks[i], this);
        cmdClick[i]->setObjectName(QStringLiteral("cmdClick_%1").arg(i));
        cmdClick[i]->setFont(QFont(QStringLiteral("宋体"), 12));
        cmdClick[i]->setAutoDefault(false);
        bottom->addWidget(cmdClick[i]);
    }
    connect(cmdClick[0], &QPushButton::clicked, this, &frmUnionFile::merge);
    connect(cmdClick[1], &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sources);
    layout->addWidget(targetFrame);
    layout->addLayout(bottom);
    applyLook();
}

void frmUnionFile::merge()
{
    if (running())
        return;
    const QString target = Text1->text().trimmed();
    if (target.isEmpty() || List1->count() == 0)
        return;
    QStringList sources;
    for (int i = 0; i < List1->count(); ++i)
        sources << List1->item(i)->text();
    MergeJob job(sources, target);
    if (job.targetIsSource()) {
        tell(QStringLiteral("合并目标文件不能为源文件！"));
        return;
    }
    if (QFileInfo::exists(target)
        && msgBox(target + QStringLiteral("已经存在。要替换吗？"), MsgButtons::YesNo, MsgIcon::Information,
                  QStringLiteral("操作提示"), this, MsgDefault::First)
               != MsgResult::Yes)
        return;
    beginJob({cmdClick[0], cmdSelect[0], cmdSelect[1], cmdSave, Text1});
    if (!job.run(this)) {
        jobFailed(job.errorString());
        return;
    }
    endJob();
    const qsizetype slash = target.lastIndexOf(u'/');
    finishWithReport(job.report(), slash > 0 ? target.left(slash) : QString());
}

} // namespace korvel::marcfiles

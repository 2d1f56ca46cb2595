#include "utilities/dbkeeper/ui/pathfrm.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace korvel::dbkeeper {

PathFrm::PathFrm(QString *savePath, QWidget *parent) : QDialog(parent), m_savePath(savePath)
{
    setObjectName(QStringLiteral("pathFrm"));
    setWindowTitle(QStringLiteral("选择目录"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("Text1"));
    m_path->setReadOnly(true);

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath(QStringLiteral("/"));
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("Dir1"));
    m_tree->setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_tree->hideColumn(c);
    m_tree->header()->hide();
    m_tree->setMinimumSize(320, 260);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { m_path->setText(m_model->filePath(current)); });

    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Command1_0"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Command1_1"));
    for (QPushButton *b : {cancel, ok})
        b->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(ok, &QPushButton::clicked, this, [this] { Command1_Click(1); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("数据库自动备份到如下目录："), this));
    v->addWidget(m_path);
    v->addWidget(new QLabel(QStringLiteral("文件夹："), this));
    v->addWidget(m_tree);
    v->addLayout(buttons);
    v->setSizeConstraint(QLayout::SetFixedSize);

    const QString start = QStringLiteral("/var/backups");
    selectFolder(QFileInfo(start).isDir() ? start : QDir::homePath());
}

void PathFrm::selectFolder(const QString &path)
{
    const QModelIndex index = m_model->index(path);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    m_path->setText(path);
}

void PathFrm::Command1_Click(int index)
{
    *m_savePath = index == 1 ? m_path->text().trimmed() : QString();
    accept();
}

} // namespace korvel::dbkeeper

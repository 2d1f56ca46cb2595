#include "zclient/ui/outtofile.h"

#include "common/database.h"
#include "common/ui/createmenu.h"
#include "common/ui/uiseam.h"
#include "zclient/exportfile.h"
#include "zclient/ui/begin.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

namespace korvel::zclient {

namespace {

const QString kListed = QStringLiteral("查询到的临时库中的记录信息：");

// Enter moves on as Tab does; a box that gets the focus selects its text.
bool enterMovesOn(QObject *watched, QEvent *event, const std::function<void()> &next)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            next();
            return true;
        }
    }
    return false;
}

// The buttons of a window in a row at the right.
QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

void fixedDialog(QDialog *d)
{
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
}

} // namespace

outToFile::outToFile(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("outToFile"));
    setWindowTitle(QStringLiteral("将临时库数据导出为marc文件"));
    fixedDialog(this);
    m_frame = new QGroupBox(QStringLiteral("临时库中的记录信息："), this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_grid = new QTableWidget(m_frame);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { showCurrentRecord(false); });
    connect(m_grid, &QTableWidget::customContextMenuRequested, this, [this] { showCurrentRecord(true); });
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addWidget(m_grid);

    QPushButton *find = pushButton(this, QStringLiteral("cmdFing"), QStringLiteral("查询 （&F）"));
    QPushButton *save = pushButton(this, QStringLiteral("cmdSave"), QStringLiteral("导出到文件（&S）"));
    QPushButton *quit = pushButton(this, QStringLiteral("cmdQuit"), QStringLiteral("退出 （&Q）"));
    connect(find, &QPushButton::clicked, this, &outToFile::showQuery);
    connect(save, &QPushButton::clicked, this, &outToFile::ExportToFile);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_frame, 1);
    outer->addLayout(buttonRow({find, save, quit}));
    resize(720, 480);
    ClearGrid();
}

void outToFile::ClearGrid()
{
    initRecordGrid(m_grid);
}

void outToFile::loadData(const StoreCondition &condition)
{
    if (condition.isEmpty()) {
        m_frame->setTitle(kListed);
        m_frame->repaint();
        ClearGrid();
        if (!askYesDefaultNo(QStringLiteral("没有输入查询条件！是否列出全部记录?"), this))
            return;
    }
    Connection conn;
    if (OpenLocalStore(conn, this) != kStoreOpen)
        return;
    BookStore store(conn);
    QList<BookRow> rows;
    if (!store.select(condition, &rows)) {
        tellUnexpected(store.errorText(), this);
        return;
    }
    m_frame->setTitle(kListed + QString::number(rows.size()) + QStringLiteral("条"));
    QList<QStringList> cells;
    for (const BookRow &r : rows)
        cells << QStringList{r.bookname, r.isbn, r.author, r.publisher, r.marc};
    fillRecordGrid(m_grid, cells);
}

void outToFile::showQuery()
{
    madeQuery form(this);
    if (ui().execDialog(&form) == QDialog::Accepted)
        loadData(form.condition());
}

void outToFile::ExportToFile()
{
    const QStringList first = recordGridRow(m_grid, 0);
    if (first[0].isEmpty() && first[4].isEmpty()) {
        tell(QStringLiteral("没有记录需要导出！"), this);
        return;
    }
    const int last = m_grid->rowCount();
    QString fileName;
    ExportRange range;
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate;
    for (;;) {
        frmSaveTwo dialog(this);
        dialog.labShuoming(0)->setText(QStringLiteral("预读出的机读数据导出为新文件"));
        dialog.labShuoming(1)->setText(QStringLiteral("要保存的记录范围，不要重复（如：1-200,250-500）"));
        dialog.cmdLL(0)->setVisible(true);
        ui().execDialog(&dialog);
        fileName = dialog.Text1(0)->text().trimmed();
        const QString rangeText = dialog.Text1(1)->text().trimmed();
        if (fileName.isEmpty())
            return;
        range = exportRange(rangeText, last);
        if (range.refused) {
            tell(QStringLiteral("输入错误！应该输入数字！"), this);
            return;
        }
        if (!QFileInfo::exists(fileName))
            break;
        const MsgResult answer = msgBox(QStringLiteral("当前目录下存在相同的文件名,是否在文件中追加记录？\r\n"
                                                       "【是】追加【否】覆盖【取消】可以重新输入文件名"),
                                        MsgButtons::YesNoCancel, MsgIcon::Information, QStringLiteral("操作提示"),
                                        this, MsgDefault::Second);
        if (answer == MsgResult::Yes) {
            mode = QIODevice::WriteOnly | QIODevice::Append;
            break;
        }
        if (answer == MsgResult::No)
            break;
    }
    QFile file(fileName);
    if (!file.open(mode)) {
        tell(file.errorString(), this);
        return;
    }
    QStringList rendered;
    for (int r = 0; r < last; ++r)
        rendered << recordGridRow(m_grid, r)[4];
    QString error;
    int skipped = 0;
    const int count = writeExportRecords(file, rendered, range.records, &error, &skipped);
    file.close();
    if (!error.isEmpty()) {
        tell(error, this);
        return;
    }
    // The records the conversion refused were each shown as it met them.
    const QString notSaved =
        skipped > 0 ? QStringLiteral("\r\n%1条记录不能转换为ISO 2709记录，没有保存。").arg(skipped) : QString();
    if (msgBox(QString::number(count) + QStringLiteral("条机读数据成功保存到文件\r\n") + fileName + notSaved
                   + QStringLiteral("\r\n是否查看该文件？"),
               MsgButtons::YesNo, MsgIcon::Information, QStringLiteral("操作提示"), this)
        != MsgResult::Yes)
        return;
    // The folder that holds the file, when the name has one.
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    if (slash > 0 && !ui().openUrl(QUrl::fromLocalFile(fileName.left(slash))))
        msgBox(QStringLiteral("无法打开文件夹：\n") + QDir::toNativeSeparators(fileName.left(slash)), MsgButtons::Ok,
               MsgIcon::Information, QStringLiteral("操作提示"), this);
}

void outToFile::showCurrentRecord(bool viaMenu)
{
    const int r = m_grid->currentRow();
    if (r < 0)
        return;
    const QStringList row = recordGridRow(m_grid, r);
    if ((row[0].isEmpty() && row[1].isEmpty()) || row[4].isEmpty())
        return;
    if (viaMenu) {
        CreateMenu menu;
        if (menu.Popup({QStringLiteral("查看marc数据")}, this) != 1)
            return;
    }
    showMessageList(row[4], this);
}

frmSaveTwo::frmSaveTwo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSaveTwo"));
    setWindowTitle(QStringLiteral("请输入保存信息"));
    fixedDialog(this);
    auto *grid = new QGridLayout(this);
    const QString browseCaptions[] = {QStringLiteral("&O 浏览"), QStringLiteral("&L 浏览")};
    for (int i = 0; i < 2; ++i) {
        m_captions[i] = new QLabel(this);
        m_captions[i]->setObjectName(QStringLiteral("labShuoming_%1").arg(i));
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        m_fields[i]->installEventFilter(this);
        m_browse[i] = pushButton(this, QStringLiteral("cmdLL_%1").arg(i), browseCaptions[i]);
        m_browse[i]->setVisible(false);
        connect(m_browse[i], &QPushButton::clicked, this, [this, i] { browse(i); });
        m_notes[i] = new QLabel(QStringLiteral("(不能为空)"), this);
        m_notes[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        m_notes[i]->setStyleSheet(QStringLiteral("color: red"));
        grid->addWidget(m_captions[i], i * 2, 0, 1, 3);
        grid->addWidget(m_fields[i], i * 2 + 1, 0);
        grid->addWidget(m_notes[i], i * 2 + 1, 1);
        grid->addWidget(m_browse[i], i * 2 + 1, 2);
    }
    m_notes[1]->setVisible(false);
    m_fields[1]->setToolTip(QStringLiteral("如果为空，则保存查询到的全部记录"));
    QPushButton *ok = pushButton(this, QStringLiteral("cmdClick_0"), QStringLiteral("&D 确定"));
    QPushButton *cancel = pushButton(this, QStringLiteral("cmdClick_1"), QStringLiteral("&Q 取消"));
    connect(ok, &QPushButton::clicked, this, &frmSaveTwo::accept);
    connect(cancel, &QPushButton::clicked, this, &frmSaveTwo::reject);
    grid->addLayout(buttonRow({ok, cancel}), 4, 0, 1, 3);
}

void frmSaveTwo::accept()
{
    if (m_fields[0]->text().trimmed().isEmpty()) {
        m_fields[0]->setFocus();
        return;
    }
    QDialog::accept();
}

void frmSaveTwo::reject()
{
    m_fields[0]->clear();
    m_fields[1]->clear();
    QDialog::reject();
}

void frmSaveTwo::browse(int i)
{
    m_fields[i]->setText(ui().openFileName(this, QStringLiteral("选择文件对话框"), QString(),
                                           QStringLiteral("cnmarc_file(*.iso);;text_file(*.txt);;all_files(*)")));
}

bool frmSaveTwo::eventFilter(QObject *watched, QEvent *event)
{
    return enterMovesOn(watched, event, [this] { focusNextChild(); }) || QDialog::eventFilter(watched, event);
}

madeQuery::madeQuery(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("madeQuery"));
    setWindowTitle(QStringLiteral("请输入查询条件"));
    fixedDialog(this);
    auto *grid = new QGridLayout(this);
    auto *heading = new QLabel(QStringLiteral("模糊查询"), this);
    heading->setObjectName(QStringLiteral("Label2"));
    grid->addWidget(heading, 0, 0, 1, 3);
    const QString labels[] = {QStringLiteral("题名："), QStringLiteral("ISBN："), QStringLiteral("责任说明："),
                              QStringLiteral("出版社：")};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            auto *c = new QComboBox(this);
            c->setObjectName(QStringLiteral("Combo1_%1").arg(i - 1));
            c->addItems({QStringLiteral("And | 并且"), QStringLiteral("Or  | 或者")});
            c->setCurrentIndex(0);
            c->installEventFilter(this);
            m_connectors[i - 1] = c;
            grid->addWidget(c, i + 1, 0);
        }
        auto *label = new QLabel(labels[i], this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        m_fields[i]->installEventFilter(this);
        grid->addWidget(label, i + 1, 1);
        grid->addWidget(m_fields[i], i + 1, 2);
    }
    QPushButton *find = pushButton(this, QStringLiteral("cmdClick_0"), QStringLiteral("查询 (&F)"));
    QPushButton *quit = pushButton(this, QStringLiteral("cmdClick_1"), QStringLiteral("退出 (&Q)"));
    connect(find, &QPushButton::clicked, this, &madeQuery::BuildCondition);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    grid->addLayout(buttonRow({find, quit}), 5, 0, 1, 3);
}

void madeQuery::BuildCondition()
{
    QStringList fields;
    for (const QLineEdit *box : m_fields)
        fields << box->text();
    QStringList connectors;
    for (const QComboBox *c : m_connectors)
        connectors << c->currentText();
    m_condition = madeQueryCondition(fields, connectors);
    accept();
}

bool madeQuery::eventFilter(QObject *watched, QEvent *event)
{
    return enterMovesOn(watched, event, [this] { focusNextChild(); }) || QDialog::eventFilter(watched, event);
}

} // namespace korvel::zclient

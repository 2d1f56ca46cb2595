#include "common/ui/workingfrm.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace korvel {

namespace {
constexpr int px(int twips) { return (twips + 7) / 15; }

QLabel *blueNumber(QWidget *parent, const char *name)
{
    auto *l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setPointSizeF(14.25);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    return l;
}
} // namespace

WorkingFrm::WorkingFrm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("WorkingFrm"));
    setWindowTitle(QStringLiteral("输出数据到excel"));
    setFixedSize(px(5400), px(1800));

    auto *l1 = new QLabel(QStringLiteral("总记录数："), this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->setGeometry(px(240), px(300), px(1200), px(360));
    m_all = blueNumber(this, "labAll");
    m_all->setGeometry(px(1440), px(240), px(1500), px(420));

    auto *l2 = new QLabel(QStringLiteral("已经处理："), this);
    l2->setObjectName(QStringLiteral("Label2"));
    l2->setGeometry(px(240), px(780), px(1200), px(360));
    m_to = blueNumber(this, "labTo");
    m_to->setGeometry(px(1440), px(720), px(1500), px(420));

    m_quit = new QPushButton(QStringLiteral("取消 &Q"), this);
    m_quit->setObjectName(QStringLiteral("cmdQuit"));
    m_quit->setGeometry(px(3840), px(420), px(1260), px(480));
    connect(m_quit, &QPushButton::clicked, this, [this] { m_quit->setEnabled(false); });

    m_preparing = new QLabel(QStringLiteral("正在准备，请稍候…………………………"), this);
    m_preparing->setObjectName(QStringLiteral("Label3"));
    m_preparing->setGeometry(px(240), px(1320), px(4920), px(300));

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("showBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setGeometry(px(120), px(1290), px(5160), px(360));
    m_bar->hide();
}

void WorkingFrm::start()
{
    if (QWidget *owner = parentWidget()) {
        const QRect o = owner->window()->frameGeometry();
        move(o.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    QCoreApplication::processEvents();
}

void WorkingFrm::setTotal(qint64 total)
{
    m_total = total;
    m_all->setText(QString::number(total));
    m_all->repaint();
}

void WorkingFrm::beginRows()
{
    m_bar->show();
    m_bar->raise();
    m_preparing->hide();
}

bool WorkingFrm::cancelRequested()
{
    // One yield at a time: an event handler that runs inside it cannot
    // start a second yield of the same window.
    static bool yielding = false;
    if (!yielding) {
        yielding = true;
        QCoreApplication::processEvents();
        yielding = false;
    }
    return !m_quit->isEnabled();
}

void WorkingFrm::setDone(qint64 done, int percent)
{
    // The count is redrawn at most every 40 ms, and always for the last
    // row: drawing it for each of 50,000 rows would cost more than the
    // rows themselves, and no eye follows it faster.
    if (done >= m_total || !m_shown.isValid() || m_shown.elapsed() >= 40) {
        m_to->setText(QString::number(done));
        m_to->repaint();
        m_shown.start();
    }
    m_bar->setValue(percent);
}

bool WorkingFrm::isCancelled() const { return !m_quit->isEnabled(); }

void WorkingFrm::finish()
{
    m_closing = true;
    close();
}

void WorkingFrm::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the window; only the export does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WorkingFrm::closeEvent(QCloseEvent *event)
{
    if (!m_closing)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace korvel

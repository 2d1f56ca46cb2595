#pragma once
// Ctrl+E in the content editor of a window that hosts the MARC editor
// (CatDesk's editor window, RecDesk's import form): the entry aids open on
// the leader and on 100 $a, hand their value back, and the rebuild makes a
// record of it that yaz-marcdump reads. Header only: the hosts' tests link
// the editor, the support library does not.
#include "cataloguing/editor/gridrecord.h"
#include "cataloguing/editor/ui/frmhelplr.h"
#include "cataloguing/editor/ui/marceditor.h"
#include "common/marc/iso2709.h"
#include "support/fakeui.h"

#include <QDate>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

namespace korvel::test {

// The grid row of subfield a of `tag` (0: none).
inline int subfieldARow(const MarcEditor &editor, const QString &tag)
{
    const marced::MarcGrid g = editor.grid();
    for (int r = 2; r <= g.rowCount(); ++r)
        if (g.row(r).id.endsWith(QLatin1Char('a')) && g.row(g.fieldAbove(r)).id == tag)
            return r;
    return 0;
}

// Answers the next showing of an aid with its OK (button 0) or Cancel (1).
inline void answerAid(const QString &formName, int button)
{
    fakeUi().dialogHandlers[formName] = [button](QDialog *d) {
        d->show();
        d->findChild<QPushButton *>(QStringLiteral("cmdclick_%1").arg(button))->click();
        return d->result();
    };
}

// What yaz-marcdump makes of one record in its line form; empty when it
// fails or complains.
inline QString yazLines(const QByteArray &record)
{
    const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    EXPECT_FALSE(yaz.isEmpty()) << "yaz-marcdump (package yaz) is not installed";
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(record);
    file.close();
    QProcess p;
    p.start(yaz, {QStringLiteral("-o"), QStringLiteral("line"), file.fileName()});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QByteArray errors = p.readAllStandardError();
    if (p.exitCode() != 0 || !errors.isEmpty())
        return QString();
    return QString::fromLatin1(p.readAllStandardOutput());
}

// The whole hand-over through a host's editor; the record loaded must have
// the fields 100, 105, 106 and 200.
inline void expectEntryAidsThroughEditor(MarcEditor &editor)
{
    QTableWidget *grid = editor.host().Grid1;
    MarcCellEdit *rich = editor.host().richText;
    auto cell = [&](int row) { return grid->item(row - 1, marced::ColContent)->text(); };
    auto ctrlE = [&](int row) {
        editor.setCurrentCell(row, marced::ColContent);
        editor.gridKeyPress(13);
        EXPECT_TRUE(rich->isVisible());
        QTest::keyClick(rich, Qt::Key_E, Qt::ControlModifier);
    };

    // The leader aid's OK: "?????" and "#" reach the rebuild, which fills
    // in the length and the base address and writes blanks.
    fakeUi().reset();
    answerAid(QStringLiteral("frmHelpLR000"), 0);
    ctrlE(1);
    EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("frmHelpLR000")});
    const QString leader = cell(1);
    EXPECT_EQ(leader.size(), 24);
    EXPECT_TRUE(leader.startsWith(QStringLiteral("?????"))) << leader.toStdString();
    EXPECT_EQ(leader.mid(9, 8), QStringLiteral("#22?????"));
    EXPECT_EQ(leader.mid(19), QStringLiteral("#450#"));
    EXPECT_EQ(editor.publicTouBiao, leader);

    // The field-100 aid's OK: the rebuilt 100 $a starts with today's date.
    const int row100 = subfieldARow(editor, QStringLiteral("100"));
    ASSERT_GT(row100, 0);
    answerAid(QStringLiteral("frmHelpLR100"), 0);
    ctrlE(row100);
    EXPECT_TRUE(cell(row100).startsWith(QStringLiteral("????????")));

    const QByteArray record = editor.madeMyMarc();
    ASSERT_FALSE(record.isEmpty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(record.left(5).toInt(), record.size());
    const std::optional<marc::Record> read = marc::readRecord(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(record.mid(12, 5).toInt(), 24 + 12 * int(read->fields.size()) + 1);
    QByteArray expectedRest = leader.mid(5, 7).toLatin1() + leader.mid(17).toLatin1();
    expectedRest.replace('#', ' ');
    EXPECT_EQ(record.mid(5, 7) + record.mid(17, 7), expectedRest);
    const marc::Field *f100 = nullptr;
    for (const marc::Field &f : read->fields)
        if (f.tag == "100")
            f100 = &f;
    ASSERT_TRUE(f100);
    EXPECT_EQ(f100->subfield('a').left(8), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1());
    const QString lines = yazLines(record);
    EXPECT_TRUE(lines.contains(QStringLiteral("100    $a ") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))))
        << lines.toStdString();

    // Cancel still writes the editor's text, and a changed text counts.
    editor.changeFlag.clear();
    answerAid(QStringLiteral("frmHelpLR100"), 1);
    editor.setCurrentCell(row100, marced::ColContent);
    editor.gridKeyPress(13);
    rich->setPlainText(QStringLiteral("19990101d1999####em#y0chiy50######ea"));
    QTest::keyClick(rich, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(cell(row100), QStringLiteral("19990101d1999####em#y0chiy50######ea"));
    EXPECT_EQ(editor.changeFlag, QStringLiteral("yes"));
    EXPECT_FALSE(rich->isVisible());

    // No aid on 200 $a, 105 $a or 106 $a: the editor stays open.
    fakeUi().reset();
    for (const QString tag : {QStringLiteral("200"), QStringLiteral("105"), QStringLiteral("106")}) {
        const int row = subfieldARow(editor, tag);
        ASSERT_GT(row, 0) << tag.toStdString();
        ctrlE(row);
        EXPECT_TRUE(rich->isVisible()) << tag.toStdString();
        QTest::keyClick(rich, Qt::Key_Escape);
    }
    EXPECT_TRUE(fakeUi().dialogsShown.empty());
}

} // namespace korvel::test

#include "common/classtable.h"
#include "common/ui/fenleihelp.h"
#include "support/fakeui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using korvel::test::fakeUi;

namespace {

// Lines joined by the given ends and encoded in GBK, as the file is kept.
QByteArray gbk(const QStringList &lines, const QStringList &ends)
{
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += lines[i] + ends[i % ends.size()];
    QStringEncoder enc("GBK");
    return enc(text);
}

const QStringList kFixture = {
    QStringLiteral("; 说明行"),
    QStringLiteral("  [大类表]"),                       // blanks before a header still open it
    QStringLiteral("S  农业科学"),
    QStringLiteral("  T  工业技术"),
    QString(),                                          // an empty main-class row
    QStringLiteral("[X] 环境科学] "),                    // ends in a blank: a class line, not a header
    QStringLiteral("[二级类目表]"),
    QStringLiteral("S1 农业基础科学"),
    QStringLiteral("TB 一般工业技术"),
    QStringLiteral(" TP 前有空格"),
    QString(),
    QStringLiteral("[TJ] 武器工业"),
    QStringLiteral("TP 自动化技术、计算机技术"),
    QStringLiteral("U1 综合运输"),
    QStringLiteral("[其他]"),
    QStringLiteral("TU 不在本节"),
    QStringLiteral("[大类表]"),                          // only the first header counts
    QStringLiteral("Z  不读"),
};

QString writeFixture(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("fenlei.Qvs"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QStringList column1(QTableWidget *g)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << (g->item(r, 1) ? g->item(r, 1)->text() : QString());
    return out;
}

} // namespace

TEST(ClassTableTest, LinesEndAtCrLfLoneCrAndLf)
{
    const QByteArray bytes = gbk({QStringLiteral("甲"), QStringLiteral("乙"), QString(), QStringLiteral("丁")},
                                 {QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\r"),
                                  QStringLiteral("\n")});
    EXPECT_EQ(ClassTable::splitLines(bytes),
              QStringList({QStringLiteral("甲"), QStringLiteral("乙"), QString(), QStringLiteral("丁")}));
    EXPECT_EQ(ClassTable::splitLines(gbk({QStringLiteral("a")}, {QString()})), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(ClassTable::splitLines(QByteArray()).isEmpty());
    // A letter GBK lacks, saved in its GB18030 four-byte form, is kept.
    QStringEncoder gb18030("GB18030");
    EXPECT_EQ(ClassTable::splitLines(gb18030.encode(QStringLiteral("K 王\U00020000明 Straße\r\n乙"))),
              QStringList({QStringLiteral("K 王\U00020000明 Straße"), QStringLiteral("乙")}));
}

TEST(ClassTableTest, SectionsAndSecondLevelOfALetter)
{
    for (const QStringList &ends : {QStringList{QStringLiteral("\r\n")}, QStringList{QStringLiteral("\r")},
                                    QStringList{QStringLiteral("\r\n"), QStringLiteral("\r")}}) {
        const QStringList lines = ClassTable::splitLines(gbk(kFixture, ends));
        const QStringList main = ClassTable::mainClasses(lines);
        EXPECT_EQ(main, QStringList({QStringLiteral("S  农业科学"), QStringLiteral("  T  工业技术"), QString(),
                                     QStringLiteral("[X] 环境科学] ")}));
        EXPECT_EQ(ClassTable::classLetter(main[1]), QLatin1Char('T'));
        EXPECT_TRUE(ClassTable::classLetter(main[2]).isNull());
        EXPECT_EQ(ClassTable::secondLevel(lines, QLatin1Char('T')),
                  QStringList({QStringLiteral("TB 一般工业技术"), QStringLiteral("[TJ] 武器工业"),
                               QStringLiteral("TP 自动化技术、计算机技术")}));
        EXPECT_TRUE(ClassTable::secondLevel(lines, QChar()).isEmpty());
    }
    EXPECT_TRUE(ClassTable::mainClasses({QStringLiteral("[二级类目表]"), QStringLiteral("A 1")}).isEmpty());
}

TEST(ClassTableTest, InstalledTableIsGbkWithEveryMainClass)
{
    const QString path = ClassTable::defaultPath();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = f.readAll();
    QStringDecoder dec("GBK");
    const QString text = dec(bytes);
    EXPECT_FALSE(dec.hasError());
    EXPECT_TRUE(bytes.contains("\r\n"));
    const QStringList lines = ClassTable::splitLines(bytes);
    const QStringList main = ClassTable::mainClasses(lines);
    QString letters;
    for (const QString &line : main) {
        letters += ClassTable::classLetter(line);
        EXPECT_FALSE(ClassTable::secondLevel(lines, ClassTable::classLetter(line)).isEmpty())
            << line.toStdString();
    }
    EXPECT_EQ(letters, QStringLiteral("ABCDEFGHIJKNOPQRSTUVXZ"));
    const QStringList t = ClassTable::secondLevel(lines, QLatin1Char('T'));
    EXPECT_TRUE(t.contains(QStringLiteral("TP   自动化技术、计算机技术")));
}

TEST(FenleiHelpTest, ShowsMainClassesAndTheSecondLevelOfTheClickedOne)
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, gbk(kFixture, {QStringLiteral("\r\n"), QStringLiteral("\r")}));
    fenleihelp w(nullptr, path);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("《中国图书馆分类法》（第四版）"));
    QTableWidget *g1 = w.mainGrid();
    QTableWidget *g2 = w.secondGrid();
    EXPECT_EQ(g1->rowCount(), 4);
    EXPECT_TRUE(g1->isColumnHidden(0));
    EXPECT_EQ(g1->item(3, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(column1(g2), QStringList{QStringLiteral("S1 农业基础科学")});   // the first class on load

    QTest::mouseClick(g1->viewport(), Qt::LeftButton, {}, g1->visualRect(g1->model()->index(1, 1)).center());
    EXPECT_EQ(column1(g2), QStringList({QStringLiteral("TB 一般工业技术"), QStringLiteral("[TJ] 武器工业"),
                                        QStringLiteral("TP 自动化技术、计算机技术")}));
    EXPECT_EQ(g2->item(2, 0)->text(), QStringLiteral("2"));

    // An empty main-class row only empties the right grid.
    w.chooseMainClass(2);
    EXPECT_EQ(g2->rowCount(), 1);
    EXPECT_EQ(g2->item(0, 1), nullptr);
    EXPECT_TRUE(fakeUi().messages.empty());

    // The file is read again at each click: a removed file is reported.
    QFile::remove(path);
    w.chooseMainClass(1);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("配置文件【") + path + QStringLiteral("】丢失。"));
    EXPECT_EQ(g2->item(0, 1), nullptr);

    // Esc in either grid closes the viewer.
    for (QTableWidget *g : {g1, g2}) {
        w.show();
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible()) << g->objectName().toStdString();
    }
}

TEST(FenleiHelpTest, MissingFileOrHeaderLeavesTheGridsEmpty)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("fenlei.Qvs"));
    {
        fenleihelp w(nullptr, missing);
        ASSERT_EQ(fakeUi().messages.size(), 1u);
        EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("配置文件【") + missing + QStringLiteral("】丢失。"));
        EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));
        EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Information);
        EXPECT_EQ(w.mainGrid()->rowCount(), 1);
        EXPECT_EQ(w.mainGrid()->item(0, 1), nullptr);
    }
    fakeUi().reset();
    writeFixture(dir, gbk({QStringLiteral("[二级类目表]"), QStringLiteral("T1 x")}, {QStringLiteral("\r\n")}));
    fenleihelp w(nullptr, missing);
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_EQ(w.mainGrid()->item(0, 1), nullptr);
    EXPECT_EQ(w.secondGrid()->item(0, 1), nullptr);
}

#include "marcview/cardbuilder.h"
#include "common/globals.h"
#include "common/marc/iso2709.h"

#include "marcview/cardlayout.h"

#include <functional>

namespace korvel {

const QString CardBuilder::kNoTitleText = QStringLiteral("没有正题名,无法显示卡片!");
const QString CardBuilder::kMarc21Text = QStringLiteral("这是一条MARC 21格式的记录，卡片式只能显示CNMARC记录。");

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDash = QStringLiteral("·—");

const char *const kNoteTags[] = {"300", "301", "302", "303", "304", "305", "306", "307", "308", "310",
                                 "312", "313", "314", "315", "316", "317", "320", "322", "323", "324",
                                 "325", "327", "328", "330", "332", "333", "336", "337"};
const char *const kSubjectTags[] = {"600", "601", "602", "605", "606", "607", "608", "610", "615"};
const char *const kNameTags[] = {"700", "701", "702", "710", "711", "712", "720", "721", "722"};
const char *const kClassTags[] = {"675", "676", "680", "686", "690", "692"};

// A numbered list of the tracing paragraph: ① to ⑩, further items counted
// but not shown.
class NumberedList {
public:
    void add(const QString &item)
    {
        static const QString marks = QStringLiteral("①②③④⑤⑥⑦⑧⑨⑩");
        if (item.isEmpty())
            return;
        ++m_count;
        if (m_count == 1)
            m_text = item;
        else if (m_count == 2)
            m_text = marks[0] + m_text + u' ' + marks[1] + item;
        else if (m_count <= 10)
            m_text += marks[m_count - 1] + item;
    }
    QString withPrefix(const QString &prefix) const { return m_text.isEmpty() ? QString() : prefix + m_text; }

private:
    int m_count = 0;
    QString m_text;
};

void appendWith(QString &g, const QString &v, const QString &sep)
{
    if (g.isEmpty())
        g = v;
    else
        g += sep + v;
}

} // namespace

CardResult CardBuilder::kapianyuedu(const QByteArray &record) const
{
    CardResult result;
    CardLayout layout;
    if (takeApart(record, &layout) != LayoutStatus::Ok) {
        result.badDirectory = true;
        return result;
    }
    // The card is built of CNMARC's fields; a MARC 21 record has other
    // meanings under the same tags (200 is none, 100 a name).
    if (marc::recordFormat(record) == marc::Format::Marc21) {
        result.text = kMarc21Text;
        return result;
    }
    // Every field of one tag, in directory order.
    auto each = [&](const char *tag, const std::function<void(const QString &)> &f) {
        for (const CardDirectoryEntry &e : layout.entries)
            if (e.tag == tag)
                f(layout.fieldText(e));
    };
    const CardFormatters &fm = m_formatters;

    QString isbn, title, edition, t206, t207, t208, t230, publication, physical, series, notes;
    each("010", [&](const QString &f) { appendWith(isbn, fm.Kapian010(f), kCrLf + QStringLiteral("  ")); });
    each("200", [&](const QString &f) { title = fm.Kapian200(f, &result.messages); });
    each("205", [&](const QString &f) { appendWith(edition, fm.Kapian205(f), QStringLiteral("；")); });
    each("206", [&](const QString &f) { appendWith(t206, fm.Kapian206(f), QStringLiteral("；")); });
    each("207", [&](const QString &f) { appendWith(t207, fm.Kapian207(f), QStringLiteral("；")); });
    each("208", [&](const QString &f) { t208 = fm.Kapian208(f); });
    each("230", [&](const QString &f) {
        const QString r = zdxsKaPian::JoinSubfieldA(f);
        t230 += t230.isEmpty() ? kDash + r : QStringLiteral("；") + r;
    });
    each("210", [&](const QString &f) { publication = fm.Kapian210(f); });
    each("215", [&](const QString &f) { appendWith(physical, fm.Kapian215(f), kCrLf + QStringLiteral("  ")); });
    each("225", [&](const QString &f) { series += QStringLiteral("·—（") + fm.Kapian225(f) + QStringLiteral("）"); });
    for (const char *tag : kNoteTags) {
        each(tag, [&](const QString &f) {
            const QString r = qstrcmp(tag, "327") == 0 ? fm.Kapian327(f) : zdxsKaPian::JoinSubfieldA(f);
            notes += notes.isEmpty() ? kCrLf + kCrLf + QStringLiteral("  ") + r : kDash + r;
        });
    }
    NumberedList subjects, names, classes;
    for (const char *tag : kSubjectTags)
        each(tag, [&](const QString &f) { subjects.add(zdxsKaPian::JoinSubfieldA(f)); });
    for (const char *tag : kNameTags)
        each(tag, [&](const QString &f) {
            const QString r = zdxsKaPian::JoinSubfieldA(f);
            names.add(r.isEmpty() ? QString() : r.left(1) + QStringLiteral("···"));
        });
    for (const char *tag : kClassTags)
        each(tag, [&](const QString &f) {
            classes.add(qstrcmp(tag, "686") == 0 ? fm.Kapian686(f) : zdxsKaPian::JoinSubfieldA(f));
        });

    const QString isbnParagraph = (!notes.isEmpty() && !isbn.isEmpty() ? kCrLf : kCrLf + kCrLf)
                                  + QStringLiteral("  ") + isbn;
    if (title.isEmpty()) {
        result.text = kNoTitleText;
        return result;
    }
    const QString t = trimBlanks(title).left(1);
    QString tracing = series.isEmpty()
                          ? QStringLiteral("  Ⅰ.") + t + QStringLiteral("···")
                          : QStringLiteral("  Ⅰ.①") + t + QStringLiteral("···②") + series.mid(3, 1)
                                + QStringLiteral("···");
    tracing += names.withPrefix(QStringLiteral("Ⅱ.")) + subjects.withPrefix(QStringLiteral("Ⅲ."))
               + u' ' + classes.withPrefix(QStringLiteral("Ⅳ."));

    result.text = kCrLf + kCrLf + QStringLiteral("  ") + title + edition + t206 + t207 + t208 + t230
                  + publication + physical + series + notes + isbnParagraph + kCrLf + kCrLf + tracing;
    return result;
}

} // namespace korvel

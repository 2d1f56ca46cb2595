#include "cataloguing/workstation/distinguishingmark.h"

namespace korvel {

QStringList DistinguishingMark::punctuationList()
{
    return {QStringLiteral(":"), QStringLiteral("-"), QStringLiteral("/"), QStringLiteral(".")};
}

int DistinguishingMark::punctuationIndex(QChar c)
{
    static const QString kHalf = QStringLiteral(":-/.");
    static const QString kFull = QStringLiteral("：－／．");
    int i = kHalf.indexOf(c);
    if (i < 0)
        i = kFull.indexOf(c);
    return i;
}

QString DistinguishingMark::compose(const QString &punctuation, const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    return punctuation + text;
}

void DistinguishingMark::load(const QVariant &stored, int currentIndex)
{
    m_stored = stored.isNull() ? QString() : stored.toString();
    m_unsplit = false;
    if (m_stored.isEmpty()) {
        m_index = 0;
        m_text.clear();
        return;
    }
    const int i = punctuationIndex(m_stored.at(0));
    if (i >= 0) {
        m_index = i;
        m_text = m_stored.mid(1);
        return;
    }
    m_index = currentIndex;
    m_text = m_stored;
    m_unsplit = true;
}

QString DistinguishingMark::value(int punctuationIndex, const QString &text) const
{
    if (m_unsplit && punctuationIndex == m_index && text == m_text)
        return m_stored;
    const QStringList list = punctuationList();
    const QString punct = punctuationIndex >= 0 && punctuationIndex < list.size()
                              ? list.at(punctuationIndex) : QString();
    return compose(punct, text);
}

} // namespace korvel

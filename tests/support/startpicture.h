#pragma once
// Whether the start-up picture of a window (FrmLook) draws its parts side by
// side: no part over another, every part inside the picture.
#include <QLabel>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace korvel::test {

// The clashes of the start-up picture under `window`: each pair of its
// parts that overlap as "a/b", each part that reaches out of the picture as
// "a/Picture1"; empty when it has none.
inline QStringList startPictureClashes(QWidget *window)
{
    QStringList clashes;
    const QWidget *picture = window->findChild<QWidget *>(QStringLiteral("Picture1"));
    if (!picture)
        return {QStringLiteral("no start-up picture")};
    const QStringList names{QStringLiteral("lMain"), QStringLiteral("imgMain"), QStringLiteral("Image1"),
                            QStringLiteral("Label1"), QStringLiteral("labWeb"), QStringLiteral("labMail"),
                            QStringLiteral("Check1"), QStringLiteral("cmOK")};
    QList<QPair<QString, QRect>> parts;
    for (const QString &name : names) {
        const QWidget *w = picture->findChild<QWidget *>(name);
        if (w && w->isVisibleTo(picture))
            parts.append({name, w->geometry()});
    }
    const QRect inside(QPoint(0, 0), picture->size());
    for (int i = 0; i < parts.size(); ++i) {
        if (!inside.contains(parts[i].second))
            clashes << parts[i].first + QStringLiteral("/Picture1");
        for (int j = i + 1; j < parts.size(); ++j)
            if (parts[i].second.intersects(parts[j].second))
                clashes << parts[i].first + u'/' + parts[j].first;
    }
    return clashes;
}

} // namespace korvel::test

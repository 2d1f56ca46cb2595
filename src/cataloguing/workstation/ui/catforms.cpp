#include "cataloguing/workstation/ui/catforms.h"

#include <QHash>

namespace korvel::catforms {

namespace {
QHash<QString, Factory> &registry()
{
    static QHash<QString, Factory> r;
    return r;
}
TitleForm &title()
{
    static TitleForm t;
    return t;
}
} // namespace

void registerForm(const QString &objectName, Factory factory)
{
    if (factory)
        registry().insert(objectName, std::move(factory));
    else
        registry().remove(objectName);
}

Factory form(const QString &objectName)
{
    return registry().value(objectName);
}

bool has(const QString &objectName)
{
    return bool(registry().value(objectName));
}

void registerTitleForm(TitleForm form)
{
    title() = std::move(form);
}

const TitleForm &titleForm()
{
    return title();
}

bool hasTitleForm()
{
    return bool(title().show) && bool(title().openForOrder);
}

void clear()
{
    registry().clear();
    title() = TitleForm();
}

} // namespace korvel::catforms

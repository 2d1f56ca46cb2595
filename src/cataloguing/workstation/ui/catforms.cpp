#include "cataloguing/workstation/ui/catforms.h"

namespace korvel {

namespace {
catforms::TitleForm &title()
{
    static catforms::TitleForm t;
    return t;
}
} // namespace

FormRegistry &catForms()
{
    static FormRegistry registry;
    return registry;
}

namespace catforms {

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
    catForms().clear();
    title() = TitleForm();
}

} // namespace catforms
} // namespace korvel

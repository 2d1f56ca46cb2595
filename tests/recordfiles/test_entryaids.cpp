// Ctrl+E in RecDesk's import form: the leader and field-100 entry aids
// through the editor it hosts.
#include "recordfixture.h"
#include "recordfiles/ui/frmdaoru.h"
#include "support/entryaidhost.h"

#include <QTemporaryDir>

using namespace korvel;
using namespace korvel::recordfiles;
using korvel::test::field;
using korvel::test::sub;

TEST(RecDeskEntryAids, CtrlEOpensTheAidsAndTheRebuildTakesTheirValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.iso"));
    korvel::test::writeFile(
        path, korvel::test::cnmarc(QStringLiteral("书名"),
                                   {field("100", {sub('a', QStringLiteral("20040105d2003    em y0chiy0121    ea"))}),
                                    field("105", {sub('a', QStringLiteral("a   z   000yy"))}),
                                    field("106", {sub('a', QStringLiteral("r"))})}));
    frmDaoru form;
    form.publicMarcFile = path;
    form.formLoad();
    form.show();
    korvel::test::expectEntryAidsThroughEditor(form.editor());
}

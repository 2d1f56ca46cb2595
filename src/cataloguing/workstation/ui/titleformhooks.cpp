#include "cataloguing/workstation/ui/titleformhooks.h"

#include "cataloguing/workstation/acceptedorders.h"
#include "cataloguing/workstation/cataloguelookups.h"
#include "cataloguing/workstation/fieldchecks.h"
#include "cataloguing/workstation/orderload.h"
#include "cataloguing/workstation/titlesave.h"
#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "cataloguing/workstation/ui/cgbmfrm.h"
#include "cataloguing/workstation/ui/isbnentry.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace korvel {

namespace {

const QString kTitle = QStringLiteral("操作提示");

QByteArray enteredKey(int index)
{
    return QByteArray("korvelEntered_") + QByteArray::number(index);
}

MsgIcon iconOf(EntryProblem::Icon icon)
{
    return icon == EntryProblem::Icon::Information ? MsgIcon::Information : MsgIcon::Warning;
}

void focusLater(QWidget *w)
{
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

bool isStoredTitle(const BMmangerfrm &f)
{
    const QString id = f.txtZSK(0)->text().trimmed();
    return !id.isEmpty() && id.compare(QLatin1String("New"), Qt::CaseInsensitive) != 0;
}

// Makes copy row `row` current for a new entry in `column`.
void positionGrid(BMmangerfrm &f, int row, int column)
{
    QTableWidget *grid = f.Grid1();
    if (row < 0 || row >= grid->rowCount())
        return;
    if (grid->currentRow() >= 0)
        if (QTableWidgetItem *mark = grid->item(grid->currentRow(), 0))
            mark->setText(QString());
    grid->setFocus();
    if (QTableWidgetItem *item = grid->item(row, column))
        grid->scrollToItem(item, QAbstractItemView::PositionAtTop);
    grid->setCurrentCell(row, column);
}

void showProblem(BMmangerfrm &f, const QString &message, EntryProblem::Icon icon, int field, int row, int column)
{
    msgBox(message, MsgButtons::Ok, iconOf(icon), kTitle, &f);
    if (field >= 0)
        focusLater(f.txtZSK(field));
    if (row >= 0)
        positionGrid(f, row, column);
}

void backToList(BMmangerfrm &f)
{
    f.doStatus = QStringLiteral("L");
    f.loadedCopies.clear();
    f.cList()->hide();
    f.gList()->hide();
    f.showCopyPanel(false);
}

QString formatMoney(const QVariant &v)
{
    const std::optional<double> m = numbertext::money(v.toString());
    return m ? numbertext::moneyText(*m) : v.toString();
}

} // namespace

TitleEntry titleEntryOf(const BMmangerfrm &f)
{
    TitleEntry e;
    e.mode = f.doStatus.toUpper();
    e.titleId = f.nowZSKID;
    e.orderId = f.cgkIDs;
    e.oldRows = f.iOldRows;
    for (int i = 0; i < TitleEntry::FieldCount; ++i)
        e.fields[i] = f.txtZSK(i)->text();
    e.docclass = f.Combo2(0)->currentText();
    e.lagclass = f.Combo2(1)->currentText();
    e.measure = f.Combo2(2)->currentText();
    e.mark = f.markValue();
    for (int row = 0; row < f.Grid1()->rowCount(); ++row)
        e.copies << f.copyAt(row);
    for (const CopyRow &c : f.loadedCopies)
        e.loadedCopies.insert(c.copyId.trimmed(), c);
    return e;
}

void saveTitleForm(BMmangerfrm &f)
{
    TitleEntry entry = titleEntryOf(f);
    const std::optional<EntryProblem> problem = FieldChecks::validateTitle(&entry);
    f.txtZSK(TitleEntry::ClassCode)->setText(entry.fields[TitleEntry::ClassCode]);
    f.txtZSK(TitleEntry::Pages)->setText(entry.fields[TitleEntry::Pages].trimmed());
    if (problem) {
        showProblem(f, problem->message, problem->icon, problem->field, problem->row, problem->column);
        return;
    }
    const QString dateMessage = FieldChecks::dateMessage(f.txtZSK(TitleEntry::CatalogueDate)->text());
    if (!dateMessage.isEmpty()) {
        msgBox(dateMessage, MsgButtons::Ok, MsgIcon::Information, kTitle, &f);
        f.txtZSK(TitleEntry::CatalogueDate)->setEnabled(true);
        focusLater(f.txtZSK(TitleEntry::CatalogueDate));
        return;
    }
    QLineEdit *authorNumber = f.txtZSK(TitleEntry::AuthorNumber);
    const QString author = f.txtZSK(TitleEntry::Author)->text().trimmed();
    if (authorNumber->text().trimmed().isEmpty() && !author.isEmpty()) {
        Connection conn;
        if (conn.open(gConnectionString))
            authorNumber->setText(CatalogueLookups(conn).authorNumber(author));
    }
    authorNumber->setText(authorNumber->text().toUpper());

    const QString mode = f.doStatus.toUpper();
    if (!TitleSave::hasSave(mode))
        return;
    QLineEdit *bookNumber = f.txtZSK(TitleEntry::BookNumber);
    if (TitleSave::drawsBookNumber(mode) && bookNumber->text().trimmed().isEmpty())
        bookNumber->setText(
            QString::number(f.GetZch(f.txtZSK(TitleEntry::ClassCode)->text().trimmed())));

    entry = titleEntryOf(f);
    TitleSave saver(gConnectionString, gOperatorName);
    const TitleSave::Result r = saver.save(entry, [&f](const QString &question) {
        return msgBox(question, MsgButtons::YesNo, MsgIcon::Information, kTitle, &f, MsgDefault::Second)
               == MsgResult::Yes;
    });
    switch (r.outcome) {
    case TitleSave::Result::Outcome::Saved:
        if (mode == QLatin1String("N") || mode == QLatin1String("GN") || mode == QLatin1String("W")) {
            f.nowZSKID = r.titleId;
            f.txtZSK(TitleEntry::ControlNumber)->setText(QString::number(r.titleId));
            if (mode != QLatin1String("W"))
                bookNumber->setText(QString::number(r.bookNumber));
        } else if (mode == QLatin1String("C") || mode == QLatin1String("GC")) {
            f.setCopies(r.copies);
            f.grid_Fix();
            f.grid_Width();
            f.txtZSK(TitleEntry::CopyCount)->setText(QString::number(r.copies.size()));
        } else {
            bookNumber->setText(QString::number(r.bookNumber));
            f.txtZSK(TitleEntry::CopyCount)->setText(QString::number(f.Grid1()->rowCount()));
        }
        backToList(f);
        break;
    case TitleSave::Result::Outcome::Cancelled:
        focusLater(bookNumber);
        break;
    case TitleSave::Result::Outcome::DuplicateBarcode:
        showProblem(f, r.message, r.icon, -1, r.row, 1);
        f.setReplaceOnType(true);
        break;
    case TitleSave::Result::Outcome::Refused:
        if (!r.message.isEmpty())
            showProblem(f, r.message, r.icon, r.field, r.row, r.column);
        break;
    }
    if (mode == QLatin1String("GN") || mode == QLatin1String("GC")) {
        // After the 保存 handler has returned: choosing the next order
        // replaces this form.
        QPointer<BMmangerfrm> form(&f);
        QTimer::singleShot(0, qApp, [form] {
            if (form)
                askMoreOrders(*form);
        });
    }
}

void askMoreOrders(BMmangerfrm &f)
{
    Connection conn;
    if (!conn.open(gConnectionString))
        return;
    const std::optional<bool> waiting = AcceptedOrders::anyWaiting(conn);
    conn.close();
    if (!waiting || !*waiting)
        return;
    if (msgBox(QStringLiteral("图书采购还有验收未编目的图书，是否继续？"), MsgButtons::YesNo, MsgIcon::Warning, kTitle,
               &f) != MsgResult::Yes)
        return;
    // Not owned by the title form: choosing an order closes that form.
    CgbmFrm list(qobject_cast<BMmangerfrm *>(&f) && f.parentWidget() ? f.parentWidget()->window() : nullptr);
    ui().execDialog(&list);
}

void titleFieldEntered(BMmangerfrm &f, int index)
{
    QLineEdit *edit = f.txtZSK(index);
    if (!edit)
        return;
    f.setProperty(enteredKey(index), edit->text());
    const QString mode = f.doStatus.toUpper();
    if (index == TitleEntry::BookNumber && mode != QLatin1String("L")) {
        const QString t = edit->text().trimmed();
        if (t.isEmpty() || t == QLatin1String("0")) {
            edit->setText(QString::number(f.GetZch(f.txtZSK(TitleEntry::ClassCode)->text().trimmed().toUpper())));
            edit->selectAll();
        }
    }
    if (index == TitleEntry::Author || index == TitleEntry::AuthorNumber) {
        const QString author = f.txtZSK(TitleEntry::Author)->text().trimmed();
        QLineEdit *number = f.txtZSK(TitleEntry::AuthorNumber);
        // Only an empty author number is proposed on entry; one that is
        // there (stored or typed) stays.
        if (!author.isEmpty() && number->text().trimmed().isEmpty()) {
            Connection conn;
            if (conn.open(gConnectionString))
                number->setText(CatalogueLookups(conn).authorNumber(author));
        }
    }
}

void titleFieldLeft(BMmangerfrm &f, int index)
{
    QLineEdit *edit = f.txtZSK(index);
    if (!edit)
        return;
    const QString text = edit->text().trimmed();
    if (text != edit->text())
        edit->setText(text);
    const QString entered = f.property(enteredKey(index)).toString().trimmed();
    const QString mode = f.doStatus.toUpper();
    switch (index) {
    case TitleEntry::ClassCode: {
        if (text.isEmpty())
            return;
        const QString klass = text.toUpper();
        edit->setText(klass);
        QLineEdit *bookNumber = f.txtZSK(TitleEntry::BookNumber);
        const QString b = bookNumber->text().trimmed();
        if (b.isEmpty() || b == QLatin1String("0"))
            bookNumber->setText(QString::number(f.GetZch(klass)));
        QLineEdit *words = f.txtZSK(TitleEntry::SubjectWords);
        const bool changed = klass != entered.toUpper();
        if (changed || words->text().trimmed().isEmpty()) {
            Connection conn;
            QString proposal;
            if (SubLib::OpenConnection(conn) == SubLib::kOpen)
                proposal = CatalogueLookups(conn).subjectWords(klass);
            if (changed || !proposal.isEmpty())
                words->setText(proposal);
        }
        return;
    }
    case TitleEntry::BookNumber: {
        if (text.isEmpty() || text == QLatin1String("0")) {
            edit->setText(QString::number(f.GetZch(f.txtZSK(TitleEntry::ClassCode)->text().trimmed().toUpper())));
            return;
        }
        const std::optional<int> number = numbertext::wholeNumber(text);
        if (!number) {
            msgBox(QStringLiteral("无效种次号，取消该操作。"), MsgButtons::Ok, MsgIcon::Warning, kTitle, &f);
            edit->clear();
            focusLater(edit);
            return;
        }
        if (!isStoredTitle(f))
            return; // the save of a new title settles its number
        Connection conn;
        if (!conn.open(gConnectionString))
            return;
        BookNumberCheck check;
        const std::optional<BookNumberCheck::Question> q =
            check.evaluate(conn, f.txtZSK(TitleEntry::ClassCode)->text().trimmed().toUpper(), *number,
                           f.txtZSK(TitleEntry::ControlNumber)->text().trimmed().toInt(), 1);
        conn.close();
        if (q && *q != BookNumberCheck::Question::None
            && msgBox(BookNumberCheck::questionText(*q), MsgButtons::YesNo, MsgIcon::Information, kTitle, &f,
                      MsgDefault::Second)
                   != MsgResult::Yes)
            focusLater(edit);
        return;
    }
    case TitleEntry::Author: {
        QLineEdit *number = f.txtZSK(TitleEntry::AuthorNumber);
        if (!text.isEmpty() && (text != entered || number->text().trimmed().isEmpty())) {
            Connection conn;
            if (conn.open(gConnectionString))
                number->setText(CatalogueLookups(conn).authorNumber(text));
        }
        return;
    }
    case TitleEntry::AuthorNumber:
        edit->setText(text.toUpper());
        return;
    case TitleEntry::Isbn: {
        // A stored title's ISBN walked through unchanged is left alone.
        if (text.isEmpty() || (text == entered && isStoredTitle(f)))
            return;
        if (!takeTypedIsbn(edit, &f)) {
            focusLater(edit);
            return;
        }
        const QString isbn = edit->text();
        Connection conn;
        if (!conn.open(gConnectionString))
            return;
        const std::optional<CatalogueLookups::Publisher> p = CatalogueLookups(conn).publisherOf(isbn);
        if (!p)
            return;
        const bool changed = text != entered;
        QLineEdit *place = f.txtZSK(TitleEntry::PubPlace);
        QLineEdit *publisher = f.txtZSK(TitleEntry::Publisher);
        if (!p->place.isNull() && (changed || place->text().trimmed().isEmpty()))
            place->setText(p->place);
        if (!p->publisher.isNull() && (changed || publisher->text().trimmed().isEmpty()))
            publisher->setText(p->publisher);
        return;
    }
    case TitleEntry::CatalogueDate: {
        const QString message = FieldChecks::dateMessage(text);
        if (!message.isEmpty()) {
            msgBox(message, MsgButtons::Ok, MsgIcon::Information, kTitle, &f);
            edit->setEnabled(true);
            focusLater(edit);
        }
        return;
    }
    case TitleEntry::Pages:
        if (text.isEmpty())
            edit->setText(QStringLiteral("0"));
        return;
    case TitleEntry::Price: {
        const std::optional<double> price = numbertext::money(text);
        const QString shown = price ? numbertext::moneyText(*price) : QStringLiteral("0");
        edit->setText(shown);
        if (mode != QLatin1String("L")) {
            QTableWidget *grid = f.Grid1();
            for (int row = 0; row < grid->rowCount(); ++row) {
                if (QTableWidgetItem *item = grid->item(row, 3))
                    item->setText(shown);
                else
                    grid->setItem(row, 3, new QTableWidgetItem(shown));
            }
        }
        return;
    }
    case TitleEntry::CopyCount: {
        const int count = FieldChecks::leadingCount(text);
        edit->setText(QString::number(count));
        const int rows = f.Grid1()->rowCount();
        if (mode != QLatin1String("L") && count > rows) {
            f.appendCopyRows(count - rows);
            f.grid_Width();
        }
        return;
    }
    default:
        return;
    }
}

void loadTitleFormFromOrder(BMmangerfrm &f)
{
    Connection conn;
    OrderLoad load;
    OrderLoad::Loaded order;
    if (!conn.open(gConnectionString) || !load.read(conn, f.cgkIDs, &order) || !order.found) {
        conn.close();
        msgBox(QStringLiteral("加载采购数据出错，请重新操作。"), MsgButtons::Ok, MsgIcon::Warning, kTitle, &f);
        return;
    }
    conn.close();
    f.setCopies({});
    auto value = [&](const char *column) {
        return order.order.value(int(OrderLoad::orderColumns().indexOf(QLatin1String(column))));
    };
    auto put = [](QLineEdit *edit, const QVariant &v) {
        if (!v.isNull())
            edit->setText(v.toString());
    };
    if (order.titleId == 0) {
        f.txtZSK(TitleEntry::ControlNumber)->setText(QStringLiteral("New"));
        const struct { const char *column; int field; } fields[] = {
            {"bookname", TitleEntry::Title},   {"author", TitleEntry::Author},     {"isbn", TitleEntry::Isbn},
            {"pubplace", TitleEntry::PubPlace}, {"publisher", TitleEntry::Publisher},
            {"pubdate", TitleEntry::PubDate},  {"edition", TitleEntry::Edition},   {"pages", TitleEntry::Pages},
            {"classcode", TitleEntry::ClassCode}, {"bookcount", TitleEntry::CopyCount}};
        for (const auto &m : fields)
            put(f.txtZSK(m.field), value(m.column));
        const struct { const char *column; int combo; } combos[] = {{"docclass", 0}, {"lagclass", 1}, {"measure", 2}};
        for (const auto &m : combos)
            if (!value(m.column).isNull())
                f.Combo2(m.combo)->setCurrentText(value(m.column).toString());
        if (!value("price").isNull())
            f.txtZSK(TitleEntry::Price)->setText(formatMoney(value("price")));
        f.doStatus = QStringLiteral("GN");
    } else {
        f.nowZSKID = order.titleId;
        f.fillTitle(order.title);
        f.txtZSK(TitleEntry::Price)->setText(value("price").isNull() ? QString() : formatMoney(value("price")));
        f.txtZSK(TitleEntry::CopyCount)->setText(value("bookcount").toString());
        f.doStatus = QStringLiteral("GC");
    }
    f.txtZSK(TitleEntry::Cataloguer)->setText(gOperatorName);
    f.txtZSK(TitleEntry::CatalogueDate)->setText(SubLib::GetServerDate().date().toString(QStringLiteral("yyyy-MM-dd")));
    const QList<CopyRow> rows = OrderLoad::orderedCopies(order);
    const int count = int(rows.size());
    f.setCopies(rows);
    if (count == 0)
        f.Grid1()->setRowCount(0);
    f.grid_Fix();
    f.grid_Width();
    f.showCopyPanel(true);
    if (count > 0)
        f.Grid1()->setCurrentCell(0, 1);
    f.Grid1()->setFocus();
}

void installTitleFormHooks()
{
    BMmangerfrm::Hooks hooks;
    hooks.save = saveTitleForm;
    hooks.fieldEntered = titleFieldEntered;
    hooks.fieldLeft = titleFieldLeft;
    hooks.loadFromOrder = loadTitleFormFromOrder;
    BMmangerfrm::setHooks(hooks);
}

} // namespace korvel

// A Z39.50 test server that serves the records of one ISO 2709 file byte
// for byte, as Unimarc (or as USmarc when asked for that syntax), from the
// database "cnmarc". Asked for XML ("text-XML"), it writes a record as
// MARCXML in UTF-8 the way careless servers do: "<" and ">" escaped, "&"
// left as it stands. Asked for OPAC, it sends an OPAC record: the record as
// its bibliographic record and one holding whose location "总书库" and call
// number "TP311/1" are GBK, as the holdings of Chinese servers are.
//   korvel_zfixtureserver <records.iso> [-drop N] <YAZ server options> tcp:127.0.0.1:<port>
// With -drop N the server hands out N records and then goes away while the
// next one is asked for: the client's connection drops in mid-present.
// A search takes one term with use attribute 4 (title: 200$a) or 7 (ISBN:
// 010$a) and finds the records whose subfield holds the term's bytes; any
// other use attribute searches the whole record. A scan lists the titles
// (200$a) in byte order from the start term, each with its count. Other
// databases get diagnostic 109 (database unavailable) with the name.
#include "common/marc/iso2709.h"
#include "common/marc/record.h"

#include <yaz/backend.h>
#include <yaz/diagbib1.h>
#include <yaz/oid_std.h>
#include <yaz/oid_util.h>
#include <yaz/prt-ext.h>
#include <yaz/z-opac.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_records;
long g_dropAfter = -1; // records handed out before the server goes away; -1: never
long g_handedOut = 0;

struct Session {
    std::map<std::string, std::vector<size_t>> sets;
};

std::mutex g_mutex; // the threaded server runs sessions side by side

void loadRecords(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string data = all.str();
    QByteArrayView file(data.data(), qsizetype(data.size()));
    qsizetype pos = 0;
    for (QByteArrayView r = korvel::marc::nextRecord(file, &pos); !r.isEmpty();
         r = korvel::marc::nextRecord(file, &pos))
        g_records.emplace_back(r.data(), size_t(r.size()));
}

// Subfield $a of the first field with this tag, as stored.
std::string subfieldA(const std::string &record, const char *tag)
{
    const auto parsed = korvel::marc::readRecord(QByteArrayView(record.data(), qsizetype(record.size())));
    const korvel::marc::Field *f = parsed ? parsed->field(tag) : nullptr;
    return f ? f->subfield('a').toStdString() : std::string();
}

bool matches(const std::string &record, int use, const std::string &term)
{
    if (use != 4 && use != 7)
        return record.find(term) != std::string::npos;
    return subfieldA(record, use == 4 ? "200" : "010").find(term) != std::string::npos;
}

bool unknownDatabase(int count, char **names, int *errcode, char **errstring)
{
    if (count == 1 && std::strcmp(names[0], "cnmarc") == 0)
        return false;
    *errcode = YAZ_BIB1_DATABASE_UNAVAILABLE;
    *errstring = names[0];
    return true;
}

int scan(void *, bend_scan_rr *rr)
{
    if (unknownDatabase(rr->num_bases, rr->basenames, &rr->errcode, &rr->errstring))
        return 0;
    if (rr->term->term->which != Z_Term_general) {
        rr->errcode = YAZ_BIB1_UNSUPP_SEARCH;
        return 0;
    }
    const std::string start(rr->term->term->u.general->buf, size_t(rr->term->term->u.general->len));
    std::map<std::string, int> titles;
    for (const std::string &r : g_records)
        ++titles[subfieldA(r, "200")];
    int n = 0;
    for (auto it = titles.lower_bound(start); it != titles.end() && n < rr->num_entries; ++it, ++n) {
        rr->entries[n].term = odr_strdup(rr->stream, it->first.c_str());
        rr->entries[n].occurrences = it->second;
        rr->entries[n].display_term = nullptr;
    }
    rr->num_entries = n;
    rr->term_position = 1;
    rr->status = BEND_SCAN_SUCCESS;
    return 0;
}

int search(void *handle, bend_search_rr *rr)
{
    auto *session = static_cast<Session *>(handle);
    if (unknownDatabase(rr->num_bases, rr->basenames, &rr->errcode, &rr->errstring))
        return 0;
    Z_RPNQuery *rpn = nullptr;
    if (rr->query->which == Z_Query_type_1 || rr->query->which == Z_Query_type_101)
        rpn = rr->query->u.type_1;
    if (!rpn || rpn->RPNStructure->which != Z_RPNStructure_simple
        || rpn->RPNStructure->u.simple->which != Z_Operand_APT
        || rpn->RPNStructure->u.simple->u.attributesPlusTerm->term->which != Z_Term_general) {
        rr->errcode = YAZ_BIB1_UNSUPP_SEARCH;
        return 0;
    }
    Z_AttributesPlusTerm *apt = rpn->RPNStructure->u.simple->u.attributesPlusTerm;
    int use = 0;
    for (int i = 0; apt->attributes && i < apt->attributes->num_attributes; ++i) {
        Z_AttributeElement *e = apt->attributes->attributes[i];
        if (*e->attributeType == 1 && e->which == Z_AttributeValue_numeric)
            use = int(*e->value.numeric);
    }
    const std::string term(apt->term->u.general->buf, size_t(apt->term->u.general->len));
    std::vector<size_t> hits;
    for (size_t i = 0; i < g_records.size(); ++i)
        if (matches(g_records[i], use, term))
            hits.push_back(i);
    rr->hits = Odr_int(hits.size());
    std::lock_guard<std::mutex> lock(g_mutex);
    session->sets[rr->setname] = std::move(hits);
    return 0;
}

// Field text for the XML answer: UTF-8, angle brackets escaped, "&" kept.
std::string xmlText(const korvel::marc::Record &record, const QByteArray &bytes)
{
    QString text = record.text(bytes);
    text.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    return text.toStdString();
}

std::string marcXml(const std::string &iso)
{
    const auto parsed = korvel::marc::readRecord(QByteArrayView(iso.data(), qsizetype(iso.size())));
    if (!parsed)
        return std::string();
    std::string out = "<record xmlns=\"http://www.loc.gov/MARC21/slim\">\n  <leader>"
                      + parsed->leader.toStdString() + "</leader>\n";
    for (const korvel::marc::Field &f : parsed->fields) {
        if (f.isControl()) {
            out += "  <controlfield tag=\"" + f.tag.toStdString() + "\">" + xmlText(*parsed, f.data)
                   + "</controlfield>\n";
            continue;
        }
        out += "  <datafield tag=\"" + f.tag.toStdString() + "\" ind1=\"" + f.indicators.left(1).toStdString()
               + "\" ind2=\"" + f.indicators.mid(1, 1).toStdString() + "\">\n";
        for (const korvel::marc::Subfield &sf : f.subfields)
            out += std::string("    <subfield code=\"") + sf.code + "\">" + xmlText(*parsed, sf.value)
                   + "</subfield>\n";
        out += "  </datafield>\n";
    }
    return out + "</record>\n";
}

// The OPAC record of a stored record (see the top of the file).
Z_OPACRecord *opacRecord(ODR o, const std::string &iso)
{
    auto *opac = static_cast<Z_OPACRecord *>(odr_malloc(o, sizeof(Z_OPACRecord)));
    opac->bibliographicRecord = z_ext_record_oid(o, yaz_oid_recsyn_unimarc, iso.data(), int(iso.size()));
    auto *circ = static_cast<Z_HoldingsAndCircData *>(odr_malloc(o, sizeof(Z_HoldingsAndCircData)));
    std::memset(circ, 0, sizeof(Z_HoldingsAndCircData));
    circ->localLocation = odr_strdup(o, "\xD7\xDC\xCA\xE9\xBF\xE2"); // 总书库
    circ->callNumber = odr_strdup(o, "TP311/1");
    auto *holding = static_cast<Z_HoldingsRecord *>(odr_malloc(o, sizeof(Z_HoldingsRecord)));
    holding->which = Z_HoldingsRecord_holdingsAndCirc;
    holding->u.holdingsAndCirc = circ;
    opac->num_holdingsData = 1;
    opac->holdingsData = static_cast<Z_HoldingsRecord **>(odr_malloc(o, sizeof(Z_HoldingsRecord *)));
    opac->holdingsData[0] = holding;
    return opac;
}

int fetch(void *handle, bend_fetch_rr *rr)
{
    auto *session = static_cast<Session *>(handle);
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto set = session->sets.find(rr->setname);
    if (set == session->sets.end() || rr->number < 1 || size_t(rr->number) > set->second.size()) {
        rr->errcode = YAZ_BIB1_PRESENT_REQUEST_OUT_OF_RANGE;
        return 0;
    }
    if (g_dropAfter >= 0 && g_handedOut++ >= g_dropAfter)
        ::_exit(0); // every connection ends with the process, no answer sent
    const std::string &stored = g_records[set->second[size_t(rr->number) - 1]];
    rr->basename = odr_strdup(rr->stream, "cnmarc");
    rr->last_in_set = size_t(rr->number) == set->second.size();
    const Odr_oid *asked = rr->request_format;
    const Odr_oid *syntax = yaz_oid_recsyn_unimarc;
    std::string record = stored;
    if (asked && oid_oidcmp(asked, yaz_oid_recsyn_usmarc) == 0) {
        syntax = yaz_oid_recsyn_usmarc;
    } else if (asked && oid_oidcmp(asked, yaz_oid_recsyn_xml) == 0) {
        syntax = yaz_oid_recsyn_xml;
        record = marcXml(stored);
    } else if (asked && oid_oidcmp(asked, yaz_oid_recsyn_opac) == 0) {
        rr->len = -1; // a structured record
        rr->record = reinterpret_cast<char *>(opacRecord(rr->stream, stored));
        rr->output_format = odr_oiddup(rr->stream, yaz_oid_recsyn_opac);
        return 0;
    }
    rr->len = int(record.size());
    rr->record = static_cast<char *>(odr_malloc(rr->stream, record.size()));
    std::memcpy(rr->record, record.data(), record.size());
    rr->output_format = odr_oiddup(rr->stream, syntax);
    return 0;
}

bend_initresult *init(bend_initrequest *q)
{
    auto *r = static_cast<bend_initresult *>(odr_malloc(q->stream, sizeof(bend_initresult)));
    r->errcode = 0;
    r->errstring = nullptr;
    r->handle = new Session;
    q->bend_search = search;
    q->bend_fetch = fetch;
    q->bend_scan = scan;
    q->implementation_name = odr_strdup(q->stream, "Korvel test server");
    return r;
}

void close(void *handle)
{
    delete static_cast<Session *>(handle);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    loadRecords(argv[1]);
    int skip = 1;
    if (argc > 4 && std::strcmp(argv[2], "-drop") == 0) {
        g_dropAfter = std::atol(argv[3]);
        skip = 3;
    }
    argv[skip] = argv[0];
    return statserv_main(argc - skip, argv + skip, init, close);
}

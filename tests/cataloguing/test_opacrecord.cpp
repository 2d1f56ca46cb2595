#include "cataloguing/copycat/zoom/marcrecord.h"
#include "cataloguing/copycat/zoom/opacrecord.h"
#include "common/marc/iso2709.h"
#include "common/marc/marctext.h"
#include "marcxmltestutil.h"

#include <yaz/oid_db.h>
#include <yaz/proto.h>

#include <cstring>

using namespace korvel;
using korvel::test::zoomErrorCode;

namespace {

// OPAC records built in YAZ's memory, as its decoder hands them out.
class OpacRecordTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        odr_destroy(m_encode);
        odr_destroy(m_decode);
    }

    template<typename T> T *make()
    {
        auto *p = static_cast<T *>(odr_malloc(m_encode, sizeof(T)));
        std::memset(p, 0, sizeof(T));
        return p;
    }
    char *gbk(const QString &text) { return odr_strdup(m_encode, marc::toGbk(text).constData()); }

    Z_External *octetRecord(const QByteArray &iso)
    {
        auto *ext = make<Z_External>();
        ext->direct_reference = odr_oiddup(m_encode, yaz_oid_recsyn_usmarc);
        ext->which = Z_External_octet;
        ext->u.octet_aligned = odr_create_Odr_oct(m_encode, iso.constData(), static_cast<int>(iso.size()));
        return ext;
    }

    Z_CircRecord *circ(bool available, const char *itemId)
    {
        auto *c = make<Z_CircRecord>();
        c->availableNow = odr_booldup(m_encode, available);
        c->itemId = odr_strdup(m_encode, itemId);
        c->renewable = odr_booldup(m_encode, !available);
        c->onHold = odr_booldup(m_encode, 0);
        return c;
    }

    template<typename T> T **array(std::initializer_list<T *> items)
    {
        auto **a = static_cast<T **>(odr_malloc(m_encode, sizeof(T *) * items.size()));
        std::copy(items.begin(), items.end(), a);
        return a;
    }

    // The record as a server sends it: BER-encoded by YAZ, then decoded.
    Z_OPACRecord *overTheWire(Z_OPACRecord *record)
    {
        EXPECT_TRUE(z_OPACRecord(m_encode, &record, 0, nullptr));
        int length = 0;
        char *ber = odr_getbuf(m_encode, &length, nullptr);
        odr_setbuf(m_decode, ber, length, 0);
        Z_OPACRecord *decoded = nullptr;
        EXPECT_TRUE(z_OPACRecord(m_decode, &decoded, 0, nullptr));
        return decoded;
    }

    ODR m_encode = odr_createmem(ODR_ENCODE);
    ODR m_decode = odr_createmem(ODR_DECODE);
};

QByteArray firstRecord(const QString &fixture)
{
    const QByteArray file = korvel::test::marcxmlFixture(fixture);
    qsizetype pos = 0;
    return marc::nextRecord(file, &pos).toByteArray();
}

QStringList childNames(const MarcXmlDom &dom, const QString &xpath)
{
    QStringList out;
    for (xmlNodePtr n : dom.select(xpath + QStringLiteral("/*")))
        out << QString::fromUtf8(reinterpret_cast<const char *>(n->name));
    return out;
}

} // namespace

TEST_F(OpacRecordTest, HoldingsAndCirculationFromADecodedRecord)
{
    auto *hc = make<Z_HoldingsAndCircData>();
    hc->callNumber = gbk(QStringLiteral("TP312/T21 & <第3版>"));
    hc->shelvingLocation = gbk(QStringLiteral("中文书库"));
    auto *volume = make<Z_Volume>();
    volume->enumeration = odr_strdup(m_encode, "v.1");
    volume->chronology = odr_strdup(m_encode, "2003");
    hc->num_volumes = 1;
    hc->volumes = array<Z_Volume>({volume});
    hc->num_circulationData = 2;
    hc->circulationData = array<Z_CircRecord>({circ(true, "B0001"), circ(false, "B0002")});

    auto *held = make<Z_HoldingsRecord>();
    held->which = Z_HoldingsRecord_holdingsAndCirc;
    held->u.holdingsAndCirc = hc;
    auto *marcHoldings = make<Z_HoldingsRecord>();
    marcHoldings->which = Z_HoldingsRecord_marcHoldingsRecord;
    marcHoldings->u.marcHoldingsRecord = octetRecord(firstRecord(QStringLiteral("marcxml-ztest.iso")));

    auto *record = make<Z_OPACRecord>();
    record->bibliographicRecord = octetRecord(firstRecord(QStringLiteral("marcxml-cnmarc-gbk.iso")));
    record->num_holdingsData = 2;
    record->holdingsData = array<Z_HoldingsRecord>({held, marcHoldings});

    priOPACRecord opac;
    EXPECT_TRUE(opac.OPAC_DOM().isEmpty());
    const Z_OPACRecord *decoded = overTheWire(record);
    opac.setRecordAddress(decoded);
    EXPECT_EQ(opac.recordAddress(), decoded);
    const MarcXmlDom &dom = opac.OPAC_DOM();
    ASSERT_FALSE(dom.isEmpty()) << dom.parseError().reason.toStdString();

    EXPECT_EQ(dom.texts(QStringLiteral("/OPACRecord/bibligraphicRecord/marc:record/marc:datafield[@tag='200']"
                                       "/marc:subfield[@code='a']")),
              QStringList{QStringLiteral("中国通史")});
    EXPECT_EQ(childNames(dom, QStringLiteral("/OPACRecord/holdingsData")),
              (QStringList{QStringLiteral("holdingsAndCirc"), QStringLiteral("marcHoldingsRecord")}));
    const QString hcPath = QStringLiteral("/OPACRecord/holdingsData/holdingsAndCirc");
    EXPECT_EQ(dom.texts(hcPath + QStringLiteral("/callNumber")), QStringList{QStringLiteral("TP312/T21 & <第3版>")});
    EXPECT_EQ(childNames(dom, hcPath), (QStringList{QStringLiteral("shelvingLocation"), QStringLiteral("callNumber"),
                                                    QStringLiteral("volumes"), QStringLiteral("circulationData")}));
    EXPECT_EQ(dom.texts(hcPath + QStringLiteral("/shelvingLocation")), QStringList{QStringLiteral("中文书库")});
    EXPECT_EQ(dom.texts(hcPath + QStringLiteral("/volumes/*")), (QStringList{QStringLiteral("v.1"), QStringLiteral("2003")}));
    // The two circulation records follow each other in one element.
    EXPECT_EQ(childNames(dom, hcPath + QStringLiteral("/circulationData")).join(u','),
              QStringLiteral("availableNow,itemId,renewable,onHold,availableNow,itemId,renewable,onHold"));
    EXPECT_EQ(dom.texts(hcPath + QStringLiteral("/circulationData/availableNow")),
              (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_EQ(dom.texts(hcPath + QStringLiteral("/circulationData/renewable")),
              (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(dom.texts(QStringLiteral("/OPACRecord/holdingsData/marcHoldingsRecord/marc:record/marc:controlfield"
                                       "[@tag='003']")),
              QStringList{QStringLiteral("DLC")});
}

TEST_F(OpacRecordTest, BibliographicPartAndUnknownKinds)
{
    priOPACRecord opac;

    auto *plain = make<Z_OPACRecord>();
    plain->bibliographicRecord = octetRecord(firstRecord(QStringLiteral("marcxml-usmarc.iso")));
    opac.setRecordAddress(overTheWire(plain));
    EXPECT_EQ(opac.OPAC_DOM().count(QStringLiteral("/OPACRecord/bibligraphicRecord/marc:record")), 1);
    EXPECT_EQ(opac.OPAC_DOM().count(QStringLiteral("/OPACRecord/holdingsData")), 0);

    // Other encodings and kinds are named, and building goes on.
    auto *arbitrary = make<Z_External>();
    arbitrary->which = Z_External_arbitrary;
    auto *unknownKind = make<Z_HoldingsRecord>();
    unknownKind->which = 3;
    auto *odd = make<Z_OPACRecord>();
    odd->bibliographicRecord = arbitrary;
    odd->num_holdingsData = 1;
    odd->holdingsData = array<Z_HoldingsRecord>({unknownKind});
    opac.setRecordAddress(odd);
    EXPECT_EQ(opac.OPAC_DOM().texts(QStringLiteral("/OPACRecord/bibligraphicRecord/unsupported/@type")),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(opac.OPAC_DOM().texts(QStringLiteral("/OPACRecord/holdingsData/unsupported/@type")),
              QStringList{QStringLiteral("3")});

    // No bibliographic record: an empty element, holdings still read.
    auto *hc = make<Z_HoldingsAndCircData>();
    hc->callNumber = odr_strdup(m_encode, "QA76");
    auto *held = make<Z_HoldingsRecord>();
    held->which = Z_HoldingsRecord_holdingsAndCirc;
    held->u.holdingsAndCirc = hc;
    auto *holdingsOnly = make<Z_OPACRecord>();
    holdingsOnly->num_holdingsData = 1;
    holdingsOnly->holdingsData = array<Z_HoldingsRecord>({held});
    opac.setRecordAddress(overTheWire(holdingsOnly));
    EXPECT_EQ(opac.OPAC_DOM().count(QStringLiteral("/OPACRecord/bibligraphicRecord")), 1);
    EXPECT_EQ(opac.OPAC_DOM().count(QStringLiteral("/OPACRecord/bibligraphicRecord/*")), 0);
    EXPECT_EQ(opac.OPAC_DOM().texts(QStringLiteral("//callNumber")), QStringList{QStringLiteral("QA76")});
}

TEST_F(OpacRecordTest, NoRecordAndBadEmbeddedRecordsKeepTheDocument)
{
    auto *good = make<Z_OPACRecord>();
    good->bibliographicRecord = octetRecord(firstRecord(QStringLiteral("marcxml-usmarc.iso")));
    priOPACRecord opac;
    opac.setRecordAddress(good);
    const QByteArray before = MarcXmlDom::nodeXmlUtf8(opac.OPAC_DOM().documentElement());

    opac.setRecordAddress(nullptr);
    EXPECT_EQ(MarcXmlDom::nodeXmlUtf8(opac.OPAC_DOM().documentElement()), before);

    auto *bad = make<Z_OPACRecord>();
    bad->bibliographicRecord = octetRecord(QByteArray(30, 'x'));
    EXPECT_EQ(zoomErrorCode([&] { opac.setRecordAddress(bad); }), 131);
    EXPECT_EQ(MarcXmlDom::nodeXmlUtf8(opac.OPAC_DOM().documentElement()), before);

    // A control character in a string field: the text does not load, and
    // the document tells why.
    auto *hc = make<Z_HoldingsAndCircData>();
    hc->callNumber = odr_strdup(m_encode, "QA\x01" "76");
    auto *held = make<Z_HoldingsRecord>();
    held->which = Z_HoldingsRecord_holdingsAndCirc;
    held->u.holdingsAndCirc = hc;
    auto *control = make<Z_OPACRecord>();
    control->num_holdingsData = 1;
    control->holdingsData = array<Z_HoldingsRecord>({held});
    opac.setRecordAddress(control);
    EXPECT_TRUE(opac.OPAC_DOM().isEmpty());
    EXPECT_NE(opac.OPAC_DOM().parseError().code, 0);
}

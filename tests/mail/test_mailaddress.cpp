#include "mail/mailaddress.h"

#include <QStringDecoder>
#include <QTest>

using namespace kvartix;

namespace {

/** The text of a header value again: encoded words decoded, each one on its own. */
QString decodedHeader(const QByteArray &header, bool *wordsValid)
{
    *wordsValid = true;
    if (!header.startsWith("=?"))
        return QString::fromLatin1(header);
    QString text;
    for (const QByteArray &word : header.split(' ')) {
        const bool framed = word.startsWith("=?UTF-8?B?") && word.endsWith("?=");
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        // A U+FEFF at a word's start is text too.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        text += utf8.decode(bytes);
        // A word may be 75 characters long and must hold whole characters.
        if (!framed || word.size() > 75 || utf8.hasError())
            *wordsValid = false;
    }
    return text;
}

} // namespace

/** The address and header checks of the SMTP sender. */
class TestMailAddress : public QObject
{
    Q_OBJECT

private slots:
    void headerText_data();
    void headerText();
};

void TestMailAddress::headerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // as a mail program shows the header

    QTest::newRow("ascii as it is")
        << QStringLiteral("Lasku 18001") << QStringLiteral("Lasku 18001");
    QTest::newRow("line breaks become blanks")
        << QStringLiteral("Lasku\r\nBcc: x@y.fi") << QStringLiteral("Lasku  Bcc: x@y.fi");
    QTest::newRow("Finnish letters encoded")
        << QStringLiteral("Lasku äöå €") << QStringLiteral("Lasku äöå €");
    QTest::newRow("long text split into whole characters")
        << QString(40, QChar(u'ä')) + QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀")
        << QString(40, QChar(u'ä')) + QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀");
    // A lone high surrogate is one unknown character and leaves the pair after it whole.
    QTest::newRow("lone high surrogate before a pair")
        << QChar(0xD800) + QStringLiteral("😀") << QStringLiteral("?😀");
    QTest::newRow("U+FEFF kept") << QStringLiteral("\uFEFFä") << QStringLiteral("\uFEFFä");
    QTest::newRow("lone surrogate at the end")
        << QStringLiteral("ä") + QChar(0xD800) << QStringLiteral("ä?");
}

void TestMailAddress::headerText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);

    const QByteArray header = encodedHeaderText(text);
    for (const char c : header)
        QVERIFY2(c >= 0x20 && c < 0x7F, header.constData());
    bool wordsValid = false;
    QCOMPARE(decodedHeader(header, &wordsValid), shown);
    QVERIFY2(wordsValid, header.constData());
}

QTEST_GUILESS_MAIN(TestMailAddress)
#include "test_mailaddress.moc"

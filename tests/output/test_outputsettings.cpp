// The settings of printed output through their dialogs: the print language, the fixed texts
// of a company (password, one tab a language, line limits, four files) and the logo.
#include "output/documentoutput.h"
#include "output/fixedtexts.h"
#include "output/outputcommands.h"
#include "output/tformsetup.h"
#include "output/tformtextinput.h"
#include "outputfixture.h"
#include "storage/secret.h"
#include "support/modalscript.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;
using namespace Qt::StringLiterals;

// Lets PrintLanguage be a column type in the data functions and be read back with QFETCH.
Q_DECLARE_METATYPE(kvartix::PrintLanguage)

namespace {

// Stored only as a hash through SecretHash::make; tests answer the password prompt with this plain
// text.
const QString password = u"salasana"_s;

// A missing file reads as "(missing)", so QCOMPARE can tell it apart from a file that exists but
// is empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

/** The text dialog as the next step: checks it with `check`, then presses `button`. */
void expectTexts(ModalScript &script, const QString &button,
                 const std::function<void(TformTextInput &)> &check)
{
    // The handler runs later, when the dialog is shown, after this function has returned. That is
    // why button and check are copied into it, while the script itself must outlive the dialog.
    script.expect(u"fixed texts"_s, [&script, button, check](QDialog &dialog) {
        auto *form = qobject_cast<TformTextInput *>(&dialog);
        if (!form ||
            form->windowTitle() != u"Kiinteät tekstit tulostettavaan laskuun/lähetteeseen"_s) {
            script.fail(describe(dialog));
            return int(QDialog::Rejected);
        }
        check(*form);
        return pressButton(dialog, button);
    });
}

/** A 40 × 20 picture of one colour, saved in the format its name says. */
bool savePicture(const QString &path, Qt::GlobalColor colour)
{
    // The picture is 40 × 20 pixels of one colour, and QImage::save picks the format from the
    // suffix of the path.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path);
}

/** The colour in the middle of the logo that a PDF of the invoice shown would print. */
QColor printedLogoColour(OutputOffice &office)
{
    // Prepares the shown invoice as a Finnish invoice, as the PDF would be made, and reads the
    // middle pixel of its logo. With no logo the result is an invalid QColor.
    const PreparedDocument document =
        prepareDocument(office.ws, office.invoice(),
                        {DocumentKind::Lasku, PrintLanguage::Finnish, office.office.programFolder});
    const QImage &logo = document.report.data.logo;
    return logo.isNull() ? QColor() : logo.pixelColor(logo.width() / 2, logo.height() / 2);
}

QStringList memoTexts(const TformTextInput &form)
{
    QStringList texts;
    // Walks form.memos() in its fixed order: info FI, advert FI, info EN, advert EN, as the
    // accessible names in textMemosHaveFinnishNames show.
    for (const QPlainTextEdit *memo : form.memos())
        texts.append(memo->toPlainText());
    return texts;
}

} // namespace

class TestOutputSettings : public QObject
{
    Q_OBJECT

private slots:
    void languageAsTheTickIsLeft_data();
    void languageAsTheTickIsLeft();

    void textsNeedThePassword_data();
    void textsNeedThePassword();
    void textsTabOfTheLanguageAllFilesSaved_data();
    void textsTabOfTheLanguageAllFilesSaved();
    void textsOfAnotherCompanyNeverSlipIn();
    void textsCancelledWriteNothing();
    void enterRefusedAtTheLineLimit_data();
    void enterRefusedAtTheLineLimit();
    void textMemosHaveFinnishNames();

    void logoForThePickedCompany_data();
    void logoForThePickedCompany();
    void chosenLogoPrintedAtOnce();
};

// The choice follows the tick even when the window is closed from its close box rather than
// accepted.
void TestOutputSettings::languageAsTheTickIsLeft_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("close"); // a button, or "" for the window's close box
    QTest::addColumn<PrintLanguage>("language");
    QTest::newRow("English, accepted") << true << u"Hyväksy"_s << PrintLanguage::English;
    QTest::newRow("English, window closed") << true << QString() << PrintLanguage::English;
    QTest::newRow("Finnish, accepted") << false << u"Hyväksy"_s << PrintLanguage::Finnish;
}

void TestOutputSettings::languageAsTheTickIsLeft()
{
    QFETCH(bool, tick);
    QFETCH(QString, close);
    QFETCH(PrintLanguage, language);
    OutputOffice office;
    // Every run starts from Finnish, so only the tick can make it English.
    QCOMPARE(office.ws.settings.printLanguage, PrintLanguage::Finnish);
    ModalScript script;
    script.expect(u"language"_s, [&](QDialog &dialog) {
        auto *form = qobject_cast<TformSetup *>(&dialog);
        // The checkbox must start unticked, since the language starts as Finnish.
        if (!form || form->windowTitle() != u"Tulostuksen kieli"_s ||
            form->gbKieli->title() != u"Kieli"_s || form->cbEnglish->text() != u"Englanti"_s ||
            form->labelHuom->text() != u"Huom! Asetusta ei tallenneta."_s ||
            form->cbEnglish->isChecked()) {
            script.fail(describe(dialog));
            return int(QDialog::Rejected);
        }
        form->cbEnglish->setChecked(tick);
        // An empty close column stands for the close box, which rejects the dialog.
        if (close.isEmpty()) {
            dialog.reject();
            return dialog.result();
        }
        return pressButton(dialog, close);
    });
    office.commands->menuLanguageClick();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(office.ws.settings.printLanguage, language);
}

// A missing optional stands for a cancelled prompt. Only a wrong non-empty answer shows VÄÄRIN!,
// and none of the three opens the texts.
void TestOutputSettings::textsNeedThePassword_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<bool>("wrong");
    QTest::newRow("wrong") << std::optional<QString>(u"arvaus"_s) << true;
    QTest::newRow("empty") << std::optional<QString>(QString()) << false;
    QTest::newRow("cancelled") << std::optional<QString>() << false;
}

void TestOutputSettings::textsNeedThePassword()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(bool, wrong);
    OutputOffice office;
    office.ws.settings.strPassword = SecretHash::make(password);
    ModalScript script;
    script.expectPassword(answer);
    if (wrong)
        script.expectPlain(u"VÄÄRIN!"_s);
    office.commands->menuAddTextClick();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(!QFileInfo::exists(QDir(office.office.companyFolder()).filePath(u"inf_fi.txt"_s)));
}

void TestOutputSettings::textsTabOfTheLanguageAllFilesSaved_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Finnish") << false;
    QTest::newRow("English") << true;
}

// Only the tab of the print language is visible and current. Saving writes all four files, with
// the hidden tab's texts as they were loaded.
void TestOutputSettings::textsTabOfTheLanguageAllFilesSaved()
{
    QFETCH(bool, english);
    OutputOffice office;
    office.ws.settings.strPassword = SecretHash::make(password);
    chooseLanguage(office, english);
    const QDir folder(office.office.companyFolder());
    // A single-byte file with CRLF ends, which must load as the Finnish text in the first memo.
    QVERIFY(writeFile(folder.filePath(u"inf_fi.txt"_s), "Maksuehto 14 p\xE4iv\xE4\xE4\r\n"));
    // The three leading bytes do not appear in the loaded memo, and the file is written back
    // without them.
    QVERIFY(writeFile(folder.filePath(u"adv_en.txt"_s), "\xEF\xBB\xBFThank you\r\n"));

    ModalScript script;
    script.expectPassword(password);
    expectTexts(script, u"Talleta"_s, [&](TformTextInput &form) {
        const int shown = english ? 1 : 0;
        if (!form.pcKieli->isTabVisible(shown) || form.pcKieli->isTabVisible(1 - shown) ||
            form.pcKieli->currentIndex() != shown ||
            form.pcKieli->tabText(shown) != (english ? u"EN"_s : u"FI"_s))
            script.fail(u"tabs"_s);
        // In memos() order, so the two missing files load as empty memos.
        const QStringList loaded{u"Maksuehto 14 päivää"_s, QString(), QString(), u"Thank you"_s};
        if (memoTexts(form) != loaded)
            script.fail(u"memos: "_s + memoTexts(form).join(u'|'));
        // The tab shown is edited; the hidden tab's memos are saved as they are.
        (english ? form.memoInf_EN : form.memoInf_FI)->setPlainText(u"Uusi €\nToinen"_s);
    });
    office.commands->menuAddTextClick();
    QVERIFY2(script.ok(), script.report());

    // Saved text uses single-byte characters, CRLF line ends and one closing CRLF, even when the
    // memo had none.
    const QByteArray edited = "Uusi \x80\r\nToinen\r\n";
    QCOMPARE(fileBytes(folder.filePath(u"inf_fi.txt"_s)),
             english ? QByteArray("Maksuehto 14 p\xE4iv\xE4\xE4\r\n") : edited);
    // adv_fi.txt never existed, yet it is written empty, because all four files are saved.
    QCOMPARE(fileBytes(folder.filePath(u"adv_fi.txt"_s)), QByteArray());
    QCOMPARE(fileBytes(folder.filePath(u"inf_en.txt"_s)), english ? edited : QByteArray());
    QCOMPARE(fileBytes(folder.filePath(u"adv_en.txt"_s)), QByteArray("Thank you\r\n"));
}

void TestOutputSettings::textsOfAnotherCompanyNeverSlipIn()
{
    // Company 1 has texts; company 2 has none. Its dialog shows empty memos and saves them so.
    OutputOffice office;
    office.ws.settings.strPassword = SecretHash::make(password);
    QVERIFY(writeFile(QDir(office.office.companyFolder()).filePath(u"adv_fi.txt"_s),
                      "Ykkösen mainos\r\n"));
    ModalScript first;
    first.expectPassword(password);
    expectTexts(first, u"Peruuta"_s, [](TformTextInput &) {});
    office.commands->menuAddTextClick();
    QVERIFY2(first.ok(), first.report());

    // After addCompany, companyFolder() refers to company 2, which is the folder checked at the
    // end.
    office.office.addCompany(2, {{u"NimiA"_s, u"Toinen Oy"_s}});
    ModalScript second;
    second.expectPassword(password);
    expectTexts(second, u"Talleta"_s, [&](TformTextInput &form) {
        // Four empty strings: no memo may carry company 1's advert.
        if (memoTexts(form) != QStringList(4))
            second.fail(u"memos: "_s + memoTexts(form).join(u'|'));
    });
    office.commands->menuAddTextClick();
    QVERIFY2(second.ok(), second.report());
    QCOMPARE(fileBytes(QDir(office.office.companyFolder()).filePath(u"adv_fi.txt"_s)),
             QByteArray());
}

void TestOutputSettings::textsCancelledWriteNothing()
{
    OutputOffice office;
    office.ws.settings.strPassword = SecretHash::make(password);
    ModalScript script;
    script.expectPassword(password);
    expectTexts(script, u"Peruuta"_s,
                [](TformTextInput &form) { form.memoAdv_fi->setPlainText(u"ei talleteta"_s); });
    office.commands->menuAddTextClick();
    QVERIFY2(script.ok(), script.report());
    // Cancelling writes no text file at all, even with a memo edited.
    QCOMPARE(QDir(office.office.companyFolder()).entryList({u"*.txt"_s}), QStringList());
}

// Enter is refused once an info memo holds two lines or an advert memo holds one. A trailing empty
// line does not count, but a line that wraps on screen counts by its visual lines.
void TestOutputSettings::enterRefusedAtTheLineLimit_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    const QString longLine = u"pitkä rivi joka rivittyy "_s.repeated(6);
    QTest::newRow("info, two lines") << u"memoInf_FI"_s << u"a\nb"_s << true;
    QTest::newRow("info, three lines") << u"memoInf_FI"_s << u"a\nb\nc"_s << false;
    QTest::newRow("info, empty last line uncounted") << u"memoInf_EN"_s << u"a\nb\n"_s << true;
    QTest::newRow("info, wrapped line counts") << u"memoInf_EN"_s << longLine << false;
    QTest::newRow("advert, one line") << u"memoAdv_fi"_s << u"a"_s << true;
    QTest::newRow("advert, two lines") << u"memoAdv_EN"_s << u"a\nb"_s << false;
    QTest::newRow("advert, empty") << u"memoAdv_EN"_s << QString() << true;
}

void TestOutputSettings::enterRefusedAtTheLineLimit()
{
    QFETCH(QString, memo);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // The form is built on its own, with no dialog run, so keys can be sent to it directly.
    TformTextInput form;
    auto *edit = form.findChild<QPlainTextEdit *>(memo);
    QVERIFY(edit);
    edit->setPlainText(text);
    // The cursor must sit at the end, so an accepted Enter appends a newline rather than splitting
    // the text.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->toPlainText(), accepted ? text + u'\n' : text);
    // Only Enter is limited: typing goes on.
    QTest::keyClick(edit, Qt::Key_X);
    QVERIFY(edit->toPlainText().endsWith(u'x'));
}

void TestOutputSettings::logoForThePickedCompany_data()
{
    QTest::addColumn<int>("picked");  // the row the pick list answers
    QTest::addColumn<bool>("chosen"); // a file chosen in the open-file dialog
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("picturesFolder"); // the user has a pictures folder
    QTest::newRow("picture chosen")
        << 2 << true << QStringList{u"LaskuLogo.PNG"_s, u"setup.ini"_s} << true;
    QTest::newRow("picture chosen, no pictures folder")
        << 2 << true << QStringList{u"LaskuLogo.PNG"_s, u"setup.ini"_s} << false;
    QTest::newRow("open-file dialog cancelled")
        << 2 << false << QStringList{u"LaskuLogo.jpg"_s, u"setup.ini"_s} << true;
    QTest::newRow("pick cancelled")
        << -1 << false << QStringList{u"LaskuLogo.jpg"_s, u"setup.ini"_s} << true;
}

// The logo goes to the company picked from the list, not to the active one. It keeps the name
// LaskuLogo with the chosen file's suffix and takes the place of the old logo, while other files
// stay.
void TestOutputSettings::logoForThePickedCompany()
{
    QFETCH(int, picked);
    QFETCH(bool, chosen);
    QFETCH(QStringList, files);
    QFETCH(bool, picturesFolder);
    const QString pictures = QDir::home().filePath(u"Pictures"_s);
    if (picturesFolder)
        QVERIFY(QDir().mkpath(pictures));
    else
        QVERIFY(QDir(pictures).removeRecursively());
    OutputOffice office;
    office.office.addCompany(2, {{u"NimiA"_s, u"Toinen Oy"_s}});
    const QDir second(office.office.companyFolder());
    QVERIFY(writeFile(second.filePath(u"LaskuLogo.jpg"_s), "vanha"));
    QVERIFY(writeFile(second.filePath(u"setup.ini"_s), "[x]"));
    // Company 1 is made active again, so the pick for company 2 differs from the active company.
    office.office.activate(1);
    office.companyPicked = picked;
    const QString picture = office.office.path(u"kuva.PNG"_s);
    QVERIFY(writeFile(picture, "uusi"));

    ModalScript script;
    // A pick of -1 cancels the list, and then no open-file dialog may appear.
    if (picked > 0) {
        script.expect(u"open file"_s, [&](QDialog &dialog) {
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            if (!files || files->windowTitle() !=
                              u"Valitse laskun ja lähetteen logo yritykselle: Toinen Oy"_s)
                script.fail(describe(dialog));
            // Pictures are looked for in the pictures folder, the home folder without one.
            const QString start = picturesFolder ? pictures : QDir::homePath();
            // The start folder and the image filter are checked only when the dialog really is a
            // QFileDialog.
            if (files &&
                (QDir(files->directory()) != QDir(start) ||
                 files->selectedNameFilter() != u"Kuvat (*.jpg *.jpeg *.png *.bmp *.gif)"_s))
                script.fail(files->directory().path() + u" "_s + files->selectedNameFilter());
            if (!files || !chosen) {
                dialog.reject();
                return dialog.result();
            }
            files->selectFile(picture);
            dialog.accept(); // QFileDialog::accept(), which checks the file
            return dialog.result();
        });
    }
    office.commands->menuLisääLogoClick();
    QVERIFY2(script.ok(), script.report());
    // Expected files in name order: LaskuLogo.PNG in place of LaskuLogo.jpg when a picture is
    // chosen, otherwise the old logo unchanged, with setup.ini always kept.
    QCOMPARE(second.entryList(QDir::Files, QDir::Name), files);
    if (chosen)
        QCOMPARE(fileBytes(second.filePath(u"LaskuLogo.PNG"_s)), QByteArray("uusi"));
    // The active company stays the same.
    QCOMPARE(office.ws.activeYritysID(), 1);
    // The active company's folder gets no logo.
    QCOMPARE(QDir(office.office.companyFolder()).entryList({u"LaskuLogo*"_s}), QStringList());
}

// Replacing the logo with a file of the same name, byte size and format must still print the new
// picture, so the picture printed next is read anew rather than reused.
void TestOutputSettings::chosenLogoPrintedAtOnce()
{
    OutputOffice office;
    const QDir company(office.office.companyFolder());
    QVERIFY(savePicture(company.filePath(u"LaskuLogo.bmp"_s), Qt::red));
    QCOMPARE(printedLogoColour(office), QColor(Qt::red));

    // The same name, size in bytes and format: only the picture differs from the one read.
    const QString picture = office.office.path(u"uusi.bmp"_s);
    QVERIFY(savePicture(picture, Qt::blue));
    // Row 1 of the pick list is the active company itself.
    office.companyPicked = 1;
    ModalScript script;
    script.expect(u"open file"_s, [&](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        if (!files) {
            script.fail(describe(dialog));
            return int(QDialog::Rejected);
        }
        files->selectFile(picture);
        dialog.accept();
        return dialog.result();
    });
    office.commands->menuLisääLogoClick();
    QVERIFY2(script.ok(), script.report());
    // Still one logo file: the new one replaced the old rather than being added beside it.
    QCOMPARE(company.entryList({u"LaskuLogo*"_s}), QStringList{u"LaskuLogo.bmp"_s});
    QCOMPARE(printedLogoColour(office), QColor(Qt::blue));
}

void TestOutputSettings::textMemosHaveFinnishNames()
{
    TformTextInput form;
    QStringList names;
    // The accessible interface needs a non-const widget, hence the cast on memos in the const
    // list.
    for (const QPlainTextEdit *memo : form.memos())
        names << QAccessible::queryAccessibleInterface(const_cast<QPlainTextEdit *>(memo))
                     ->text(QAccessible::Name);
    QCOMPARE(names, (QStringList{u"Teksti viitenumeron yläpuolelle, suomeksi"_s,
                                 u"Teksti oikeaan alanurkkaan, suomeksi"_s,
                                 u"Teksti viitenumeron yläpuolelle, englanniksi"_s,
                                 u"Teksti oikeaan alanurkkaan, englanniksi"_s}));
}

QTEST_MAIN(TestOutputSettings)
#include "test_outputsettings.moc"

#include "app/tformmain.h"

#include "app/backupcommands.h"
#include "app/picturepage.h"
#include "app/programcommands.h"
#include "app/startup.h"
#include "billing/laskustore.h"
#include "billing/payments.h"
#include "companies/companycommands.h"
#include "companies/periodcommands.h"
#include "invoice/creditnotecommand.h"
#include "invoice/invoicecommands.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "mail/emailsettingscommand.h"
#include "mail/mailcommands.h"
#include "mail/tformemailsettings.h"
#include "output/documentfiles.h"
#include "output/finvoicecommand.h"
#include "output/outputcommands.h"
#include "output/remindercommands.h"
#include "receivables/receivablecommands.h"
#include "registers/customercommands.h"
#include "registers/einvoicecommands.h"
#include "registers/productcommands.h"
#include "settings/settingsfiles.h"
#include "storage/error.h"
#include "ui/command.h"
#include "ui/tformselect.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace kvartix {

namespace {
const QString baseCaption = QStringLiteral("   Laskutus");
constexpr int designWidth = 863 + 258 + 50;      // the navigator group's right edge + 50
constexpr int designHeight = 81 + 189 + 20 * 24; // action panel + editors + 20 grid rows

/** A menu caption as the user reads it: without the '&' that marks its Alt key. */
QString shownCaption(const QAction *action)
{
    QStringList parts = action->text().split(QStringLiteral("&&")); // "&&" is a shown '&'
    for (QString &part : parts)
        part.remove(QLatin1Char('&'));
    return parts.join(QLatin1Char('&'));
}

/**
 * `wanted` moved and shrunk, if need be, into the free area of the screen it is on; on none of
 * the screens there now, centred on the primary one. Centred anyway when `centre` is set.
 */
QRect keptOnScreen(QRect wanted, bool centre)
{
    const QScreen *screen = QGuiApplication::screenAt(wanted.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
        centre = true;
    }
    if (!screen)
        return wanted;
    const QRect area = screen->availableGeometry();
    wanted.setSize(wanted.size().boundedTo(area.size()));
    if (centre) {
        wanted.moveCenter(area.center());
        return wanted;
    }
    wanted.moveLeft(qBound(area.left(), wanted.left(), area.right() - wanted.width() + 1));
    wanted.moveTop(qBound(area.top(), wanted.top(), area.bottom() - wanted.height() + 1));
    return wanted;
}

Q_LOGGING_CATEGORY(lcWindow, "kvartix.window")

} // namespace

TformMain::TformMain(const SystemFolders &folders, const QString &programFolder, QWidget *parent)
    : QMainWindow(parent), m_folders(folders),
      m_formSelect([this] { return std::make_shared<TformSelect>(this); })
{
    pagesControl = new QStackedWidget(this);
    tabYritys = new PicturePage(pagesControl);
    m_invoicePage = new InvoicePage(pagesControl);
    pagesControl->addWidget(tabYritys);
    pagesControl->addWidget(m_invoicePage);
    setCentralWidget(pagesControl);

    m_editor = std::make_unique<InvoiceEditor>(m_ws, *m_invoicePage);
    connectNavigator();
    m_invoices = std::make_unique<InvoiceCommands>(m_ws, *m_editor, m_formSelect);
    connect(m_invoicePage->buttonUusiLasku, &QPushButton::clicked, this,
            [this] { runCommand([this] { m_invoices->buttonUusiLaskuClick(); }); });
    connect(m_invoicePage->buttonTalletaLasku, &QPushButton::clicked, this,
            [this] { runCommand([this] { m_invoices->buttonTalletaLaskuClick(); }); });
    m_periods = std::make_unique<PeriodCommands>(m_ws, *this, *m_editor, m_formSelect);
    m_companies =
        std::make_unique<CompanyCommands>(m_ws, *this, *m_editor, *m_periods, m_formSelect);
    m_customers = std::make_unique<CustomerCommands>(m_ws, *this, *m_editor, m_formSelect);
    m_eInvoice = std::make_unique<EInvoiceCommands>(m_ws, *m_customers);
    m_products = std::make_unique<ProductCommands>(m_ws, *this, *m_editor, m_formSelect);
    m_receivables = std::make_unique<ReceivableCommands>(m_ws, *this, *m_editor, *m_periods, this);
    connect(m_editor.get(), &InvoiceEditor::customerPickRequested, this,
            [this] { runCommand([this] { m_customers->vleLaskuDblClick(); }); });
    connect(m_invoicePage->buttonAddItem, &QPushButton::clicked, this,
            [this] { runCommand([this] { m_products->buttonAddItemClick(); }); });
    m_program = std::make_unique<ProgramCommands>(programFolder, this);
    m_emailSettings = std::make_unique<EmailSettingsCommand>(m_ws, this);
    createOutputAndMail(programFolder);
    m_startup = std::make_unique<StartupSequence>(
        m_ws, m_folders, *this, *m_editor,
        StartupSequence::Commands{*m_companies, *m_periods, *m_customers, *m_products});
    m_backup = std::make_unique<BackupCommands>(
        m_ws, *m_editor, m_folders.userDocuments,
        [this] {
            pagesControl->setCurrentWidget(tabYritys);
            setWindowTitle(baseCaption);
            StartTimer();
        },
        this);

    FormCreate();
    connect(m_editor.get(), &InvoiceEditor::stateChanged, this,
            [this] { updateDocumentActions(); });
    updateDocumentActions();
    qApp->installEventFilter(this);
}

TformMain::~TformMain()
{
    qApp->removeEventFilter(this);
}

void TformMain::FormCreate()
{
    setFont(QFont(QStringLiteral("Tahoma"), 12));
    setWindowTitle(baseCaption);
    resize(designWidth, designHeight);
    m_invoicePage->layoutColumns(designWidth);
    m_laidOutWidth = designWidth;
    restoreWindowPlacement();

    buildMenu();
    buildFunctionKeys();

    statusText = new QLabel(QStringLiteral("Varnholt Works - Laskutusohjelma Kvartix"));
    statusText->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(statusText, 1);
    statusBar()->setSizeGripEnabled(true);

    pagesControl->setCurrentWidget(tabYritys);
}

void TformMain::StartTimer()
{
    m_startup->StartTimer();
}

void TformMain::scheduleStart()
{
    // Queued, so that the window (on its picture page) is shown first; the page stays for as
    // long as the start really takes.
    QMetaObject::invokeMethod(this, &TformMain::StartTimer, Qt::QueuedConnection);
}

QMenuBar *TformMain::mainMenu() const
{
    return menuBar();
}

void TformMain::buildMenu()
{
    QMenuBar *menuMain = menuBar();
    QFont menuFont = menuMain->font();
    menuFont.setPointSize(10);
    menuMain->setFont(menuFont);

    auto item = [this](QMenu *menu, const QString &caption, std::function<void()> command) {
        QAction *action = menu->addAction(caption);
        connect(action, &QAction::triggered, this, [command] { runCommand(command); });
        return action;
    };
    auto menu = [menuMain, &menuFont](const QString &caption) {
        QMenu *m = menuMain->addMenu(caption);
        m->setFont(menuFont);
        return m;
    };

    QMenu *tiedosto = menu(QStringLiteral("&Tiedosto"));
    item(tiedosto, QStringLiteral("&Avaa lasku-/lähetekansio"),
         [this] { m_output->menuOpenFolderClick(); });
    tiedosto->addSeparator();
    item(tiedosto, QStringLiteral("&Varmuuskopioi…"),
         [this] { m_backup->menuVarmuuskopioiClick(); });
    item(tiedosto, QStringLiteral("&Palauta varmuuskopio…"),
         [this] { m_backup->menuPalautaVarmuuskopioClick(); });
    tiedosto->addSeparator();
    item(tiedosto, QStringLiteral("&Sulje ohjelma"), [this] { menuSuljeohjelmaClick(); });

    CompanyCommands &c = *m_companies;
    QMenu *yritys = menu(QStringLiteral("Laskuttava &yritys"));
    item(yritys, QStringLiteral("&Valitse"), [&c] { c.menuYritysValitseClick(); });
    yritys->addSeparator();
    item(yritys, QStringLiteral("&Näytä tiedot"), [&c] { c.menuYritysShowClick(); });
    item(yritys, QStringLiteral("&Muokkaa"), [&c] { c.menuYritysMuokkaaClick(); });
    yritys->addSeparator();
    item(yritys, QStringLiteral("&Lisää uusi"), [&c] { c.menuYritysUusiClick(); });
    item(yritys, QStringLiteral("&Poista"), [&c] { c.menuPoistaPoistaClick(); });

    PeriodCommands &p = *m_periods;
    QMenu *kausi = menu(QStringLiteral("Laskutus&kausi"));
    item(kausi, QStringLiteral("&Näytä/Valitse"), [&p] { p.menuValitseKausiClick(); });
    kausi->addSeparator();
    item(kausi, QStringLiteral(" &Lisää uusi"), [&p] { p.menuLisääKausiClick(); });
    item(kausi, QStringLiteral("&Poista kausi"), [&p] { p.menuPoistaKausiClick(); });

    CustomerCommands &a = *m_customers;
    QMenu *asiakas = menu(QStringLiteral("&Asiakas"));
    item(asiakas, QStringLiteral("&Näytä/Valitse"), [&a] { a.menuAsiakasValitseClick(); });
    asiakas->addSeparator();
    item(asiakas, QStringLiteral("&Lisää uusi"), [&a] { a.menuAsiakasUusiClick(); });
    item(asiakas, QStringLiteral("&Muokkaa"), [&a] { a.menuAsiakasMuokkaaClick(); });
    item(asiakas, QStringLiteral("&Poista"), [&a] { a.menuAsiakasPoistaClick(); });
    item(asiakas, QStringLiteral("&Verkkolaskuosoite"),
         [this] { m_eInvoice->menuAsiakasVerkkolaskuClick(); });

    ProductCommands &t = *m_products;
    QMenu *tuote = menu(QStringLiteral("T&uote"));
    item(tuote, QStringLiteral("&Näytä/Valitse"), [&t] { t.menuTuoteValitseClick(); });
    tuote->addSeparator();
    item(tuote, QStringLiteral("&Lisää uusi"), [&t] { t.menuTuoteUusiClick(); });
    item(tuote, QStringLiteral("&Muokkaa"), [&t] { t.menuTuoteMuokkaaClick(); });
    item(tuote, QStringLiteral("&Poista"), [&t] { t.menuTuotePoistaClick(); });

    auto documentItem = [this, &item](QMenu *menu, const QString &caption,
                                      std::function<void()> command) {
        documentActions << item(menu, caption, std::move(command));
    };
    QMenu *lasku = menu(QStringLiteral("&Lasku"));
    documentItem(lasku, QStringLiteral("&Esikatsele"),
                 [this] { m_output->menuPreviewLaskuClick(); });
    documentItem(lasku, QStringLiteral("&Tulosta"), [this] { m_output->menuPrintLaskuClick(); });
    documentItem(lasku, QStringLiteral("Tulosta (p&df)"), [this] { m_output->laskuToPdfClick(); });
    documentItem(lasku, QStringLiteral("Tulosta &Finvoice (xml)"),
                 [this] { m_finvoice->laskuToFinvoiceClick(); });
    documentItem(lasku, QStringLiteral("Lähetä &sähköpostilla"),
                 [this] { m_mail->menuEmailLaskuClick(); });
    lasku->addSeparator();
    buildReminderItems(lasku, item);
    lasku->addSeparator();
    InvoiceCommands &l = *m_invoices;
    item(lasku, QStringLiteral("Etsi &lasku"), [&l] { l.menuEtsiLaskuClick(); });
    lasku->addSeparator();
    ReceivableCommands &r = *m_receivables;
    item(lasku, QStringLiteral("&Avoimet laskut"), [&r] { r.menuAvoimetLaskutClick(); });
    // Like the documents, these act on the stored invoice shown.
    documentItem(lasku, QStringLiteral("Mer&kitse maksetuksi…"),
                 [&r] { r.menuMerkitseMaksetuksiClick(); });
    documentItem(lasku, QStringLiteral("Peru su&oritus…"), [&r] { r.menuPeruSuoritusClick(); });
    item(lasku, QStringLiteral("Lue t&iliote (camt.054)…"), [&r] { r.menuLueTilioteClick(); });
    lasku->addSeparator();
    item(lasku, QStringLiteral("&Poista lasku"), [&l] { l.menuPoistaLaskuClick(); });
    item(lasku, QStringLiteral("Poista lasku&rivi"), [&l] { l.menuPoistaLaskuriviClick(); });

    QMenu *lahete = menu(QStringLiteral("Lä&hete"));
    documentItem(lahete, QStringLiteral("&Esikatsele"),
                 [this] { m_output->menuPreviewNoteClick(); });
    documentItem(lahete, QStringLiteral("&Tulosta"), [this] { m_output->menuPrintNoteClick(); });
    documentItem(lahete, QStringLiteral("Tulosta (p&df)"),
                 [this] { m_output->laheteToPdfClick(); });
    // The delivery note is never mailed: its e-mail item is kept hidden and does nothing.
    QAction *noteMail = lahete->addAction(QStringLiteral("Lähetä &sähköpostilla"));
    noteMail->setVisible(false);
    noteMail->setEnabled(false);

    // A menu of database tools that the program never shows nor enables.
    QMenu *tietokanta = menu(QStringLiteral("T&ietokanta"));
    tietokanta->menuAction()->setVisible(false);
    tietokanta->menuAction()->setEnabled(false);

    QMenu *asetukset = menu(QStringLiteral("A&setukset"));
    item(asetukset, QStringLiteral("&Kirjoitin"), [this] { m_output->menuPrinterSetupClick(); });
    item(asetukset, QStringLiteral("&Sähköpostin asetukset"),
         [this] { m_emailSettings->SahkopostiClick(); });
    item(asetukset, QStringLiteral("&Tulostuksen kieli"),
         [this] { m_output->menuLanguageClick(); });
    item(asetukset, QStringLiteral("&Oma verkkolaskuosoite"),
         [this] { m_eInvoice->menuOmaVerkkolaskuClick(); });
    asetukset->addSeparator();
    item(asetukset, QStringLiteral("Lisää &logo"), [this] { m_output->menuLisääLogoClick(); });
    item(asetukset, QStringLiteral("&Määritä lisätekstit"),
         [this] { m_output->menuAddTextClick(); });

    ProgramCommands &o = *m_program;
    QMenu *ohjelma = menu(QStringLiteral("&Ohjelma"));
    item(ohjelma, QStringLiteral("&Ohje"), [&o] { o.menuOhjeClick(); });
    item(ohjelma, QStringLiteral("&Versio"), [&o] { o.menuTietoaohjelmastaClick(); });
    item(ohjelma, QStringLiteral("Versio&historia"), [&o] { o.menuHistoryClick(); });
    ohjelma->addSeparator();
    item(ohjelma, QStringLiteral("&Eula"), [&o] { o.menuEulaClick(); });
}

void TformMain::createOutputAndMail(const QString &programFolder)
{
    OutputHooks hooks;
    hooks.selectYritys = [this] { return m_companies->selectYritys(); };
    hooks.savePrinter = [this] { savePrinter(m_ws); };
    hooks.programFolder = programFolder;
    m_output = std::make_unique<OutputCommands>(m_ws, hooks, this);
    m_mail = std::make_unique<MailCommands>(m_ws, *m_output, this);
    m_finvoice = std::make_unique<FinvoiceCommand>(m_ws, *m_output);
    m_creditNote = std::make_unique<CreditNoteCommand>(m_ws, *m_editor);
    m_receivables->setReminderAction(
        [this](const QString &kausi, qint64 laskuID) { m_mail->remindAsChosen(kausi, laskuID); });

    OutputCommands &o = *m_output;
    connect(m_invoicePage->buttonTulostaLasku, &QPushButton::clicked, this,
            [&o] { runCommand([&o] { o.buttonTulostaLaskuClick(); }); });
    connect(m_invoicePage->buttonTulostaLahete, &QPushButton::clicked, this,
            [&o] { runCommand([&o] { o.buttonTulostaLaheteClick(); }); });
}

void TformMain::buildReminderItems(
    QMenu *lasku,
    const std::function<QAction *(QMenu *, const QString &, std::function<void()>)> &item)
{
    QMenu *muistutus = lasku->addMenu(QStringLiteral("&Maksumuistutus"));
    ReminderCommands &r = m_mail->reminders();
    item(muistutus, QStringLiteral("&Esikatsele"),
         [&r] { r.menuMuistutusClick(ReminderOutput::Preview); });
    item(muistutus, QStringLiteral("&Tulosta"),
         [&r] { r.menuMuistutusClick(ReminderOutput::Print); });
    item(muistutus, QStringLiteral("Tulosta (p&df)"),
         [&r] { r.menuMuistutusClick(ReminderOutput::Pdf); });
    item(muistutus, QStringLiteral("Lähetä &sähköpostilla"),
         [this] { m_mail->menuEmailMuistutusClick(); });
    reminderAction = muistutus->menuAction();
    creditNoteAction = item(lasku, QStringLiteral("H&yvityslasku"),
                            [this] { m_creditNote->menuHyvityslaskuClick(); });
    // The invoice's status may have changed since it was shown (a payment marked elsewhere).
    connect(lasku, &QMenu::aboutToShow, this, [this] { updateDocumentActions(); });
}

void TformMain::updateDocumentActions()
{
    // Documents are made of the stored invoice shown: while an invoice is being written they
    // would show another one, so they wait, as F6 and F7 do.
    const bool stored = m_editor->showsStoredLasku();
    for (QAction *action : std::as_const(documentActions))
        action->setEnabled(stored);
    qint64 status = -1;
    if (stored) {
        try {
            status = LaskuStore(m_ws.laskuFDConnection).status(m_ws.loadedLaskuID);
        } catch (const Error &) {
            status = -1; // an invoice that can't be read is reminded and credited of nothing
        }
    }
    if (reminderAction)
        reminderAction->setEnabled(status == qint64(LaskuStatus::Open) ||
                                   status == qint64(LaskuStatus::PartlyPaid));
    if (creditNoteAction)
        creditNoteAction->setEnabled(status >= 0 && status != qint64(LaskuStatus::Credited));
}

void TformMain::connectNavigator()
{
    DataSet &invoices = m_ws.laskuFDQuery;
    const std::pair<QToolButton *, void (DataSet::*)()> moves[] = {
        {m_invoicePage->navigatorFirst, &DataSet::first},
        {m_invoicePage->navigatorPrior, &DataSet::prior},
        {m_invoicePage->navigatorNext, &DataSet::next},
        {m_invoicePage->navigatorLast, &DataSet::last},
    };
    for (const auto &[button, move] : moves) {
        connect(button, &QToolButton::clicked, this, [this, &invoices, move = move] {
            runCommand([&] {
                if (!m_editor->endEdit())
                    return;
                (invoices.*move)();
                m_invoices->LaskuNavigatorClick();
            });
        });
    }
}

void TformMain::buildFunctionKeys()
{
    const InvoicePage &page = *m_invoicePage;
    const std::pair<Qt::Key, QPushButton *> keys[] = {
        {Qt::Key_F2, page.buttonUusiLasku},     {Qt::Key_F3, page.buttonTalletaLasku},
        {Qt::Key_F4, page.buttonMuokkaaLaskua}, {Qt::Key_F5, page.buttonAddItem},
        {Qt::Key_F6, page.buttonTulostaLasku},  {Qt::Key_F7, page.buttonTulostaLahete},
        {Qt::Key_F8, page.buttonCancel},
    };
    for (const auto &[key, button] : keys) {
        auto *action = new QAction(this);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WindowShortcut);
        // A key acts only in the state in which its button is enabled.
        connect(action, &QAction::triggered, this, [this, button = button] {
            if (button->isEnabled() && isInvoicePageShown())
                button->click();
        });
        addAction(action);
        laskuActionList << action;
    }
}

QAction *TformMain::functionKeyAction(int key) const
{
    for (QAction *action : laskuActionList)
        if (action->shortcut() == QKeySequence(key))
            return action;
    return nullptr;
}

QAction *TformMain::menuAction(const QString &menu, const QString &item) const
{
    for (QAction *top : menuBar()->actions()) {
        if (shownCaption(top) != menu || !top->menu())
            continue;
        for (QAction *action : top->menu()->actions())
            if (shownCaption(action) == item)
                return action;
    }
    return nullptr;
}

void TformMain::setCompanyCaption(const QString &nimiA)
{
    setWindowTitle(baseCaption + QStringLiteral(" - ") + nimiA);
}

void TformMain::showInvoicePage()
{
    pagesControl->setCurrentWidget(m_invoicePage);
}

bool TformMain::isInvoicePageShown() const
{
    return pagesControl->currentWidget() == m_invoicePage;
}

void TformMain::menuSuljeohjelmaClick()
{
    if (close())
        QApplication::quit();
}

void TformMain::closeEvent(QCloseEvent *event)
{
    // An invoice being written is never dropped without asking.
    bool ended = true;
    runCommand([&] { ended = m_editor->endEdit(); });
    if (ended) {
        saveWindowPlacement();
        event->accept();
    } else {
        event->ignore();
    }
}

void TformMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The page follows the window's new width; a change of height alone moves nothing.
    if (event->size().width() != m_laidOutWidth) {
        m_laidOutWidth = event->size().width();
        m_invoicePage->layoutForResize(m_laidOutWidth);
    }
    placementChanged();
}

void TformMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    placementChanged();
}

void TformMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        placementChanged();
}

QString TformMain::placementFile() const
{
    const QString folder = dataFolderIn(m_folders.sharedDocuments);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("setup.ini"));
}

void TformMain::restoreWindowPlacement()
{
    const QString file = placementFile();
    m_placement = file.isEmpty() ? WindowPlacement() : readWindowPlacement(file);
    const bool saved = m_placement.isValid();
    setGeometry(keptOnScreen(saved ? m_placement.geometry : geometry(), !saved));
    if (m_placement.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    m_placementTimer = new QTimer(this);
    m_placementTimer->setSingleShot(true);
    m_placementTimer->setInterval(1000);
    connect(m_placementTimer, &QTimer::timeout, this, &TformMain::saveWindowPlacement);
}

void TformMain::placementChanged()
{
    // Written a moment after the user stops dragging, not at every step of the drag.
    if (isVisible() && m_placementTimer)
        m_placementTimer->start();
}

void TformMain::saveWindowPlacement()
{
    m_placementTimer->stop();
    const WindowPlacement now{normalGeometry(), isMaximized()};
    const QString file = placementFile();
    // Before the start-up has made the data folder there is nowhere to keep it.
    if (!now.isValid() || now == m_placement || file.isEmpty() ||
        !QFileInfo(QFileInfo(file).path()).isDir())
        return;
    try {
        kvartix::saveWindowPlacement(file, now);
        m_placement = now;
    } catch (const Error &error) {
        // Only the window's place is lost; no message in the middle of a drag.
        qCWarning(lcWindow).noquote() << "Window placement not saved:" << error.message();
    }
}

bool TformMain::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every key before the focused control does.
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this && widget->isActiveWindow() &&
            FormKeyDown(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TformMain::FormKeyDown(QKeyEvent *event)
{
    // Tab never moves the focus the usual way here: the invoice page keeps its own cycle.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier) {
        if (isInvoicePageShown())
            m_editor->tabPressed();
        return true;
    }
    if (!(event->modifiers() & Qt::ShiftModifier))
        return false;
    void (DataSet::*move)() = nullptr;
    switch (event->key()) {
    case Qt::Key_PageUp:
        move = &DataSet::prior;
        break;
    case Qt::Key_PageDown:
        move = &DataSet::next;
        break;
    case Qt::Key_Home:
        move = &DataSet::first;
        break;
    case Qt::Key_End:
        move = &DataSet::last;
        break;
    default:
        return false;
    }
    runCommand([this, move] {
        // Browsing never drops an invoice being written without asking.
        if (!m_editor->endEdit())
            return;
        DataSet &invoices = m_ws.laskuFDQuery;
        (invoices.*move)();
        if (invoices.isOpen()) {
            m_editor->loadLasku();
            m_editor->setLaskuLocked(true);
        }
    });
    return true;
}

} // namespace kvartix

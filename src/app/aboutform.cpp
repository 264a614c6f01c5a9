#include "app/aboutform.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>
#include <QVersionNumber>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace kvartix {

namespace {

const QString supportAddress = QStringLiteral("tuki@varnholt.example");
const QString rightsNotice = QStringLiteral("© 2026 Varnholt Works. Kaikki oikeudet pidätetään.");
constexpr int emblemSize = 57;

QString osPlatformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    QString name = QSysInfo::kernelType();
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return name;
#endif
}

QString servicePack()
{
#ifdef Q_OS_WIN
    // GetVersionExW is deprecated but still the one call that reports the service pack.
#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4996)
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    const bool known = GetVersionExW(reinterpret_cast<OSVERSIONINFOW *>(&info));
#if defined(_MSC_VER)
#pragma warning(pop)
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    if (known)
        return QStringLiteral("%1.%2").arg(info.wServicePackMajor).arg(info.wServicePackMinor);
#endif
    // Other systems have no service packs.
    return {};
}

QLabel *valueLabel(const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // System strings are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // No accessible name: a screen reader reads the value itself, the caption after it.
    label->setAccessibleDescription(caption);
    return label;
}

QFrame *rule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void addRow(QGridLayout *grid, const QString &caption, QLabel *value)
{
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption, value->parentWidget()), row, 0);
    grid->addWidget(value, row, 1);
}

} // namespace

QString versionText(const FileVersion &version)
{
    return QStringLiteral("%1.%2.%3 Build %4")
        .arg(version.major)
        .arg(version.minor)
        .arg(version.release)
        .arg(version.build);
}

QString osVersionNumber()
{
    // Linux kernels carry a suffix ("6.1.0-18-amd64"); only the numbers are wanted.
    const QString kernel = QSysInfo::kernelVersion();
    const QVersionNumber number = QVersionNumber::fromString(kernel);
    return number.isNull() ? kernel : number.toString();
}

TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("Laskutusohjelma"));
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont dialogFont(QStringLiteral("MS Sans Serif"), 9);
    dialogFont.setStyleHint(QFont::SansSerif);
    setFont(dialogFont);

    imageEmblem = new QLabel(this);
    imageEmblem->setObjectName(QStringLiteral("imageEmblem"));
    imageEmblem->setFixedSize(emblemSize, emblemSize);
    imageEmblem->setPixmap(QPixmap(QStringLiteral(":/kvartix/about/emblem.png")));
    imageEmblem->setAccessibleName(QStringLiteral("Kvartix"));

    labelVersion = valueLabel(QStringLiteral("Versio:"), this);
    labelVersion->setObjectName(QStringLiteral("labelVersion"));
    labelSupport = valueLabel(QStringLiteral("Tuki:"), this);
    labelSupport->setObjectName(QStringLiteral("labelSupport"));
    labelRights = valueLabel(QStringLiteral("Oikeudet:"), this);
    labelRights->setObjectName(QStringLiteral("labelRights"));
    labelOsDescription = valueLabel(QStringLiteral("Käyttöjärjestelmä"), this);
    labelOsDescription->setObjectName(QStringLiteral("labelOsDescription"));
    labelPlatform = valueLabel(QStringLiteral("OS Platform:"), this);
    labelPlatform->setObjectName(QStringLiteral("labelPlatform"));
    labelVersionNumber = valueLabel(QStringLiteral("Version number:"), this);
    labelVersionNumber->setObjectName(QStringLiteral("labelVersionNumber"));
    labelServicePack = valueLabel(QStringLiteral("Service Pack"), this);
    labelServicePack->setObjectName(QStringLiteral("labelServicePack"));

    buttonOK = new QPushButton(QStringLiteral("OK"), this);
    buttonOK->setObjectName(QStringLiteral("buttonOK"));
    buttonOK->setAccessibleName(QStringLiteral("OK"));
    buttonOK->setDefault(true);
    connect(buttonOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *programGrid = new QGridLayout;
    addRow(programGrid, QStringLiteral("Versio:"), labelVersion);
    addRow(programGrid, QStringLiteral("Tuki:"), labelSupport);
    addRow(programGrid, QStringLiteral("Oikeudet:"), labelRights);
    programGrid->setColumnStretch(1, 1);

    auto *programRow = new QHBoxLayout;
    programRow->addWidget(imageEmblem, 0, Qt::AlignTop);
    programRow->addSpacing(8);
    programRow->addLayout(programGrid, 1);

    auto *systemGrid = new QGridLayout;
    systemGrid->addWidget(labelOsDescription, 0, 0, 1, 2);
    addRow(systemGrid, QStringLiteral("OS Platform:"), labelPlatform);
    addRow(systemGrid, QStringLiteral("Version number:"), labelVersionNumber);
    addRow(systemGrid, QStringLiteral("Service Pack"), labelServicePack);
    systemGrid->setColumnStretch(1, 1);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(buttonOK);
    buttonRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(programRow);
    layout->addWidget(rule(this));
    layout->addLayout(systemGrid);
    layout->addWidget(rule(this));
    layout->addLayout(buttonRow);
}

void TAboutForm::FormActivate()
{
    labelVersion->setText(versionText(programFileVersion));
    labelSupport->setText(supportAddress);
    labelRights->setText(rightsNotice);
    labelOsDescription->setText(QSysInfo::prettyProductName());
    labelPlatform->setText(osPlatformName());
    labelVersionNumber->setText(osVersionNumber());
    labelServicePack->setText(servicePack());
    buttonOK->setFocus();
}

void TAboutForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen, not over the main window.
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

} // namespace kvartix

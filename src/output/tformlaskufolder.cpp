#include "output/tformlaskufolder.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kvartix {

TformLaskuFolder::TformLaskuFolder(QWidget *parent) : QDialog(parent)
{
    setFixedSize(794, 571);

    driveList = new QComboBox(this);
    driveList->setAccessibleName(QStringLiteral("Asemat"));
    for (const QFileInfo &drive : QDir::drives())
        driveList->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()),
                           drive.absoluteFilePath());

    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QString());
    folderTree = new QTreeView(this);
    folderTree->setAccessibleName(QStringLiteral("Kansiot"));
    folderTree->setModel(m_folders);
    folderTree->setHeaderHidden(true);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        folderTree->hideColumn(column);
    folderTree->setFixedWidth(300);

    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files);
    m_files->setNameFilters({QStringLiteral("*.pdf")});
    m_files->setNameFilterDisables(false);
    fileList = new QListView(this);
    fileList->setAccessibleName(QStringLiteral("Tiedostot"));
    fileList->setModel(m_files);

    labelHelp = new QLabel(this);
    buttonPeruuta = new QPushButton(QStringLiteral("Peruuta"), this);
    buttonOk = new QPushButton(this);
    buttonOk->setDefault(true);
    connect(buttonPeruuta, &QPushButton::clicked, this, &QDialog::reject);
    connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(fileList, &QListView::doubleClicked, this, &QDialog::accept);

    connect(folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    folderChosen(m_folders->filePath(current));
            });
    connect(driveList, &QComboBox::activated, this,
            [this](int index) { showFolder(driveList->itemData(index).toString()); });

    auto *panels = new QHBoxLayout;
    panels->addWidget(folderTree);
    panels->addWidget(fileList, 1);
    auto *panelBottom = new QHBoxLayout;
    panelBottom->addWidget(labelHelp, 1);
    panelBottom->addWidget(buttonPeruuta);
    panelBottom->addWidget(buttonOk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(driveList);
    layout->addLayout(panels, 1);
    layout->addLayout(panelBottom);
}

void TformLaskuFolder::showFolder(const QString &folder)
{
    const QModelIndex index = m_folders->index(QDir::cleanPath(folder));
    folderTree->setCurrentIndex(index);
    folderTree->scrollTo(index);
    folderTree->expand(index);
    // Setting the same index again sends no change: list the folder here in any case.
    folderChosen(QDir::cleanPath(folder));
}

void TformLaskuFolder::folderChosen(const QString &folder)
{
    m_folder = folder;
    fileList->clearSelection();
    fileList->setRootIndex(m_files->setRootPath(folder));
    fileList->setCurrentIndex(QModelIndex());
}

QString TformLaskuFolder::currentFolder() const
{
    return m_folder;
}

QString TformLaskuFolder::selectedFile() const
{
    const QModelIndexList selected = fileList->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return {};
    return m_files->filePath(selected.first());
}

QStringList TformLaskuFolder::listedFiles() const
{
    QStringList names;
    const QModelIndex root = fileList->rootIndex();
    for (int row = 0; row < m_files->rowCount(root); ++row)
        names.append(m_files->fileName(m_files->index(row, 0, root)));
    names.sort();
    return names;
}

bool TformLaskuFolder::selectFile(const QString &name)
{
    const QModelIndex index = m_files->index(QDir(m_folder).filePath(name));
    if (!index.isValid())
        return false;
    fileList->setCurrentIndex(index);
    fileList->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    return true;
}

} // namespace kvartix
